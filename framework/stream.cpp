#include "framework/stream.h"

#include "framework/regular_file.h"

namespace framework {

Stream::~Stream() { Close(); }

bool Stream::WriteLine(std::string_view text) {
  if (!file_) return false;
  std::string line(text);
  line += '\n';  // text files on this platform end lines with LF
  return std::fwrite(line.data(), 1, line.size(), file_) == line.size();
}

void Stream::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

std::shared_ptr<Stream> OpenStream(const std::string& path, bool read, bool write) {
  const char* mode = read && write ? "r+b" : (write ? "wb" : "rb");
  if (!read && !write) return nullptr;
  // Opening a FIFO to read from would block for ever: only regular files are read.
  if (read && !IsRegularFile(path)) return nullptr;
  FILE* file = std::fopen(path.c_str(), mode);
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
