#include "api/flat_support.h"

#include "framework/runtime.h"

std::string TextArg(const char* text, const char* entry) {
  if (!text) throw framework::RuntimeError(std::string(entry) + ": null text");
  return text;
}

bool HasCorners(const Surface& s, int t) {
  if (!HasTriangle(s, t)) return false;
  for (int corner = 0; corner < 3; ++corner) {
    if (!HasVertex(s, s.TriangleVertex(t, corner))) return false;
  }
  return true;
}
