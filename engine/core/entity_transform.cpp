// Entity transforms: world matrices, reads and sets of position, rotation and scale,
// re-parenting and conversions between entity spaces.
#include <cmath>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"

namespace {

// p := p * m for a row vector (x, y, z, w); only the first three results are kept.
void TransformRow(float p[4], const Matrix& m) {
  // The sums go into r first because each of the three column sums still reads all of p; writing
  // into p directly would feed half-updated values into the later columns. Example: with m the
  // identity, p = (1, 2, 3, w) comes back as (1, 2, 3).
  float r[3];
  for (int j = 0; j < 3; ++j) {
    r[j] = p[0] * m.grid[0][j] + p[1] * m.grid[1][j] + p[2] * m.grid[2][j] + p[3] * m.grid[3][j];
  }
  p[0] = r[0];
  p[1] = r[1];
  p[2] = r[2];
}

Matrix AxisRotation(int axis, float angle) {
  const float c = static_cast<float>(DegCos(angle));
  const float s = static_cast<float>(DegSin(angle));
  Matrix m;
  const int a = (axis + 1) % 3;  // the two rows that turn: x -> (1, 2), y -> (2, 0), z -> (0, 1)
  const int b = (axis + 2) % 3;
  // Only the entries for rows and columns a and b are written. Example for axis 1 (yaw): a = 2 and
  // b = 0, so grid[2][2] = c, grid[2][0] = s, grid[0][2] = -s and grid[0][0] = c. Row and column 1
  // keep whatever Matrix starts with.
  m.grid[a][a] = c;
  m.grid[a][b] = s;
  m.grid[b][a] = -s;
  m.grid[b][b] = c;
  return m;
}

// Keeps the 3 x 3 part and resets row 3 and column 3 to those of a pure rotation.
void KeepRotationBlock(Matrix& m) {
  m.grid[0][3] = m.grid[1][3] = m.grid[2][3] = 0;
  m.grid[3][0] = m.grid[3][1] = m.grid[3][2] = 0;
  m.grid[3][3] = 1;
}

// This is the length of a row's first three entries. In a matrix built as scale times rotation
// rows, it equals that axis's scale. Example: row (0, 2, 0) gives 2.
float RowLength(const Matrix& m, int row) {
  const float* r = m.grid[row];
  return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}

// The from-to rotation taking unit world direction f onto t (matrix coordinates), as used
// by AlignToVector: the reflection pair for nearly (anti)parallel directions.
Matrix AlignRotation(const float f[3], const float t[3]) {
  Matrix m;
  const float e = f[0] * t[0] + f[1] * t[1] + f[2] * t[2];
  // The general formula below divides by 1 + e, which nears zero as f and t turn opposite. Both
  // near-parallel cases therefore take this branch. x becomes the unit axis on which f has the
  // smallest component, so x - f stays well away from zero. Example: f = (0, 0, 1) ties on x and
  // y, and the second test picks the y axis.
  if (std::fabs(e) > 0.999999f) {
    float x[3] = {0, 0, 0};
    const float ax = std::fabs(f[0]), ay = std::fabs(f[1]), az = std::fabs(f[2]);
    if (ax < ay && ax < az) {
      x[0] = 1;
    } else if (ay <= ax && ay < az) {
      x[1] = 1;
    } else {
      x[2] = 1;
    }
    const float u[3] = {x[0] - f[0], x[1] - f[1], x[2] - f[2]};
    const float w[3] = {x[0] - t[0], x[1] - t[1], x[2] - t[2]};
    const float uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    const float ww = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
    const float uw = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
    // A zero length gives a large constant in place of a division by zero.
    const float c1 = (uu == 0) ? 10000.0f : 2 / uu;
    const float c2 = (ww == 0) ? 10000.0f : 2 / ww;
    const float c3 = c1 * c2 * uw;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        // This is the product of the reflection across the plane normal to u, which carries f onto
        // x, and the one normal to w, which carries x onto t. It is written transposed as
        // grid[j][i] for the row-vector convention, and c3 = c1 c2 (u·w) is the cross term of the
        // product.
        m.grid[j][i] = -c1 * u[i] * u[j] - c2 * w[i] * w[j] + c3 * w[i] * u[j];
      }
      m.grid[i][i] += 1;
    }
    return m;
  }
  // v = f × t and e = f·t. Here 1 + e is at least 1e-6, so h is finite. The entries form the
  // from-to rotation in its transposed, row-vector layout.
  const float vx = f[1] * t[2] - f[2] * t[1];
  const float vy = f[2] * t[0] - f[0] * t[2];
  const float vz = f[0] * t[1] - f[1] * t[0];
  const float h = static_cast<float>(1.0 / (1.0 + e));
  m.grid[0][0] = e + h * vx * vx;
  m.grid[0][1] = h * vx * vy + vz;
  m.grid[0][2] = h * vx * vz - vy;
  m.grid[1][0] = h * vx * vy - vz;
  m.grid[1][1] = e + h * vy * vy;
  m.grid[1][2] = h * vy * vz + vx;
  m.grid[2][0] = h * vx * vz + vy;
  m.grid[2][1] = h * vy * vz - vx;
  m.grid[2][2] = e + h * vz * vz;
  return m;
}

