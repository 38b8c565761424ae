#include "engine/spatial/constraint.h"

#include "engine/core/entity.h"

Constraint::List Constraint::constraint_list;

// Constraints the application never freed are deleted with their list at exit.
struct ConstraintsAtExit {
  ~ConstraintsAtExit() {
    while (!Constraint::constraint_list.empty()) delete Constraint::constraint_list.front();
  }
};

namespace {
ConstraintsAtExit constraints_at_exit;  // after constraint_list, so destroyed before it
}  // namespace

Constraint::~Constraint() { constraint_list.erase(list_pos_); }

Constraint* Constraint::CreateConstraint(Entity* ent1, Entity* ent2, float length) {
  auto* c = new Constraint();
  c->ent1 = EntityRef(ent1);
  c->ent2 = EntityRef(ent2);
  c->length_sq = length * length;
  constraint_list.push_back(c, &c->list_pos_);
  return c;
}

void Constraint::FreeConstraint(Constraint* constraint) { delete constraint; }

void Constraint::UpdateConstraints() {
  for (const Constraint* c : constraint_list) c->Relax();
}

// Both ends move along their difference D by k D, k being a quarter of the squared stretch
// ratio; only the translation rows change, the ends' children are not updated. Ends that
// coincide give no direction and are left alone.
void Constraint::Relax() const {
  Entity* a = ent1.get();
  Entity* b = ent2.get();
  if (!a || !b) return;
  float* pa = a->mat.grid[3];
  float* pb = b->mat.grid[3];
  const double d[3] = {double(pa[0]) - pb[0], double(pa[1]) - pb[1], double(pa[2]) - pb[2]};
  const double s = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (!(s > 0)) return;
  const double k = (s - length_sq) / s * 0.25;
  for (int i = 0; i < 3; ++i) {
    pa[i] = static_cast<float>(pa[i] - k * d[i]);
    pb[i] = static_cast<float>(pb[i] + k * d[i]);
  }
}
