/*
 * Implements BigInt as a sign and a magnitude of 32-bit limbs, least significant first, in a fixed
 * array of kLimbs. Sums go through SignedSum, which picks an add or a subtract of magnitudes by
 * the two signs; products use schoolbook multiplication. A result that would need more than kLimbs
 * limbs is cut to kLimbs and flagged overflowed, and every result inherits that flag from its
 * operands. Trim keeps size_ at the top non-zero limb and zero non-negative, which
 * CompareMagnitudes and Sign rely on.
 */
#include "engine/spatial/csg/exact_number.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

BigInt::BigInt(int64_t v) {
  negative_ = v < 0;
  // Through unsigned arithmetic, so that INT64_MIN negates without overflow.
  uint64_t m = negative_ ? ~static_cast<uint64_t>(v) + 1 : static_cast<uint64_t>(v);
  // For v = 2^32 the limbs are {0, 1}; zero leaves size_ at 0.
  while (m != 0) {
    limb_[size_++] = static_cast<uint32_t>(m);
    m >>= 32;
  }
}

void BigInt::CopyFrom(const BigInt& o) {
  // Only the live limbs are copied; no operation in this file reads a limb at or beyond size_.
  std::copy_n(o.limb_, o.size_, limb_);
  size_ = o.size_;
  negative_ = o.negative_;
  overflowed_ = o.overflowed_;
}

void BigInt::Trim() {
  while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
  // Zero always reads as non-negative, so Sign gives 0 and a negated zero stays one value.
  if (size_ == 0) negative_ = false;
}

// Example: 12 gives m = 0.75 and exponent 4, so mantissa is 3 * 2^51 and shift is -49; dividing by
// 2^49 gives 12.
BigInt BigInt::FromWholeDouble(double x) {
  int exponent = 0;
  const double m = std::frexp(x, &exponent);  // x = m * 2^exponent, 0.5 <= |m| < 1
  // 53 bits of mantissa as an integer, then shifted into place.
  const auto mantissa = static_cast<int64_t>(std::ldexp(m, 53));
  const int shift = exponent - 53;
  if (shift >= 0) return BigInt(mantissa).Shifted(shift);
  // A whole number has no bits below its units: the shift drops only zeros.
  return BigInt(mantissa / (int64_t{1} << std::min(-shift, 62)));
}

BigInt BigInt::operator-() const {
  BigInt r(*this);
  // A zero keeps its non-negative sign.
  if (r.size_ != 0) r.negative_ = !r.negative_;
  return r;
}

int BigInt::CompareMagnitudes(const BigInt& a, const BigInt& b) {
  // Trimmed sizes make a longer number larger, and equal sizes comparable limb by limb from the
  // top.
  if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
  for (int i = a.size_ - 1; i >= 0; --i) {
    if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
  }
  return 0;
}

BigInt BigInt::AddMagnitudes(const BigInt& a, const BigInt& b, bool negative) {
  const BigInt& longer = a.size_ >= b.size_ ? a : b;
  const BigInt& shorter = a.size_ >= b.size_ ? b : a;
  BigInt r;
  r.overflowed_ = a.overflowed_ || b.overflowed_;
  uint64_t carry = 0;
  for (int i = 0; i < longer.size_; ++i) {
    // Two limbs plus a carry stay below 2^33, so after the shift the carry is 0 or 1.
    carry += longer.limb_[i];
    if (i < shorter.size_) carry += shorter.limb_[i];
    r.limb_[i] = static_cast<uint32_t>(carry);
    carry >>= 32;
  }
  r.size_ = longer.size_;
  if (carry != 0) {
    if (r.size_ < kLimbs) {
      r.limb_[r.size_++] = static_cast<uint32_t>(carry);
    } else {
      r.overflowed_ = true;
    }
  }
  r.negative_ = negative;
  r.Trim();
  return r;
}

BigInt BigInt::SubtractMagnitudes(const BigInt& a, const BigInt& b, bool negative) {
  BigInt r;
  r.overflowed_ = a.overflowed_ || b.overflowed_;
  int64_t borrow = 0;
  // Since |a| >= |b|, b has no more limbs than a and the last borrow is 0.
  for (int i = 0; i < a.size_; ++i) {
    int64_t d = int64_t{a.limb_[i]} - borrow - (i < b.size_ ? int64_t{b.limb_[i]} : 0);
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += int64_t{1} << 32;
    r.limb_[i] = static_cast<uint32_t>(d);
  }
  r.size_ = a.size_;
  r.negative_ = negative;
  r.Trim();
  return r;
}

BigInt BigInt::SignedSum(const BigInt& a, const BigInt& b, bool b_negative) {
  if (a.negative_ == b_negative) return AddMagnitudes(a, b, a.negative_);
  const int c = CompareMagnitudes(a, b);
  // Equal magnitudes give zero, whose sign Trim clears.
  if (c >= 0) return SubtractMagnitudes(a, b, a.negative_);
  return SubtractMagnitudes(b, a, b_negative);
}

