// Colour arguments are 0..255; the engine stores them as 0..1 floats.
#pragma once

// x / 255 computed in double precision, as every colour setter stores it.
inline float ColourUnit(double x) { return static_cast<float>(x * 0.00392156862745098); }
