// The class codes of the field-access glue: the first argument of the static and list
// accessors. Field codes are a member's 1-based place in its engine class, statics counted.
#pragma once

enum GlueClass : int {
  GLUE_ACTION = 1,
  GLUE_CAMERA = 6,
  GLUE_ENTITY = 12,
  GLUE_GLOBAL = 21,
  GLUE_LIGHT = 25,
  GLUE_PICK = 35,
  GLUE_SHADOW_OBJECT = 46,
  GLUE_TERRAIN = 51,
  GLUE_TEXTURE = 52,
};