float AngleOfRow2Pitch(const Matrix& w) {
  // The horizontal length is taken in double. Example: row 2 = (0, 0, 1) gives a pitch of 0.
  const double h =
      std::sqrt(double(w.grid[2][0]) * w.grid[2][0] + double(w.grid[2][2]) * w.grid[2][2]);
  return static_cast<float>(-DegATan2(w.grid[2][1], h));
}

}  // namespace

void Entity::MQ_GetMatrix(Matrix& out) const {
  Matrix local;
  const float s[3] = {sx, sy, sz};
  for (int i = 0; i < 3; ++i) {
    // Each of the first three rows is the rotmat row times its axis scale, and column 3 is
    // included.
    for (int j = 0; j < 4; ++j) local.grid[i][j] = s[i] * rotmat.grid[i][j];
  }
  local.grid[3][0] = px;
  local.grid[3][1] = py;
  // Matrices hold z negated, and every TForm call flips z on the way in and on the way out.
  local.grid[3][2] = -pz;
  local.grid[3][3] = 1;
  // This reads the parent's stored mat, so the parent must already be current; MQ_Update's walk
  // gives that order.
  if (parent) local.Multiply2(parent->mat);
  out = local;
}

void Entity::MQ_Update() {
  // Parents before children, each from its parent's new matrix.
  for (Entity* e = this; e; e = NextInWalk(this, e)) e->MQ_GetMatrix(e->mat);
}

// The argument is ignored; the whole subtree is recomputed every time.
void Entity::UpdateMat(int) { MQ_Update(); }

void Entity::UpdateChildren(Entity* e) {
  if (!e) return;
  // Each child's MQ_Update covers that child's own subtree; e's own mat is not recomputed.
  for (Entity* child : e->child_list) child->MQ_Update();
}

void Entity::MQ_GetInvMatrix(Matrix& out) const {
  // The ancestors' inverses come first, from the top down, as the product is defined.
  std::vector<const Entity*> chain;
  // The chain runs from this up to the top ancestor, so reverse iteration starts with the top.
  for (const Entity* e = this; e; e = e->parent) chain.push_back(e);
  Matrix r;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->AppendLocalInverse(r);
  out = r;
}

void Entity::AppendLocalInverse(Matrix& r) const {
  Matrix t;
  // The translation is undone first. pz is not negated here because the matrix already holds -pz.
  t.SetTranslate(-px, -py, pz);
  r.Multiply2(t);
  Matrix rt;
  // The transpose stands for rotmat's inverse, which holds while rotmat is orthonormal.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) rt.grid[i][j] = rotmat.grid[j][i];
  }
  r.Multiply2(rt);
  // With any scale at zero the scale step is left out entirely.
  if (sx != 0 && sy != 0 && sz != 0) {
    Matrix s;
    s.grid[0][0] = 1 / sx;
    s.grid[1][1] = 1 / sy;
    s.grid[2][2] = 1 / sz;
    r.Multiply2(s);
  }
}

