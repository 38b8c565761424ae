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
  // Writes the text and an LF line end (a caller that wants CR LF ends the text with CR);
  // false when the stream is closed or the bytes could not be written out.
  bool WriteLine(std::string_view text);
  // False when the stream was closed already or any byte written to it was lost.
  bool Close();

 private:
  friend std::shared_ptr<Stream> OpenStream(const std::string&, bool, bool);
  explicit Stream(FILE* file) : file_(file) {}
  FILE* file_;
  bool failed_ = false;
};

// Opens a file in binary mode. Writing creates it or replaces an old one; it may also be a
// device or a FIFO that has a reader. Only a regular file is read. The null object when the
// file cannot be opened so, or the name holds a zero byte.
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
