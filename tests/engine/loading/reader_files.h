// Builds model files for the readers' tests: 3DS chunks and MD2 tables byte by byte, and
// writes them (or .X texts) under the test output directory.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace readertest {

// Writes bytes to <test output>/readers/<name> and returns the path.
inline std::string SaveFile(const std::string& name, std::string_view bytes) {
  const std::filesystem::path dir = std::filesystem::path(SCENE3D_TEST_OUTPUT_DIR) / "readers";
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / name;
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// Little-endian values appended one after another; each call returns the writer.
template <class Self>
class BytesOf {
 public:
  Self& U8(uint8_t v) { return Raw(&v, 1); }
  Self& U16(uint16_t v) { return Raw(&v, 2); }
  Self& I16(int16_t v) { return Raw(&v, 2); }
  Self& U32(uint32_t v) { return Raw(&v, 4); }
  Self& Int(int32_t v) { return Raw(&v, 4); }
  Self& Float(float v) { return Raw(&v, 4); }
  Self& Floats(std::initializer_list<float> vs) {
    for (float v : vs) Float(v);
    return self();
  }
  Self& Str(const std::string& s) {
    bytes_.append(s);
    bytes_.push_back('\0');
    return self();
  }
  Self& Raw(const void* p, size_t n) {
    bytes_.append(static_cast<const char*>(p), n);
    return self();
  }
  void PatchU32(size_t at, uint32_t v) { std::memcpy(&bytes_[at], &v, 4); }
  void PatchInt(size_t at, int32_t v) { std::memcpy(&bytes_[at], &v, 4); }

  size_t Size() const { return bytes_.size(); }
  const std::string& Text() const { return bytes_; }
  std::string Save(const std::string& name) const { return SaveFile(name, bytes_); }

 protected:
  Self& self() { return static_cast<Self&>(*this); }
  std::string bytes_;
};

class Bytes : public BytesOf<Bytes> {};

// 3DS chunks: Begin writes a header whose length End fills in; chunks nest.
class ThreeDs : public BytesOf<ThreeDs> {
 public:
  ThreeDs& Begin(uint16_t id) {
    U16(id);
    open_.push_back(Size());
    U32(0);
    return *this;
  }
  ThreeDs& End() {
    const size_t at = open_.back();
    open_.pop_back();
    PatchU32(at, static_cast<uint32_t>(Size() - at + 2));
    return *this;
  }
  ThreeDs& Short(uint16_t v) { return U16(v); }
  ThreeDs& Name(const std::string& s) { return Str(s); }

  // A main chunk holding an editor chunk; Close ends both.
  static ThreeDs Editor() {
    ThreeDs w;
    w.Begin(0x4D4D).Begin(0x3D3D);
    return w;
  }
  ThreeDs& Close() { return End().End(); }

  // An object with one triangle mesh of the given vertices and faces; Done ends both. Further
  // sub-chunks of the face list (material lists) go between Faces and Done.
  ThreeDs& Object(const std::string& name, const std::vector<float>& xyz) {
    Begin(0x4000).Name(name).Begin(0x4100).Begin(0x4110).Short(
        static_cast<uint16_t>(xyz.size() / 3));
    for (float v : xyz) Float(v);
    return End();
  }
  ThreeDs& Faces(const std::vector<uint16_t>& abc) {
    Begin(0x4120).Short(static_cast<uint16_t>(abc.size() / 3));
    for (size_t i = 0; i < abc.size(); i += 3) {
      Short(abc[i]).Short(abc[i + 1]).Short(abc[i + 2]).Short(0);
    }
    return *this;
  }
  ThreeDs& FaceMaterial(const std::string& name, const std::vector<uint16_t>& faces) {
    Begin(0x4130).Name(name).Short(static_cast<uint16_t>(faces.size()));
    for (uint16_t f : faces) Short(f);
    return End();
  }
  ThreeDs& Done() { return End().End().End(); }  // faces, mesh, object

  // A material with a name and a diffuse colour of three bytes.
  ThreeDs& Material(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
    Begin(0xAFFF).Begin(0xA000).Name(name).End();
    Begin(0xA020).Begin(0x11);
    U8(r).U8(g).U8(b);
    return End().End().End();
  }

 private:
  std::vector<size_t> open_;
};

// An MD2 file: header, texture coordinates, triangles, frames.
struct Md2 {
  struct Vertex {
    uint8_t x, y, z, normal;
  };
  struct Frame {
    float scale[3] = {1, 1, 1};
    float move[3] = {0, 0, 0};
    std::vector<Vertex> verts;
  };
  int32_t magic = 0x32504449, version = 8;
  int32_t skin_width = 64, skin_height = 32;
  std::vector<int16_t> st;    // s, t per entry
  std::vector<int16_t> tris;  // a, b, c, sa, sb, sc per triangle
  std::vector<Frame> frames;
  int32_t verts = -1;  // the header's vertex count; -1: that of the first frame

  Bytes Build() const {
    const int32_t n =
        verts >= 0 ? verts : (frames.empty() ? 0 : static_cast<int32_t>(frames[0].verts.size()));
    const auto frame_size = static_cast<int32_t>(40 + 4 * int64_t{n});
    const int32_t st_at = 68;
    const int32_t tri_at = st_at + static_cast<int32_t>(st.size()) * 2;
    const int32_t frame_at = tri_at + static_cast<int32_t>(tris.size()) * 2;
    Bytes b;
    b.Int(magic).Int(version).Int(skin_width).Int(skin_height).Int(frame_size).Int(0).Int(n);
    b.Int(static_cast<int32_t>(st.size() / 2)).Int(static_cast<int32_t>(tris.size() / 6)).Int(0);
    b.Int(static_cast<int32_t>(frames.size())).Int(68).Int(st_at).Int(tri_at).Int(frame_at);
    b.Int(0).Int(0);
    for (int16_t v : st) b.I16(v);
    for (int16_t v : tris) b.I16(v);
    for (const Frame& f : frames) {
      for (float v : f.scale) b.Float(v);
      for (float v : f.move) b.Float(v);
      const char name[16] = "frame";
      b.Raw(name, 16);
      for (const Vertex& v : f.verts) b.U8(v.x).U8(v.y).U8(v.z).U8(v.normal);
    }
    return b;
  }
};

}  // namespace readertest
