// Every numeric code the engine's int fields hold, named once. The fields keep their int
// type (the API hands them out by address), so these are plain constants that convert.
#pragma once

// FX bits of a brush (an entity's bits are ORed with its surface's).
enum BrushFx : int {
  FX_FULL_BRIGHT = 1,     // no normal array, full ambient light
  FX_VERTEX_COLOURS = 2,  // colour array and colour-material on
  FX_FLAT_SHADING = 4,
  FX_NO_FOG = 8,
  FX_NO_CULLING = 16,  // no back-face culling
  FX_BLENDED = 32,     // drawn blended, as if alpha were below 1
};

// Blend codes of a brush, a sprite or a particle batch.
enum BrushBlend : int {
  BLEND_ALPHA = 1,  // 0 means the same
  BLEND_MULTIPLY = 2,
  BLEND_ADD = 3,
  BLEND_FACTORS = 6,  // the brush's own blend_src, blend_dst pair
};

// Texture flags.
enum TextureFlag : int {
  TEX_COLOUR = 1,
  TEX_ALPHA = 2,      // drawn blended
  TEX_MASKED = 4,     // alpha test
  TEX_MIPMAPPED = 8,  // linear filtering with mipmaps; else nearest
  TEX_CLAMP_U = 16,
  TEX_CLAMP_V = 32,
  TEX_SPHERE_MAP = 64,
  TEX_CUBE_MAP = 128,
};

// Texture blend codes: how a texture unit combines with what is below it.
enum TextureBlend : int {
  TEXBLEND_REPLACE = 0,
  TEXBLEND_DECAL = 1,
  TEXBLEND_MODULATE = 2,  // as is any code not listed
  TEXBLEND_ADD = 3,
  TEXBLEND_DOT3 = 4,
  TEXBLEND_MODULATE2 = 5,  // modulate x 2
  TEXBLEND_OWN_LIST = 6,   // the texture's own list of environment settings
};

// Cube-map coordinate generation.
enum CubeMode : int { CUBE_REFLECTION = 1, CUBE_NORMAL = 2 };

// Entity anim: what kind of animation a mesh carries.
enum AnimKind : int { ANIM_NONE = 0, ANIM_BONES = 1, ANIM_VERTEX = 2, ANIM_SURFACE_SWAP = 64 };

// Entity anim_mode.
enum AnimMode : int {
  ANIM_STOPPED = 0,
  ANIM_LOOP = 1,
  ANIM_PING_PONG = 2,
  ANIM_ONE_SHOT = 3,
  ANIM_FROM_BONES = 4,  // the pose taken from the bones' own transforms
};

// Action act: what an action does each update; 0 is finished, and any code above 11 keeps
// the action without doing anything.
enum ActionKind : int {
  ACT_FINISHED = 0,
  ACT_MOVE_BY = 1,  // along the entity's own axes
  ACT_TURN_BY = 2,
  ACT_VECTOR = 3,  // a world vector every update
  ACT_MOVE_TO = 4,
  ACT_TURN_TO = 5,
  ACT_SCALE_TO = 6,
  ACT_FADE_TO = 7,
  ACT_TINT_TO = 8,
  ACT_TRACK_BY_POINT = 9,  // a point in the target's space
  ACT_TRACK_BY_DISTANCE = 10,
  ACT_INERTIA = 11,
};

// Camera proj_mode; any other value draws with the identity projection.
enum ProjMode : int { PROJ_PERSPECTIVE = 1, PROJ_ORTHOGRAPHIC = 2 };

// Sprite view_mode.
enum SpriteViewMode : int {
  SPRITE_FACE_CAMERA = 1,  // the camera's orientation
  SPRITE_OWN = 2,          // the sprite's own
  SPRITE_YAW_PITCH = 3,    // the camera's yaw and pitch
  SPRITE_YAW = 4,          // the camera's yaw only
};

// Sprite render_mode.
enum SpriteRenderMode : int {
  SPRITE_ALONE = 1,
  SPRITE_BATCHED = 2,   // merged into a sprite batch
  SPRITE_PARTICLE = 3,  // a point of a particle batch
};

// Light light_type.
enum LightType : int { LIGHT_DIRECTIONAL = 1, LIGHT_POINT = 2, LIGHT_SPOT = 3 };

// Collision methods, shared with pick_mode.
enum CollisionMethod : int { COLLIDE_SPHERE = 1, COLLIDE_POLYGON = 2, COLLIDE_BOX = 3 };

// Collision responses; any other value slides without a length limit.
enum CollisionResponse : int {
  RESPONSE_STOP = 1,
  RESPONSE_SLIDE = 2,
  RESPONSE_SLIDE_LIMITED = 3,  // slide limited to the remaining horizontal length
};

// Bits of a bone's key-frame flags.
enum KeyFlag : int { KEY_POSITION = 1, KEY_SCALE = 2, KEY_ROTATION = 4 };

// How a stencil mesh counts in the stencil buffer.
enum StencilMeshMode : int {
  STENCIL_ADD = 1,         // every drawn face increments
  STENCIL_SUBTRACT = -1,   // every drawn face decrements
  STENCIL_FRONT_ADDS = 2,  // front faces increment, back faces decrement
  STENCIL_BACK_ADDS = -2,  // back faces increment, front faces decrement
};

// The comparison a stencil's area passes by (reference against the stored value, as GL
// compares); any other value keeps the always-passing test of the mesh pass.
enum StencilCompare : int {
  STENCIL_NOT_EQUAL = 0,
  STENCIL_EQUAL = 1,
  STENCIL_LESS_EQUAL = 2,
  STENCIL_GREATER_EQUAL = 3,
};
