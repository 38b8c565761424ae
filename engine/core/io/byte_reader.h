// A bounds-checked little-endian cursor over bytes held in memory: every model reader and
// the file layer read through it. A read that does not fit in what is left yields 0 (or an
// empty text) and leaves the cursor at the end, so a truncated file can never make a reader
// look outside its bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Pos() const { return pos_; }
  size_t Size() const { return size_; }
  bool AtEnd() const { return pos_ >= size_; }
  size_t Remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
  // Like a file seek, a position past the end is kept; reads there give 0.
  void Seek(size_t p) { pos_ = p; }
  void Skip(size_t n) { pos_ += std::min(n, Remaining()); }

  // True when count elements of elem_size bytes fit in what is left. Worked out by
  // division, so that no count from a file can wrap the product.
  bool Fits(uint64_t count, size_t elem_size) const {
    return elem_size == 0 || count <= Remaining() / elem_size;
  }
  // The bytes from the position to end (clamped to the data), as a reader of their own.
  ByteReader Sub(size_t end) const {
    const size_t from = std::min(pos_, size_);
    const size_t to = std::clamp(end, from, size_);
    return ByteReader(data_ + from, to - from);
  }
  // The next n bytes in place, or null when fewer remain; the cursor moves past them.
  const uint8_t* Take(size_t n) {
    if (Remaining() < n) {
      pos_ = std::max(pos_, size_);
      return nullptr;
    }
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }

  uint8_t ReadU8() {
    const uint8_t* p = Take(1);
    return p ? p[0] : 0;
  }
  uint16_t ReadU16() {
    const uint8_t* p = Take(2);
    return p ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
  }
  int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
  uint32_t ReadU32() {
    const uint8_t* p = Take(4);
    if (!p) return 0;
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
  }
  int32_t ReadInt() { return static_cast<int32_t>(ReadU32()); }
  float ReadFloat() {
    const uint32_t bits = ReadU32();
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // Bytes up to a 0 byte (which is passed), or up to the end.
  std::string ReadString() {
    if (AtEnd()) return std::string();
    const uint8_t* start = data_ + pos_;
    const void* zero = std::memchr(start, 0, Remaining());
    const size_t n =
        zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - start) : Remaining();
    Skip(n + (zero ? 1 : 0));
    return std::string(reinterpret_cast<const char*>(start), n);
  }
  // A field of n bytes holding a text that ends at its first 0 byte.
  std::string ReadFixedString(size_t n) {
    const uint8_t* p = Take(n);
    if (!p) return std::string();
    const void* zero = std::memchr(p, 0, n);
    const size_t len = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - p) : n;
    return std::string(reinterpret_cast<const char*>(p), len);
  }
  // The next n bytes as text without moving; empty when fewer remain.
  std::string_view Peek(size_t n) const {
    if (Remaining() < n) return {};
    return std::string_view(reinterpret_cast<const char*>(data_ + pos_), n);
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
};
