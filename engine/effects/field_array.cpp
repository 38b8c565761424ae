/*
 * Holds a caller's float grid, indexed x fastest then y then z, and samples it by trilinear
 * interpolation, giving 0 for an empty grid or a point outside it.
 */
#include "engine/effects/field_array.h"

#include <algorithm>
#include <cstddef>

FieldArray* FieldArray::CreateFieldArray(const float* data, int width, int height, int depth) {
  auto* f = new FieldArray();
  f->class_name = "FieldArray";
  f->data = data;
  f->width = width;
  f->height = height;
  f->depth = depth;
  return f;
}

bool FieldArray::BeginFree() {
  delete this;
  return false;
}

float FieldArray::Sample(float a, float b, float c) const {
  if (!data || width <= 0 || height <= 0 || depth <= 0) return 0;
  // Indices are truncated toward zero; the comparisons also refuse values that are not
  // numbers before any conversion.
  if (!(a > -1 && a < width && b > -1 && b < height && c > -1 && c < depth)) return 0;
  const int i = static_cast<int>(a), j = static_cast<int>(b), k = static_cast<int>(c);
  // On the last index of an axis the neighbour clamps to that index, so the blend there uses one
  // value twice.
  const int i1 = std::min(i + 1, width - 1), j1 = std::min(j + 1, height - 1);
  const int k1 = std::min(k + 1, depth - 1);
  const float fa = a - static_cast<float>(i), fb = b - static_cast<float>(j);
  const float fc = c - static_cast<float>(k);
  const size_t w = static_cast<size_t>(width), wh = w * static_cast<size_t>(height);
  auto at = [&](int x, int y, int z) {
    return data[static_cast<size_t>(z) * wh + static_cast<size_t>(y) * w + static_cast<size_t>(x)];
  };
  auto lerp = [](float p, float q, float f) { return p + (q - p) * f; };
  // Blends along x on four edges, then along y, then z: (0.5, 0, 0) gives the mean of the first
  // two values.
  const float x00 = lerp(at(i, j, k), at(i1, j, k), fa);
  const float x10 = lerp(at(i, j1, k), at(i1, j1, k), fa);
  const float x01 = lerp(at(i, j, k1), at(i1, j, k1), fa);
  const float x11 = lerp(at(i, j1, k1), at(i1, j1, k1), fa);
  return lerp(lerp(x00, x10, fb), lerp(x01, x11, fb), fc);
}