BigInt operator+(const BigInt& a, const BigInt& b) { return BigInt::SignedSum(a, b, b.negative_); }

BigInt operator-(const BigInt& a, const BigInt& b) {
  // Subtracting flips b's sign; a zero b counts as non-negative, so a - 0 adds nothing.
  return BigInt::SignedSum(a, b, b.size_ != 0 && !b.negative_);
}

BigInt operator*(const BigInt& a, const BigInt& b) {
  BigInt r;
  r.overflowed_ = a.overflowed_ || b.overflowed_;
  if (a.size_ == 0 || b.size_ == 0) return r;
  // A product of n and m limbs fits in n + m limbs; limbs past kLimbs are dropped and flagged.
  int size = a.size_ + b.size_;
  if (size > BigInt::kLimbs) {
    r.overflowed_ = true;
    size = BigInt::kLimbs;
  }
  std::fill_n(r.limb_, size, 0u);
  for (int i = 0; i < a.size_; ++i) {
    uint64_t carry = 0;
    const uint64_t ai = a.limb_[i];
    for (int j = 0; j < b.size_ && i + j < size; ++j) {
      // (2^32 - 1)^2 plus a limb plus a carry is at most 2^64 - 1, so this never wraps.
      carry += ai * b.limb_[j] + r.limb_[i + j];
      r.limb_[i + j] = static_cast<uint32_t>(carry);
      carry >>= 32;
    }
    // Earlier rows reached only limb i + b.size_ - 1, so this limb is still zero and is set, not
    // added to.
    if (i + b.size_ < size) {
      r.limb_[i + b.size_] = static_cast<uint32_t>(carry);
    } else if (carry != 0) {
      r.overflowed_ = true;
    }
  }
  r.size_ = size;
  r.negative_ = a.negative_ != b.negative_;
  r.Trim();
  return r;
}

BigInt BigInt::Shifted(int bits) const {
  if (size_ == 0 || bits <= 0) return *this;
  // Example: 40 bits gives whole = 1 and part = 8, each limb spilling its top 8 bits into the
  // next.
  const int whole = bits / 32, part = bits % 32;
  BigInt r;
  r.overflowed_ = overflowed_;
  int size = size_ + whole + 1;
  if (size > kLimbs) {
    r.overflowed_ = true;
    size = kLimbs;
  }
  std::fill_n(r.limb_, size, 0u);
  for (int i = 0; i < size_; ++i) {
    const uint64_t moved = uint64_t{limb_[i]} << part;
    if (i + whole < size) r.limb_[i + whole] |= static_cast<uint32_t>(moved);
    if (i + whole + 1 < size) r.limb_[i + whole + 1] |= static_cast<uint32_t>(moved >> 32);
  }
  r.size_ = size;
  r.negative_ = negative_;
  r.Trim();
  return r;
}

BigInt BigInt::ShiftedDown(int bits) const {
  if (size_ == 0 || bits <= 0) return *this;
  const int whole = bits / 32, part = bits % 32;
  BigInt r;
  r.overflowed_ = overflowed_;
  r.negative_ = negative_;
  // A shift past every limb gives zero.
  r.size_ = std::max(size_ - whole, 0);
  for (int i = 0; i < r.size_; ++i) {
    const uint32_t high =
        part > 0 && i + whole + 1 < size_ ? limb_[i + whole + 1] << (32 - part) : 0;
    r.limb_[i] = (limb_[i + whole] >> part) | high;
  }
  r.Trim();
  return r;
}

int BigInt::LowZeroBits() const {
  for (int i = 0; i < size_; ++i) {
    // Example: limbs {0, 8} give 32 + 3 = 35.
    if (limb_[i] != 0) return 32 * i + std::countr_zero(limb_[i]);
  }
  return kBits;
}

double BigInt::Mantissa(int& exponent) const {
  exponent = 0;
  if (size_ == 0) return 0;
  // The top three limbs hold at least 65 significant bits.
  double m = 0;
  const int top = std::max(size_ - 3, 0);
  for (int i = size_ - 1; i >= top; --i) m = m * 4294967296.0 + limb_[i];
  int e = 0;
  m = std::frexp(m, &e);
  // Each of the top limbs skipped adds 32 to the exponent: with 5 limbs, top is 2 and the exponent
  // is e + 64.
  exponent = e + 32 * top;
  return negative_ ? -m : m;
}

PackedInt BigInt::Pack(std::vector<uint32_t>& pool) const {
  // The offset is an index, not a pointer, so it stays valid when the pool grows.
  const PackedInt packed = {static_cast<uint32_t>(pool.size()), size_, negative_, overflowed_};
  pool.insert(pool.end(), limb_, limb_ + size_);
  return packed;
}

BigInt BigInt::Unpack(const std::vector<uint32_t>& pool, const PackedInt& packed) {
  BigInt r;
  std::copy_n(pool.begin() + packed.offset, packed.size, r.limb_);
  r.size_ = packed.size;
  r.negative_ = packed.negative;
  r.overflowed_ = packed.overflowed;
  return r;
}
