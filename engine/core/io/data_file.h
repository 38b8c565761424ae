// One file opened for binary reading, held in memory, with little-endian typed reads,
// and the search that finds the resource files (textures) that a model names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/byte_reader.h"

// Only regular files open: a FIFO, a device or a directory is treated as a missing file, and
// so is a name with an embedded zero byte. A file is read once, up to the size it had when it
// was opened.
class DataFile {
 public:
  // The largest file the layer holds: its positions are 32-bit.
  static constexpr uint64_t kMaxFileBytes = 0x7fffffff;

  // Directory of the last name given to OpenResource that contained a '/'.
  static std::string resource_directory;

  // Opens a model file and remembers its directory; '\' in name becomes '/'. Null on failure.
  static DataFile* OpenResource(std::string& name);
  // Opens a model file as named, leaving resource_directory alone; null on failure, with the
  // same lines as OpenResource, so that a missing model of any format is told in one way.
  static DataFile* OpenModel(const std::string& name);
  // Opens the file as named; a file larger than max_bytes is refused like a missing one.
  // Null on failure.
  static DataFile* OpenDocument(const std::string& name, uint64_t max_bytes = kMaxFileBytes);
  // The path under which name opens (as given, else its bare name in resource_directory;
  // each try also takes a file of its directory whose name matches ignoring letter case),
  // or "" when none opens. Only then is the missing-document line printed, once, naming the
  // name as asked (with '/' for '\').
  static std::string FindResourcePath(std::string& name);

  // Closes the file and deletes this object.
  void CloseFile();

  // The whole content of a regular file of at most max_bytes, printing nothing; false when
  // the file does not open as one. For decoders that take a file's bytes.
  static bool ReadRegularFile(const std::string& name, std::vector<uint8_t>& bytes,
                              uint64_t max_bytes = kMaxFileBytes);

  int ReadByte();
  int ReadShort();
  int32_t ReadInt();
  float ReadFloat();
  void SeekFile(int32_t pos);
  int32_t FilePos() const;
  int Eof() const;
  std::string ReadLine();

  // Size of the file in bytes and its content, for readers that take it whole.
  int64_t FileSize() const;
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  explicit DataFile(std::vector<uint8_t> bytes)
      : bytes_(std::move(bytes)), in_(bytes_.data(), bytes_.size()) {}
  ~DataFile() = default;

  std::vector<uint8_t> bytes_;
  ByteReader in_;
};

// Closes a DataFile when it goes out of scope, for readers with many exit paths.
struct DataFileCloser {
  void operator()(DataFile* file) const {
    if (file) file->CloseFile();
  }
};
using DataFilePtr = std::unique_ptr<DataFile, DataFileCloser>;
