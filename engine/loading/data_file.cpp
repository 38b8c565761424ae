/*
 * Loads whole files into memory and serves them as a little-endian byte stream with a read
 * position. OpenResource records the directory of the last path given, and FindResourcePath later
 * tries the name as given, then its bare name in that directory, then a case-insensitive match
 * there. Reads that run past the end return zero and leave the position at the end, so callers
 * check Eof rather than an error. Both open calls return objects made with new, which CloseFile
 * deletes.
 */
#include "engine/loading/data_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

// Shared by every lookup; set only when an opened resource name holds a slash, so a name without
// one keeps the previous directory.
std::string DataFile::resource_directory;

namespace {

void PrintLine(const std::string& line) {
  const std::string whole = line + "\n";
  std::fwrite(whole.data(), 1, whole.size(), stdout);
  std::fflush(stdout);
}

void PrintMissingDocument(const std::string& name) {
  PrintLine("Error: Can't Find Document File '" + name + "'");
}

void ForwardSlashes(std::string& name) { std::replace(name.begin(), name.end(), '\\', '/'); }

bool IsDirectory(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_directory(name, ec);
}

// Reads the whole file; false when it cannot be opened or read (a directory, for one).
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes) {
  if (name.empty() || IsDirectory(name)) return false;
  FILE* stream = std::fopen(name.c_str(), "rb");
  if (!stream) return false;
  bytes.clear();
  uint8_t chunk[65536];
  size_t got = 0;
  // Reads in 64 KiB pieces until fread yields nothing; an error partway leaves bytes partly
  // filled, but ferror below makes the call return false.
  while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool ok = !std::ferror(stream);
  std::fclose(stream);
  return ok;
}

// Whether the file opens for reading; the search only tests, the caller opens.
bool Opens(const std::string& name) {
  if (name.empty() || IsDirectory(name)) return false;
  FILE* stream = std::fopen(name.c_str(), "rb");
  if (!stream) return false;
  std::fclose(stream);
  return true;
}

bool TryDocument(const std::string& name) {
  if (Opens(name)) return true;
  PrintMissingDocument(name);
  return false;
}

std::string BareName(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Models made where file names ignore letter case name their textures in any case.
// Returns the entry of dir whose name matches bare ignoring ASCII case ("" when none);
// several matches resolve to the first in byte order, so the result does not depend on
// the order the directory lists them in.
std::string CaseInsensitiveMatch(const std::string& dir, const std::string& bare) {
  if (bare.empty()) return std::string();
  const std::string wanted = Lower(bare);
  std::vector<std::string> matches;
  std::error_code ec;
  // An empty directory means the current one; when the directory cannot be listed, ec stays set,
  // the loop never runs and the result is "".
  std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (Lower(entry) == wanted) matches.push_back(entry);
  }
  std::sort(matches.begin(), matches.end());
  for (const std::string& entry : matches) {
    const std::string path = dir.empty() ? entry : dir + "/" + entry;
    // A matching entry that does not open, such as a directory, is passed over for the next match.
    if (Opens(path)) return path;
  }
  return std::string();
}

}  // namespace

DataFile* DataFile::OpenResource(std::string& name) {
  ForwardSlashes(name);
  const size_t slash = name.rfind('/');
  // For example "models\tank.b3d" becomes "models/tank.b3d" and sets the directory to "models".
  if (slash != std::string::npos) resource_directory = name.substr(0, slash);
  // The empty name still reaches ReadWholeFile, which fails, so a second message follows.
  if (name.empty()) PrintLine("Error: No Filename: " + name);
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(name, bytes)) {
    PrintLine("Error: Cannot Find Resource File: " + name);
    return nullptr;
  }
  return new DataFile(std::move(bytes));
}

DataFile* DataFile::OpenDocument(const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(name, bytes)) {
    PrintMissingDocument(name);
    return nullptr;
  }
  return new DataFile(std::move(bytes));
}

std::string DataFile::FindResourcePath(std::string& name) {
  ForwardSlashes(name);
  // Each failed try prints a missing-document message, so a file found only by the
  // case-insensitive search is preceded by two messages.
  if (TryDocument(name)) return name;
  const std::string bare = BareName(name);
  const std::string second = resource_directory.empty() ? bare : resource_directory + "/" + bare;
  if (TryDocument(second)) return second;
  return CaseInsensitiveMatch(resource_directory, bare);
}

void DataFile::CloseFile() { delete this; }

bool DataFile::Take(size_t n, uint8_t* out) {
  // pos_ is tested first because SeekFile can put it past the end, where size minus pos_ would
  // wrap. With size 10, pos 8 and n 4, the position becomes 10 and the call fails.
  if (pos_ >= bytes_.size() || bytes_.size() - pos_ < n) {
    pos_ = std::max(pos_, bytes_.size());
    return false;
  }
  std::memcpy(out, bytes_.data() + pos_, n);
  pos_ += n;
  return true;
}

int DataFile::ReadByte() {
  uint8_t b = 0;
  return Take(1, &b) ? b : 0;
}

int DataFile::ReadShort() {
  uint8_t b[2] = {0, 0};
  if (!Take(2, b)) return 0;
  // Unsigned: bytes 0x34 0x12 give 0x1234, so the result is never negative.
  return b[0] | (b[1] << 8);
}

int32_t DataFile::ReadInt() {
  uint8_t b[4] = {0, 0, 0, 0};
  if (!Take(4, b)) return 0;
  const uint32_t bits =
      uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
  int32_t value = 0;
  // Copying the bits turns 0xFFFFFFFF into -1 without a signed shift or conversion.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float DataFile::ReadFloat() {
  const int32_t bits = ReadInt();
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void DataFile::SeekFile(int32_t pos) {
  // Negative positions are ignored; a position past the end is kept, and every later read fails
  // with Eof reporting 1.
  if (pos >= 0) pos_ = static_cast<size_t>(pos);
}

int32_t DataFile::FilePos() const { return static_cast<int32_t>(pos_); }

int DataFile::Eof() const { return pos_ >= bytes_.size() ? 1 : 0; }

int32_t DataFile::FileSize() const { return static_cast<int32_t>(bytes_.size()); }

std::string DataFile::ReadLine() {
  std::string line;
  while (pos_ < bytes_.size()) {
    const uint8_t c = bytes_[pos_++];
    if (c == 13 || c == 10) {
      // One more CR or LF belongs to the same line end (CR LF, LF CR, CR CR, LF LF).
      if (pos_ < bytes_.size() && (bytes_[pos_] == 13 || bytes_[pos_] == 10)) ++pos_;
      return line;
    }
    // NUL bytes are dropped from the line.
    if (c != 0) line.push_back(static_cast<char>(c));
  }
  // A last line without a line end is returned as is; at the end of the data the result is "".
  return line;
}
