#include "api/flat_support.h"

#include "framework/runtime.h"

std::string TextArg(const char* text, const char* entry) {
  if (!text) throw framework::RuntimeError(std::string(entry) + ": null text");
  return text;
}
