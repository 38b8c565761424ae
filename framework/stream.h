// Files and standard output.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "framework/runtime.h"

namespace framework {

// Reading a whole text file failed.
class StreamError : public RuntimeError {
 public:
  using RuntimeError::RuntimeError;
};

// An open file. It closes when the last reference goes, or at Close.
class Stream {
 public:
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // Writes the text and a CR LF line end; false when the stream is closed or the write fails.
  bool WriteLine(std::string_view text);
  void Close();

 private:
  friend std::shared_ptr<Stream> OpenStream(const std::string&, bool, bool);
  explicit Stream(FILE* file) : file_(file) {}
  FILE* file_;
};

// Opens a file in binary mode. Writing creates it or replaces an old one. The null object when
// the file cannot be opened.
std::shared_ptr<Stream> OpenStream(const std::string& path, bool read, bool write);
inline std::shared_ptr<Stream> ReadStream(const std::string& path) {
  return OpenStream(path, true, false);
}
inline std::shared_ptr<Stream> WriteStream(const std::string& path) {
  return OpenStream(path, false, true);
}

// The whole file as text; raises StreamError when it cannot be read.
std::string LoadText(const std::string& path);

// Writes the text and a line end to standard output as one whole line, then flushes.
void Print(std::string_view text);

}  // namespace framework
