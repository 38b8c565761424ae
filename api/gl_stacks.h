// The attribute and matrix stacks that the API's graphics start-up and the 2D overlay push and
// pop, and the defaults both set. A full stack is not pushed and an empty one not popped, so no
// GL error is raised; the colour matrix stack exists only where the context has the imaging
// subset.
#pragma once

namespace api {

// All server attribute bits (0xFFFFF), then all client attribute bits.
void PushAttributeStacks();
// The client attributes, then the server attributes.
void PopAttributeStacks();
// The modelview, projection, texture and colour matrices in that order, each after selecting
// its matrix mode; the last one pushed (or popped) stays selected.
void PushMatrixStacks();
void PopMatrixStacks();

// Separate specular colour, a local viewer, depth cleared to 1 and tested less-or-equal,
// nicest perspective, alpha test at 0.5: what the graphics start-up sets after its switches
// and the 2D overlay's end sets again.
void SetLightingAndDepthDefaults();

}  // namespace api
