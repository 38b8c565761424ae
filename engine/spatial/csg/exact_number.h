// The two kinds of number the CSG predicates are reckoned in: a double that carries a bound on
// its error, which decides almost every sign at once, and an exact integer for the rest.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// Where a BigInt kept for reuse has its limbs in a pool of them.
struct PackedInt {
  uint32_t offset = 0;
  int32_t size = 0;
  bool negative = false;
  bool overflowed = false;
};

// A signed integer of up to kBits bits, exact under +, - and *. The predicates' largest
// values stay well below that (the ray test from a centroid of points made of three planes
// reaches about 3,300 bits from coordinates of 62).
class BigInt {
 public:
  static constexpr int kLimbs = 128;
  static constexpr int kBits = kLimbs * 32;

  BigInt() = default;
  BigInt(int64_t v);  // NOLINT: integers convert as they would to any integer type
  BigInt(const BigInt& o) { CopyFrom(o); }
  BigInt& operator=(const BigInt& o) {
    if (this != &o) CopyFrom(o);
    return *this;
  }

  // The integer a double holds; x must be finite and whole.
  static BigInt FromWholeDouble(double x);

  int Sign() const { return size_ == 0 ? 0 : (negative_ ? -1 : 1); }
  BigInt operator-() const;
  friend BigInt operator+(const BigInt& a, const BigInt& b);
  friend BigInt operator-(const BigInt& a, const BigInt& b);
  friend BigInt operator*(const BigInt& a, const BigInt& b);
  BigInt& operator+=(const BigInt& b) { return *this = *this + b; }
  BigInt& operator-=(const BigInt& b) { return *this = *this - b; }
  BigInt& operator*=(const BigInt& b) { return *this = *this * b; }
  // The value times 2^bits, bits >= 0.
  BigInt Shifted(int bits) const;
  // The value over 2^bits, bits >= 0, for a value that many low bits are 0 in (exact).
  BigInt ShiftedDown(int bits) const;
  // How many low bits are 0: kBits for 0.
  int LowZeroBits() const;

  // The value as mantissa * 2^exponent with the mantissa in [0.5, 1) (0 for zero), within a
  // relative 2^-52: a number of any size, without overflow.
  double Mantissa(int& exponent) const;

  // The value kept in a pool, which may grow; and the value again from the pool.
  PackedInt Pack(std::vector<uint32_t>& pool) const;
  static BigInt Unpack(const std::vector<uint32_t>& pool, const PackedInt& packed);

  // Whether a sum or product overflowed the bits: never for the predicates' values, but a
  // number that did is not trusted (its sign reads as unknown to the callers that check).
  bool overflowed() const { return overflowed_; }

 private:
  void CopyFrom(const BigInt& o);
  void Trim();
  static int CompareMagnitudes(const BigInt& a, const BigInt& b);
  static BigInt AddMagnitudes(const BigInt& a, const BigInt& b, bool negative);
  // |a| - |b| with |a| >= |b|.
  static BigInt SubtractMagnitudes(const BigInt& a, const BigInt& b, bool negative);
  static BigInt SignedSum(const BigInt& a, const BigInt& b, bool b_negative);

  uint32_t limb_[kLimbs];  // least significant first; only the first size_ are set
  int size_ = 0;
  bool negative_ = false;
  bool overflowed_ = false;
};

// A double and a bound on how far the true value may lie from it. Every operation widens the
// bound by its own rounding, and by a floor that covers results too small for a relative
// bound; an overflow makes the bound infinite, so that no sign is claimed.
struct Bounded {
  double v = 0;  // the value computed
  double e = 0;  // |true value - v| <= e

  Bounded() = default;
  Bounded(double value, double error) : v(value), e(error) {}
  // A value a double holds exactly.
  static Bounded Exact(double value) { return {value, 0}; }

  // +1 or -1 when the bound decides the sign, else 0 (not known).
  int KnownSign() const {
    if (v > e) return 1;
    if (v < -e) return -1;
    return 0;
  }
  Bounded operator-() const { return {-v, e}; }
  Bounded& operator+=(const Bounded& b) { return *this = *this + b; }
  Bounded& operator-=(const Bounded& b) { return *this = *this - b; }
  Bounded& operator*=(const Bounded& b) { return *this = *this * b; }

  friend Bounded operator+(const Bounded& a, const Bounded& b) {
    return Rounded(a.v + b.v, a.e + b.e);
  }
  friend Bounded operator-(const Bounded& a, const Bounded& b) {
    return Rounded(a.v - b.v, a.e + b.e);
  }
  friend Bounded operator*(const Bounded& a, const Bounded& b) {
    return Rounded(a.v * b.v, std::fabs(a.v) * b.e + std::fabs(b.v) * a.e + a.e * b.e);
  }

 private:
  // Rounding of one operation, relative to its result, with room for the rounding of the
  // bound's own arithmetic.
  static constexpr double kRelative = 0x1p-52;
  static constexpr double kGrowth = 1 + 0x1p-50;
  // Results below the normal range round by an absolute amount.
  static constexpr double kFloor = 0x1p-1060;

  static Bounded Rounded(double v, double carried) {
    const double e = carried * kGrowth + std::fabs(v) * kRelative + kFloor;
    // An overflow anywhere leaves no bound.
    if (!std::isfinite(v) || !std::isfinite(e)) {
      return {0, std::numeric_limits<double>::infinity()};
    }
    return {v, e};
  }
};
