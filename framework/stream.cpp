#include "framework/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/regular_file.h"

namespace framework {

Stream::~Stream() { Close(); }

bool Stream::WriteLine(std::string_view text) {
  if (!file_) return false;
  std::string line(text);
  line += '\n';  // text files on this platform end lines with LF
  // Flushed at once, so that a device that is full says so here and not only at Close.
  const bool written =
      std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0;
  failed_ = failed_ || !written;
  return written;
}

bool Stream::Close() {
  if (!file_) return false;
  const bool closed = std::fclose(file_) == 0 && !failed_;
  file_ = nullptr;
  return closed;
}

namespace {

// The open never blocks: a FIFO without a reader refuses a writer at once, and one to read
// from is refused before, with every other file that is not a regular one. Once open the
// file blocks as usual.
FILE* OpenFile(const std::string& path, bool read, bool write) {
  if (path.find('\0') != std::string::npos) return nullptr;
  if (read && !IsRegularFile(path)) return nullptr;
  const int access = read && write ? O_RDWR : (write ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY);
  const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st {};
  const int flags = ::fcntl(fd, F_GETFL);
  FILE* file = nullptr;
  if (::fstat(fd, &st) == 0 && (!read || S_ISREG(st.st_mode)) && flags >= 0 &&
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
    file = ::fdopen(fd, read && write ? "r+b" : (write ? "wb" : "rb"));
  }
  if (!file) ::close(fd);
  return file;
}

}  // namespace

std::shared_ptr<Stream> OpenStream(const std::string& path, bool read, bool write) {
  if (!read && !write) return nullptr;
  FILE* file = OpenFile(path, read, write);
  if (!file) return nullptr;
  return std::shared_ptr<Stream>(new Stream(file));
}

std::string LoadText(const std::string& path) {
  std::string text;
  if (!ReadRegularFile(path, text)) throw StreamError("Unable to open file '" + path + "'");
  return text;
}

void Print(std::string_view text) {
  std::string line(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace framework
