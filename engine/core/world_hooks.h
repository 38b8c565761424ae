// The points where the world update and render call into subsystems built elsewhere.
// Each is defined in a file of its own (a *_hook.cpp that does nothing), which the
// subsystem replaces with its real definition.
#pragma once

class Camera;
class Entity;
class Mesh;

// Update of every particle emitter, in list order.
void UpdateEmitters();
// One step of every action.
void UpdateActions();
void UpdateConstraints();
void UpdateRigidBodies();
// The two collision passes over the collision rules.
void UpdateCollisions();
// The stencil-shadow pass of one camera.
void UpdateShadows(Camera* camera);
// Draws entity at once for camera when it is a terrain (of any kind); false otherwise.
bool RenderTerrain(Entity* entity, Camera* camera);
// The particle batch of the sprite's texture, blend and order, made when none matches yet;
// null while there are no particle batches.
Mesh* ParticleBatchFor(Mesh* sprite);
