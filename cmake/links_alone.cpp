// Linked with one whole engine folder and only the folders below it: a call from the
// folder into a folder above it leaves a symbol undefined and fails this link.
int main() { return 0; }
