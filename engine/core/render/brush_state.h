// The brush's share of the state of a draw that is not a mesh's surface (terrains, fluids):
// depth for ordered or plain drawing, lighting by the brush, fog and culling, all through the
// GL state module. Each renderer adds what is its own (blending, shading, arrays, textures).
#pragma once

class Brush;

namespace brush_state {

// An ordered draw (alpha, sorted, drawn last) tests and writes no depth.
void SetDepth(bool ordered);

// Lit by the brush's colour and shine (or full-bright), no vertex colours, fog off for
// FX_NO_FOG, culling unless FX_NO_CULLING. Returns whether fog was switched off.
bool SetLighting(const Brush& b);

// Depth writes come back on after an ordered draw, as the meshes drawn after it and the next
// frame's depth clear expect them; fog comes back if it was switched off.
void Restore(bool ordered, bool fog_off);

}  // namespace brush_state
