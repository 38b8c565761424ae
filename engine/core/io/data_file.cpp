#include "engine/core/io/data_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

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
  std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (Lower(entry) == wanted) matches.push_back(entry);
  }
  std::sort(matches.begin(), matches.end());
  for (const std::string& entry : matches) {
    const std::string path = dir.empty() ? entry : dir + "/" + entry;
    if (Opens(path)) return path;
  }
  return std::string();
}

}  // namespace

DataFile* DataFile::OpenResource(std::string& name) {
  ForwardSlashes(name);
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) resource_directory = name.substr(0, slash);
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
  if (TryDocument(name)) return name;
  const std::string bare = BareName(name);
  const std::string second = resource_directory.empty() ? bare : resource_directory + "/" + bare;
  if (TryDocument(second)) return second;
  return CaseInsensitiveMatch(resource_directory, bare);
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

int32_t DataFile::FileSize() const { return static_cast<int32_t>(bytes_.size()); }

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