void Entity::MQ_GetScaleXYZ(float& x, float& y, float& z) const {
  Matrix m;
  // Row lengths of the world matrix take in the ancestors' scales and any scale carried in rotmat.
  MQ_GetMatrix(m);
  x = RowLength(m, 0);
  y = RowLength(m, 1);
  z = RowLength(m, 2);
}

void Entity::MQ_Turn(float angle, float ax, float ay, float az, int global) {
  float x, y, z, w;
  // Only rotmat changes; mat stays stale until an MQ_Update, which TurnEntity runs once after all
  // its turns.
  AxisAngleToQuaternion(angle, ax, ay, az, x, y, z, w);
  Matrix q;
  q.FromQuaternion(x, y, z, w);
  if (global != 0) {
    rotmat.Multiply2(q);  // about the parent's axes
  } else {
    rotmat.Multiply(q);  // about the entity's own axes
  }
}

namespace {

// rotmat, followed by every ancestor's rotmat when the flag is exactly 1.
Matrix AngleMatrix(const Entity& e, int global) {
  Matrix w = e.rotmat;
  if (global == 1) {
    // Only the rotmats are combined, so ancestors' scales and positions play no part in the
    // angles.
    for (const Entity* p = e.parent; p; p = p->parent) w.Multiply2(p->rotmat);
  }
  return w;
}

}  // namespace

float Entity::EntityPitch(int global) const { return AngleOfRow2Pitch(AngleMatrix(*this, global)); }

float Entity::EntityYaw(int global) const {
  const Matrix w = AngleMatrix(*this, global);
  // Yaw comes from row 2's x and z. Example: an identity row gives atan2(0, 1) = 0.
  return static_cast<float>(DegATan2(w.grid[2][0], w.grid[2][2]));
}

float Entity::EntityRoll(int global) const {
  const Matrix w = AngleMatrix(*this, global);
  // Roll compares the y entries of rows 0 and 1.
  return static_cast<float>(DegATan2(w.grid[0][1], w.grid[1][1]));
}

float Entity::EntityScaleX(int global) const {
  float v = sx;
  if (global == 1) {
    // The global value is the straight product of each ancestor's own factor on the same axis,
    // whatever their rotations.
    for (const Entity* p = parent; p; p = p->parent) v *= p->sx;
  }
  return v;
}

float Entity::EntityScaleY(int global) const {
  float v = sy;
  if (global == 1) {
    for (const Entity* p = parent; p; p = p->parent) v *= p->sy;
  }
  return v;
}

float Entity::EntityScaleZ(int global) const {
  float v = sz;
  if (global == 1) {
    for (const Entity* p = parent; p; p = p->parent) v *= p->sz;
  }
  return v;
}

float Entity::EntityDistanceSquared(const Entity* other) const {
  // A null other gives 0. The stored mats must be current. The flipped z does not change a squared
  // difference.
  if (!other) return 0;
  const float dx = mat.grid[3][0] - other->mat.grid[3][0];
  const float dy = mat.grid[3][1] - other->mat.grid[3][1];
  const float dz = mat.grid[3][2] - other->mat.grid[3][2];
  return dx * dx + dy * dy + dz * dz;
}

float Entity::EntityDistance(const Entity* other) const {
  return std::sqrt(EntityDistanceSquared(other));
}

float Entity::DeltaYaw(const Entity* other) const {
  if (!other) return 0;
  const double dx = other->EntityX(1) - EntityX(1);
  const double dz = other->EntityZ(1) - EntityZ(1);
  // The bearing in world x and z is offset by this entity's global yaw and negated. A null other
  // gives 0.
  return static_cast<float>(-(DegATan2(dx, dz) + EntityYaw(1)));
}

float Entity::DeltaPitch(const Entity* other) const {
  if (!other) return 0;
  const double dx = other->EntityX(1) - EntityX(1);
  const double dy = other->EntityY(1) - EntityY(1);
  const double dz = other->EntityZ(1) - EntityZ(1);
  return static_cast<float>(-(DegATan2(-dy, std::sqrt(dx * dx + dz * dz)) + EntityPitch(1)));
}

