// What the flat entries share: text crossing in and out.
#pragma once

#include <cstdint>
#include <string>

// The text as an engine string; a null pointer raises framework::RuntimeError, so that the
// engine is never called with it.
std::string TextArg(const char* text, const char* entry);

// Keeps a result in an entry's own buffer and hands out its characters.
inline const char* KeepText(std::string& buffer, std::string value) {
  buffer = std::move(value);
  return buffer.c_str();
}

// A float handed out as an int: truncated toward zero and held to the int's range; not a
// number gives 0.
int32_t TruncatedToInt(float value);
