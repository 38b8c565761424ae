// Engine-wide state that exists before the application runs.
#pragma once

class Pivot;

class Global {
 public:
  // The root of the scene tree: a pivot with no parent, never in entity_list, never freed.
  static Pivot* root_ent;
};