void Entity::PositionEntity(float x, float y, float z, int global) {
  // A global position is first carried into the parent's space. This leaves the static tformed
  // results overwritten.
  if (global == 1 && parent) {
    TFormPoint(x, y, z, nullptr, parent);
    x = tformed_x;
    y = tformed_y;
    z = tformed_z;
  }
  px = x;
  py = y;
  pz = z;
  MQ_Update();
}

void Entity::MoveEntity(float x, float y, float z) {
  // The step is turned by rotmat alone, ignoring scale and parent, in flipped-z coordinates with w
  // = 0 so translation is ignored. Example: with an identity rotmat, MoveEntity(0, 0, 1) gives
  // d[2] = -1, and pz grows by 1.
  float d[4] = {x, y, -z, 0};
  TransformRow(d, rotmat);
  px += d[0];
  py += d[1];
  pz -= d[2];
  MQ_Update();
}

// The global flag is ignored; the step is always added in the parent's space.
void Entity::TranslateEntity(float x, float y, float z, int) {
  px += x;
  py += y;
  pz += z;
  MQ_Update();
}

void Entity::ScaleEntity(float x, float y, float z, int global) {
  if (global != 0 && parent) {
    float gx = 1, gy = 1, gz = 1;
    for (const Entity* p = parent; p; p = p->parent) {
      gx *= p->sx;
      gy *= p->sy;
      gz *= p->sz;
    }
    // Zero factors leave that axis undivided. Example: a parent sx of 2 turns a global 4 into a
    // local sx of 2.
    if (gx != 0) x /= gx;
    if (gy != 0) y /= gy;
    if (gz != 0) z /= gz;
  }
  sx = x;
  sy = y;
  sz = z;
  MQ_Update();
}

void Entity::RotateEntity(float pitch, float yaw, float roll, int global) {
  rotmat.LoadIdentity();
  // The turns apply in the order yaw, pitch, roll.
  rotmat.Multiply(AxisRotation(1, yaw));
  rotmat.Multiply(AxisRotation(0, pitch));
  rotmat.Multiply(AxisRotation(2, roll));
  if (global != 0 && parent) {
    Matrix n;
    parent->MQ_GetInvMatrix(n);
    const float s[3] = {parent->sx, parent->sy, parent->sz};
    for (int i = 0; i < 3; ++i) {
      // Rows of the parent's inverse are scaled by the parent's own factors, and then the
      // translation is dropped. Only the 3 x 3 block reaches rotmat.
      for (int j = 0; j < 3; ++j) n.grid[i][j] *= s[i];
    }
    KeepRotationBlock(n);
    rotmat.Multiply2(n);
  }
  MQ_Update();
}

void Entity::TurnEntity(float pitch, float yaw, float roll, int global) {
  // Each non-zero angle is its own turn, in the order pitch, yaw, roll.
  if (pitch != 0) MQ_Turn(pitch, 1, 0, 0, global);
  if (yaw != 0) MQ_Turn(yaw, 0, 1, 0, global);
  if (roll != 0) MQ_Turn(roll, 0, 0, 1, global);
  MQ_Update();
}

// A null target leaves the entity unchanged. The angles are taken from world positions and applied
// globally.
void Entity::PointEntity(const Entity* target, float roll) {
  if (!target) return;
  const double dx = target->EntityX(1) - EntityX(1);
  const double dy = target->EntityY(1) - EntityY(1);
  const double dz = target->EntityZ(1) - EntityZ(1);
  const float pitch = static_cast<float>(DegATan2(dy, std::sqrt(dx * dx + dz * dz)));
  const float yaw = static_cast<float>(DegATan2(-dx, dz));
  RotateEntity(pitch, yaw, roll, 1);
}

