// One file opened for binary reading, held in memory, with little-endian typed reads,
// and the search that finds the resource files (textures) that a model names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/byte_reader.h"

class DataFile {
 public:
  // Directory of the last name given to OpenResource that contained a '/'.
  static std::string resource_directory;

  // Opens a model file and remembers its directory; '\' in name becomes '/'. Null on failure.
  static DataFile* OpenResource(std::string& name);
  // Opens the file as named. Null on failure.
  static DataFile* OpenDocument(const std::string& name);
  // The path under which name opens (as given, else its bare name in resource_directory,
  // else a case-insensitive match there), or "" when none opens.
  static std::string FindResourcePath(std::string& name);

  // Closes the file and deletes this object.
  void CloseFile();

  int ReadByte();
  int ReadShort();
  int32_t ReadInt();
  float ReadFloat();
  void SeekFile(int32_t pos);
  int32_t FilePos() const;
  int Eof() const;
  std::string ReadLine();

  // Size of the file in bytes and its content, for readers that take it whole.
  int32_t FileSize() const;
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
