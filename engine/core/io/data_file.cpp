#include "engine/core/io/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "engine/core/io/directory_listing.h"
#include "engine/core/io/failed_allocation.h"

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

// A file descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens name for reading when it is a regular file, and gives its size then; -1 otherwise.
// The type is checked before the open, so that no device is opened, and again on the open
// file, which is opened without blocking so that a FIFO put in its place cannot stall it.
int OpenRegular(const std::string& name, uint64_t& size) {
  if (name.empty() || name.find('\0') != std::string::npos) return -1;
  struct stat before {};
  if (::stat(name.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return -1;
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size < 0) {
    ::close(fd);
    return -1;
  }
  size = static_cast<uint64_t>(opened.st_size);
  return fd;
}

// Reads up to size bytes; a file that shrank since it was opened gives what it still holds.
// A file too large to hold in memory is not read.
bool ReadUpTo(int fd, uint64_t size, std::vector<uint8_t>& bytes) {
  const bool held = UnlessAllocationFails(
      [&] {
        bytes.resize(static_cast<size_t>(size));
        return true;
      },
      [] {});
  if (!held) return false;
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return true;
}

// Whether the file opens for reading; the search only tests, the caller opens.
bool Opens(const std::string& name) {
  uint64_t size = 0;
  const Descriptor fd(OpenRegular(name, size));
  return fd.get() >= 0;
}

std::string BareName(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The directory a path names its file in: "" (the working directory) for a bare name.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string InDirectory(const std::string& dir, const std::string& entry) {
  if (dir.empty()) return entry;
  return dir.back() == '/' ? dir + entry : dir + "/" + entry;
}

// Returns the first entry of dir, in byte order, that matches bare ignoring ASCII case and
// opens, so that the result does not depend on the order the directory lists them in; ""
// when none.
std::string CaseInsensitiveMatch(const std::string& dir, const std::string& bare) {
  for (const std::string& entry : directory_listing::CaseInsensitiveMatches(dir, bare)) {
    const std::string path = InDirectory(dir, entry);
    if (Opens(path)) return path;
  }
  return std::string();
}

// One try of the resource search: the path as named, else a file of its directory whose
// name matches ignoring letter case (models made where file names ignore letter case name
// their textures in any case). "" when it fails.
std::string TryResource(const std::string& path) {
  if (Opens(path)) return path;
  return CaseInsensitiveMatch(DirectoryOf(path), BareName(path));
}

}  // namespace

bool DataFile::ReadRegularFile(const std::string& name, std::vector<uint8_t>& bytes,
                               uint64_t max_bytes) {
  uint64_t size = 0;
  const Descriptor fd(OpenRegular(name, size));
  if (fd.get() < 0 || size > std::min(max_bytes, kMaxFileBytes)) return false;
  return ReadUpTo(fd.get(), size, bytes);
}

DataFile* DataFile::OpenResource(std::string& name) {
  ForwardSlashes(name);
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) resource_directory = name.substr(0, slash);
  return OpenModel(name);
}

DataFile* DataFile::OpenModel(const std::string& name) {
  if (name.empty()) PrintLine("Error: No Filename: " + name);
  std::vector<uint8_t> bytes;
  if (!ReadRegularFile(name, bytes)) {
    PrintLine("Error: Cannot Find Resource File: " + name);
    return nullptr;
  }
  return new DataFile(std::move(bytes));
}

DataFile* DataFile::OpenDocument(const std::string& name, uint64_t max_bytes) {
  std::vector<uint8_t> bytes;
  if (!ReadRegularFile(name, bytes, max_bytes)) {
    PrintMissingDocument(name);
    return nullptr;
  }
  return new DataFile(std::move(bytes));
}

std::string DataFile::FindResourcePath(std::string& name) {
  ForwardSlashes(name);
  std::string found = TryResource(name);
  if (found.empty()) {
    const std::string bare = BareName(name);
    found = TryResource(resource_directory.empty() ? bare : resource_directory + "/" + bare);
  }
  // One line for the whole search, naming what was asked: a name found on a later try is no
  // error.
  if (found.empty()) PrintMissingDocument(name);
  return found;
}

void DataFile::CloseFile() { delete this; }

int DataFile::ReadByte() { return in_.ReadU8(); }

int DataFile::ReadShort() { return in_.ReadU16(); }

int32_t DataFile::ReadInt() { return in_.ReadInt(); }

float DataFile::ReadFloat() { return in_.ReadFloat(); }

void DataFile::SeekFile(int32_t pos) {
  if (pos >= 0) in_.Seek(static_cast<size_t>(pos));
}

int32_t DataFile::FilePos() const { return static_cast<int32_t>(in_.Pos()); }

int DataFile::Eof() const { return in_.AtEnd() ? 1 : 0; }

int64_t DataFile::FileSize() const { return static_cast<int64_t>(bytes_.size()); }

std::string DataFile::ReadLine() {
  std::string line;
  while (!in_.AtEnd()) {
    const uint8_t c = in_.ReadU8();
    if (c == 13 || c == 10) {
      // One more CR or LF belongs to the same line end (CR LF, LF CR, CR CR, LF LF).
      const std::string_view next = in_.Peek(1);
      if (!next.empty() && (next[0] == 13 || next[0] == 10)) in_.Skip(1);
      return line;
    }
    if (c != 0) line.push_back(static_cast<char>(c));
  }
  return line;
}
