// Text helpers on the engine's 8-bit strings. Positions count bytes; Instr answers
// 1-based with 0 for "not found", while its start index is 0-based.
#pragma once

#include <string>

// The first min(n, length) characters; empty when n < 1.
std::string Left(const std::string& s, int n);

// The last n characters; empty when n is negative or longer than s.
std::string Right(const std::string& s, int n);

// 1-based position of the first sub at or after the 0-based index start, else 0.
// An empty sub is found at start whenever start <= length.
int Instr(const std::string& s, const std::string& sub, int start = 0);

// Strips leading and trailing spaces and tabs; trims the argument in place and returns it.
std::string Trim(std::string& s);

int Len(const std::string& s);
