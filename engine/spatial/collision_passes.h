// The world's collision step: every collision rule sweeps its source entities from where
// they were drawn last to where they are now.
#pragma once

// The static pass, then the dynamic pass.
void UpdateCollisions();
// Sweeps each source once against the targets of all the rules of its type (a dynamic
// target at its previous matrix), each met by its own rule's method and answered by its
// response; records every hit, in the order met, and moves the source to the answer.
void UpdateCollisionsStatic();
// Sweeps each source against every dynamic target in that target's own moving frame, so
// that a source is carried along by a moving platform.
void UpdateCollisionsDynamic();
