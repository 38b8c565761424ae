// Constraint: keeps two entities at a rest distance, by one relaxation step per world
// update on the translation rows of their world matrices.
//
// The ends are not owned. A constraint whose end has been freed is skipped until its owner
// frees it; it is made by CreateConstraint and ends only through FreeConstraint.
#pragma once

#include "engine/core/engine_list.h"
#include "engine/core/entity_ref.h"

class Entity;

class Constraint {
 public:
  using List = EngineList<Constraint*>;

  static List constraint_list;  // in order of creation
  EntityRef ent1, ent2;
  float length_sq = 0;  // the rest length squared

  static Constraint* CreateConstraint(Entity* ent1, Entity* ent2, float length);
  // One relaxation step of every constraint, in list order.
  static void UpdateConstraints();
  // Removes the constraint from constraint_list and deletes it; null is ignored.
  static void FreeConstraint(Constraint* constraint);

  Constraint(const Constraint&) = delete;
  Constraint& operator=(const Constraint&) = delete;

 private:
  Constraint() = default;
  ~Constraint();

  void Relax() const;

  List::Pos list_pos_ = nullptr;

  friend struct ConstraintsAtExit;
};
