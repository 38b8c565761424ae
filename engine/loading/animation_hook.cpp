#include "engine/loading/animation.h"

// Skinning and playback replace this file; until then posing changes nothing.
void Animation::AnimateMesh(Mesh* /*mesh*/, float /*time*/, int /*first*/, int /*last*/) {}
void Animation::AnimateMesh2(Mesh* /*mesh*/, float /*blend*/, int /*first*/, int /*last*/) {}
void Animation::AnimateMesh3(Mesh* /*mesh*/) {}
