#include "framework/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace framework {

namespace {

// The type is checked before the open, so that no device is opened, and again on the open
// file, which is opened without blocking so that a FIFO put in its place cannot stall it.
int OpenRegular(const std::string& path, uint64_t& size) {
  if (path.empty() || path.find('\0') != std::string::npos) return -1;
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size < 0) {
    ::close(fd);
    return -1;
  }
  size = static_cast<uint64_t>(opened.st_size);
  return fd;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

bool ReadRegularFile(const std::string& path, std::string& bytes, uint64_t max_bytes) {
  uint64_t size = 0;
  const int fd = OpenRegular(path, size);
  if (fd < 0) return false;
  bool ok = size <= max_bytes && size <= kMaxFileBytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  return ok;
}

}  // namespace framework