void Entity::AlignToVector(float vx, float vy, float vz, int axis, float rate) {
  // Axis 1, 2 or 3 chooses the entity's x, y or z axis. Vectors shorter than 1e-6 are ignored.
  if (axis < 1 || axis > 3) return;
  const float l = std::sqrt(vx * vx + vy * vy + vz * vz);
  if (l < 1e-6f) return;
  const float unit[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float* a = unit[axis - 1];
  TFormNormal(a[0], a[1], a[2], this, nullptr);
  // The entity's axis in world space, as a unit vector, and the target are both put into matrix z
  // before the rotation is built.
  const float f[3] = {tformed_x, tformed_y, -tformed_z};
  const float t[3] = {vx / l, vy / l, -vz / l};
  Matrix m = AlignRotation(f, t);
  // A rate of 1 or more applies the full rotation.
  if (rate < 1) ScaleRotation(m, m, rate);
  rotmat.Multiply2(m);
  MQ_Update();
}

void Entity::EntityParent(Entity* new_parent, int global) {
  // The call returns early for the root, or when Contains reports new_parent.
  if (IsRoot() || (new_parent && Contains(new_parent))) return;
  float gpos[3] = {0, 0, 0}, gscale[3] = {1, 1, 1};
  Matrix world;
  if (global != 0) {
    TFormPoint(0, 0, 0, this, nullptr);
    gpos[0] = tformed_x, gpos[1] = tformed_y, gpos[2] = tformed_z;
    // The world position, world rotation block and world scales are taken before unlinking, while
    // the old parent still counts.
    MQ_GetMatrix(world);
    world.SetTranslate(0, 0, 0);
    MQ_GetScaleXYZ(gscale[0], gscale[1], gscale[2]);
  }
  Unlink();
  parent = nullptr;
  if (global != 0) {
    Matrix n;
    if (new_parent) {
      TFormPoint(gpos[0], gpos[1], gpos[2], nullptr, new_parent);
      px = tformed_x, py = tformed_y, pz = tformed_z;
      new_parent->MQ_GetInvMatrix(n);
      n.SetTranslate(0, 0, 0);
    } else {
      px = gpos[0], py = gpos[1], pz = gpos[2];
    }
    world.Multiply2(n);
    rotmat = world;  // carries the scale of the old world matrix too
  }
  parent = new_parent;
  // A parentless entity is linked under root_ent's list while its parent stays null.
  Entity* list_owner = new_parent ? new_parent : Global::root_ent;
  if (list_owner) LinkUnder(list_owner);
  if (global != 0) {
    float h[3];
    MQ_GetScaleXYZ(h[0], h[1], h[2]);
    // rotmat now holds the old world scale, so each factor is rescaled to bring the new world
    // scale back to the old one. Example: gscale 2, h 4 and sx 1 give sx 0.5.
    if (h[0] != 0) sx = sx * gscale[0] / h[0];
    if (h[1] != 0) sy = sy * gscale[1] / h[1];
    if (h[2] != 0) sz = sz * gscale[2] / h[2];
  }
  MQ_Update();
}

namespace {

// Carries (x, y, z, w) from source space to dest space (null: world) into the tformed results;
// w is 1 for a point and 0 for a vector.
void TFormRow(float x, float y, float z, float w, const Entity* source, const Entity* dest) {
  // The source mat must be current, while the dest inverse is rebuilt on each call. The results go
  // to the shared static tformed values, so they must be read before the next TForm call.
  float p[4] = {x, y, -z, w};
  if (source) TransformRow(p, source->mat);
  if (dest) {
    Matrix inv;
    dest->MQ_GetInvMatrix(inv);
    TransformRow(p, inv);
  }
  Entity::tformed_x = p[0];
  Entity::tformed_y = p[1];
  Entity::tformed_z = -p[2];
}

}  // namespace

void Entity::TFormPoint(float x, float y, float z, const Entity* source, const Entity* dest) {
  TFormRow(x, y, z, 1, source, dest);
}

void Entity::TFormVector(float x, float y, float z, const Entity* source, const Entity* dest) {
  TFormRow(x, y, z, 0, source, dest);
}

void Entity::TFormNormal(float x, float y, float z, const Entity* source, const Entity* dest) {
  // The normal is carried as a vector and then brought to unit length.
  TFormVector(x, y, z, source, dest);
  const float l = std::sqrt(tformed_x * tformed_x + tformed_y * tformed_y + tformed_z * tformed_z);
  if (l > 0) {  // a zero vector stays zero
    tformed_x /= l;
    tformed_y /= l;
    tformed_z /= l;
  }
}
