// Builds chunked model files byte by byte for the reader's tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

class ChunkWriter {
 public:
  ChunkWriter() {
    Tag("CMF0");  // the file tag is read, not checked
    Int(0);
    Int(1);
  }

  ChunkWriter& Tag(const char* tag) {
    bytes_.insert(bytes_.end(), tag, tag + 4);
    return *this;
  }
  ChunkWriter& Int(int32_t v) { return Raw(&v, 4); }
  ChunkWriter& Float(float v) { return Raw(&v, 4); }
  ChunkWriter& Floats(std::initializer_list<float> vs) {
    for (float v : vs) Float(v);
    return *this;
  }
  ChunkWriter& Ints(std::initializer_list<int32_t> vs) {
    for (int32_t v : vs) Int(v);
    return *this;
  }
  ChunkWriter& Str(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
    return *this;
  }

  // A chunk whose length is filled in by End; chunks nest.
  ChunkWriter& Begin(const char* tag) {
    Tag(tag);
    open_.push_back(bytes_.size());
    return Int(0);
  }
  ChunkWriter& End() {
    const size_t at = open_.back();
    open_.pop_back();
    const int32_t length = static_cast<int32_t>(bytes_.size() - at - 4);
    std::memcpy(&bytes_[at], &length, 4);
    return *this;
  }
  // Where the length of the innermost open chunk is written, for PatchInt.
  size_t LastOpen() const { return open_.back(); }
  void PatchInt(size_t at, int32_t v) { std::memcpy(&bytes_[at], &v, 4); }

  // NODE content: name, position, scale 1 and rotation (w, x, y, z).
  ChunkWriter& Node(const std::string& name, float x = 0, float y = 0, float z = 0,
                    std::initializer_list<float> rotation = {1, 0, 0, 0}) {
    Begin("NODE").Str(name).Floats({x, y, z, 1, 1, 1});
    return Floats(rotation);
  }
  // VRTS without normals, colours or texture coordinates.
  ChunkWriter& Vertices(const std::vector<float>& xyz, int32_t flags = 0) {
    Begin("VRTS").Ints({flags, 0, 0});
    for (float v : xyz) Float(v);
    return End();
  }
  ChunkWriter& Triangles(int32_t brush, const std::vector<int32_t>& ids) {
    Begin("TRIS").Int(brush);
    for (int32_t id : ids) Int(id);
    return End();
  }
  ChunkWriter& Anim(int32_t frames) { return Begin("ANIM").Ints({0, frames}).Float(30).End(); }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  // Writes the file under the test output directory and returns its path.
  std::string Save(const std::string& name) const {
    const std::filesystem::path dir =
        std::filesystem::path(SCENE3D_TEST_OUTPUT_DIR) / "chunk_model";
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes_.data()),
              static_cast<std::streamsize>(bytes_.size()));
    return path.string();
  }

 private:
  ChunkWriter& Raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    return *this;
  }

  std::vector<uint8_t> bytes_;
  std::vector<size_t> open_;
};
