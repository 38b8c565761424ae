// What the stencil passes (shadows, stencils) count from: the stencil buffer of the frame
// buffer drawn into now, the window's or a render target's, which may differ in depth.
#pragma once

namespace stencil_base {

enum class Pass { kShadows, kStencils };

// The stencil depth of the frame buffer drawn into now.
int DrawnIntoBits();
// The value a pass clears to and counts from for a stencil buffer of `bits`: (bits - 1) xor 2,
// 5 for 8 bits.
int BaseValue(int bits);
// Without stencil bits a pass draws nothing: says so on standard output the first time for
// each pass after a graphics set-up, and returns false.
bool CanCount(Pass pass, int bits);

}  // namespace stencil_base
