// What the uniforms of a linked program take, by location: every location that an active
// uniform, or an element of an active array, has in the program, with the uniform's GL type.
//
// GL refuses a uniform call of another type or width than the uniform's, several values for
// a uniform that is no array, or a sampler unit beyond the context's with an error (and sets
// nothing). The setters ask here first, so that such a call is refused quietly instead, as a
// name the program lacks is.
#pragma once

#include <unordered_map>

class UniformTable {
 public:
  // Reads the active uniforms of program, whose last link succeeded; forgets what was there.
  void Read(unsigned program);
  void Clear();

  // Whether `elements` values of `width` floats (of `width` ints, read from values; of 4 x 4
  // floats) suit the uniform at location. False for a location the program lacks (-1).
  bool TakesFloats(int location, int width, int elements = 1) const;
  bool TakesInts(int location, int width, const int* values, int elements = 1) const;
  bool TakesMatrix4(int location, int elements = 1) const;

 private:
  struct Uniform {
    unsigned type = 0;
    bool array = false;
  };
  const Uniform* At(int location, int elements) const;

  std::unordered_map<int, Uniform> at_;
  int sampler_units_ = 0;  // a sampler takes units 0 .. sampler_units_ - 1
};
