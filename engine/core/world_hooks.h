// The points where the world update and render call into subsystems built elsewhere.
// Each is defined in a file of its own (a *_hook.cpp that does nothing), which the
// subsystem replaces with its real definition.
#pragma once

class Camera;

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
