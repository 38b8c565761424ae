// The world's collision step: every collision rule sweeps its source entities from where
// they were drawn last to where they are now.
#pragma once

// The static pass, then the dynamic pass.
void UpdateCollisions();
// Sweeps each source against the rule's targets (a dynamic target at its previous matrix),
// records every hit and moves the source to the answer of the response.
void UpdateCollisionsStatic();
// Sweeps each source against every dynamic target in that target's own moving frame, so
// that a source is carried along by a moving platform.
void UpdateCollisionsDynamic();
