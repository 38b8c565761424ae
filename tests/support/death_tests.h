// Death tests of the "threadsafe" style start the test program again for their child. In a
// cross build the programs run through an emulator, and the kernel may not run them itself
// (no binfmt registration), so the child is started through that emulator too.
#pragma once

namespace testsupport {

// Call once, after InitGoogleTest. Does nothing in a native build.
void StartDeathTestChildrenLikeThisProgram();

}  // namespace testsupport
