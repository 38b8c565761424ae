// The built-in shapes. Vertex and triangle numbers are part of the contract (applications
// address them directly), so every builder adds them in one fixed order.
#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/mesh.h"

namespace {

constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 100;

bool ValidSegments(int segments) { return segments >= kMinSegments && segments <= kMaxSegments; }

float Cos(double degrees) { return static_cast<float>(DegCos(degrees)); }
float Sin(double degrees) { return static_cast<float>(DegSin(degrees)); }

// A vertex with its normal and both texture sets equal.
int AddShapeVertex(Surface* s, float x, float y, float z, float u, float v) {
  const int i = s->AddVertex(x, y, z, u, v);
  s->VertexTexCoords(i, u, v, 0, 1);
  return i;
}

// Fills a mesh group by group; when the next group would take the surface past what 16-bit
// indices address, it continues in a further surface with the same brush. Groups share no
// vertices, so no triangle ever spans two surfaces.
class GroupWriter {
 public:
  explicit GroupWriter(Mesh* mesh) : mesh_(mesh), surf_(mesh->CreateSurface()) {
    surfaces_.push_back(surf_);
  }
  Surface* Begin(int group_vertices) {
    if (surf_->no_verts + group_vertices > Surface::kMaxVertices) {
      surf_ = mesh_->CreateSurface(&surf_->brush);
      surfaces_.push_back(surf_);
    }
    return surf_;
  }
  const std::vector<Surface*>& surfaces() const { return surfaces_; }

 private:
  Mesh* mesh_;
  Surface* surf_;
  std::vector<Surface*> surfaces_;
};

}  // namespace

Mesh* Mesh::CreateQuad(Entity* parent) {
  Mesh* mesh = CreateMesh(parent);
  Surface* s = mesh->CreateSurface();
  const float corners[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}};
  for (const auto& c : corners) {
    const int i = s->AddVertex(c[0], c[1], 0, c[2], c[3]);
    s->VertexNormal(i, 0, 0, -1);
  }
  s->AddTriangle(0, 1, 2);
  s->AddTriangle(0, 2, 3);
  return mesh;
}

Mesh* Mesh::CreateCube(Entity* parent) {
  // Three vertices per corner, one for each face meeting there: position, normal, (u, v).
  static constexpr float kVerts[24][8] = {
      {-1, -1, -1, 0, 0, -1, 0, 1}, {-1, 1, -1, 0, 0, -1, 0, 0}, {1, 1, -1, 0, 0, -1, 1, 0},
      {1, -1, -1, 0, 0, -1, 1, 1},  {-1, -1, 1, 0, 0, 1, 1, 1},  {-1, 1, 1, 0, 0, 1, 1, 0},
      {1, 1, 1, 0, 0, 1, 0, 0},     {1, -1, 1, 0, 0, 1, 0, 1},   {-1, -1, 1, 0, -1, 0, 0, 1},
      {-1, 1, 1, 0, 1, 0, 0, 0},    {1, 1, 1, 0, 1, 0, 1, 0},    {1, -1, 1, 0, -1, 0, 1, 1},
      {-1, -1, -1, 0, -1, 0, 0, 0}, {-1, 1, -1, 0, 1, 0, 0, 1},  {1, 1, -1, 0, 1, 0, 1, 1},
      {1, -1, -1, 0, -1, 0, 1, 0},  {-1, -1, 1, -1, 0, 0, 0, 1}, {-1, 1, 1, -1, 0, 0, 0, 0},
      {1, 1, 1, 1, 0, 0, 1, 0},     {1, -1, 1, 1, 0, 0, 1, 1},   {-1, -1, -1, -1, 0, 0, 1, 1},
      {-1, 1, -1, -1, 0, 0, 1, 0},  {1, 1, -1, 1, 0, 0, 0, 0},   {1, -1, -1, 1, 0, 0, 0, 1},
  };
  static constexpr int kTris[12][3] = {{0, 1, 2},    {0, 2, 3},    {6, 5, 4},    {7, 6, 4},
                                       {14, 13, 9},  {10, 14, 9},  {8, 12, 15},  {8, 15, 11},
                                       {22, 18, 19}, {23, 22, 19}, {16, 17, 21}, {16, 21, 20}};
  Mesh* mesh = CreateMesh(parent);
  Surface* s = mesh->CreateSurface();
  for (const auto& v : kVerts) {
    const int i = AddShapeVertex(s, v[0], v[1], v[2], v[6], v[7]);
    s->VertexNormal(i, v[3], v[4], v[5]);
  }
  for (const auto& t : kTris) s->AddTriangle(t[0], t[1], t[2]);
  return mesh;
}

Mesh* Mesh::CreateSphere(int segments, Entity* parent) {
  if (!ValidSegments(segments)) return nullptr;
  const int S = segments;
  const double theta = 180.0 / S;
  // The last meridian is the first, to the bit: the seam is closed.
  auto phi = [&](int k) { return 90.0 + (k % (2 * S)) * theta; };
  auto lambda = [&](int r) { return r * theta; };
  auto u = [&](int k) { return 1.0f - static_cast<float>(k) / (2.0f * S); };
  auto v = [&](int r) { return static_cast<float>(r) / S; };
  struct P {
    float x, y, z;
  };
  auto point = [&](double ph, double la) {
    return P{-Cos(ph) * Sin(la), Cos(la), Sin(ph) * Sin(la)};
  };

  Mesh* mesh = CreateMesh(parent);
  GroupWriter writer(mesh);
  const float pole_shift = 1.0f / (4.0f * S);
  for (int k = 0; k < 2 * S; ++k) {
    Surface* s = writer.Begin(6);
    const P a = point(phi(k), lambda(1)), b = point(phi(k + 1), lambda(1));
    // Cap vertices keep set 1 at (0, 0).
    const int top = s->AddVertex(0, 1, 0, u(k) - pole_shift, 0);
    const int bottom = s->AddVertex(0, -1, 0, u(k) - pole_shift, 1);
    const int third = s->AddVertex(a.x, a.y, a.z, u(k), v(1));
    const int fourth = s->AddVertex(a.x, -a.y, a.z, u(k), 1 - v(1));
    const int fifth = s->AddVertex(b.x, b.y, b.z, u(k + 1), v(1));
    const int sixth = s->AddVertex(b.x, -b.y, b.z, u(k + 1), 1 - v(1));
    s->AddTriangle(top, third, fifth);
    s->AddTriangle(sixth, fourth, bottom);
  }
  for (int k = 0; k < 2 * S; ++k) {
    for (int r = 1; r <= S - 2; ++r) {
      Surface* s = writer.Begin(4);
      const P o = point(phi(k), lambda(r)), q = point(phi(k), lambda(r + 1));
      const P y = point(phi(k + 1), lambda(r)), z = point(phi(k + 1), lambda(r + 1));
      const int io = AddShapeVertex(s, o.x, o.y, o.z, u(k), v(r));
      const int iq = AddShapeVertex(s, q.x, q.y, q.z, u(k), v(r + 1));
      const int iy = AddShapeVertex(s, y.x, y.y, y.z, u(k + 1), v(r));
      const int iz = AddShapeVertex(s, z.x, z.y, z.z, u(k + 1), v(r + 1));
      s->AddTriangle(iy, io, iq);
      s->AddTriangle(iz, iy, iq);
    }
  }
  // Welded across the surfaces, so that a large sphere shows no seam where one continues.
  Surface::UpdateNormals(writer.surfaces());
  return mesh;
}

namespace {

// (u, v) of a cap vertex: its own position mapped from -1..1 to 0..1.
int AddCapVertex(Surface* s, float x, float y, float z) {
  return AddShapeVertex(s, x, y, z, (x + 1) / 2, (z + 1) / 2);
}

}  // namespace

Mesh* Mesh::CreateCylinder(int segments, int solid, Entity* parent) {
  if (!ValidSegments(segments)) return nullptr;
  const int S = segments;
  const double beta = 360.0 / S;
  // Position S is position 0, to the bit: the seam is closed.
  auto alpha = [&](int k) { return 90.0 + (k % S) * beta; };

  Mesh* mesh = CreateMesh(parent);
  Surface* body = mesh->CreateSurface();
  if (solid == 1) {
    Surface* caps = mesh->CreateSurface();
    for (int k = 0; k < S; ++k) {
      const float x = -Cos(alpha(k)), z = Sin(alpha(k));
      AddCapVertex(caps, x, 1, z);   // top(k) = 2k
      AddCapVertex(caps, x, -1, z);  // bottom(k) = 2k + 1
    }
    for (int k = 1; k <= S - 2; ++k) {
      caps->AddTriangle(0, 2 * k, 2 * (k + 1));
      caps->AddTriangle(2 * (k + 1) + 1, 2 * k + 1, 1);
    }
  }
  // Vertex S of each ring repeats vertex 0 at u = 0: the texture seam.
  for (int y : {1, -1}) {
    for (int k = 0; k <= S; ++k) {
      const float u = 1.0f - static_cast<float>(k) / S;
      AddShapeVertex(body, -Cos(alpha(k)), static_cast<float>(y), Sin(alpha(k)), u,
                     y == 1 ? 0.0f : 1.0f);
    }
  }
  auto top = [](int k) { return k; };
  auto bottom = [&](int k) { return S + 1 + k; };
  for (int k = 0; k < S; ++k) {
    body->AddTriangle(top(k + 1), top(k), bottom(k));
    body->AddTriangle(bottom(k + 1), top(k + 1), bottom(k));
  }
  mesh->UpdateNormals();
  return mesh;
}

Mesh* Mesh::CreateCone(int segments, int solid, Entity* parent) {
  if (!ValidSegments(segments)) return nullptr;
  const int S = segments;
  const double step = 360.0 / S;
  const float d = 1.0f / S;
  // Base S is base 0, to the bit: the seam is closed.
  auto alpha = [&](int k) { return 90.0 + (k % S) * step; };
  auto base_x = [&](int k) { return -Cos(alpha(k)); };
  auto base_z = [&](int k) { return Sin(alpha(k)); };

  Mesh* mesh = CreateMesh(parent);
  Surface* body = mesh->CreateSurface();
  Surface* cap = solid == 1 ? mesh->CreateSurface() : nullptr;

  const int apex0 = AddShapeVertex(body, 0, 1, 0, 1 - d / 2, 0);
  const int base0 = AddShapeVertex(body, base_x(0), -1, base_z(0), 1, 1);
  int base_prev = AddShapeVertex(body, base_x(1), -1, base_z(1), 1 - d, 1);
  body->AddTriangle(base_prev, apex0, base0);
  for (int k = 1; k < S; ++k) {
    const int apex = AddShapeVertex(body, 0, 1, 0, 1 - k * d - d / 2, 0);
    // Base S repeats base 0 at u = 0: the seam.
    const int base = AddShapeVertex(body, base_x(k + 1), -1, base_z(k + 1), 1 - (k + 1) * d, 1);
    body->AddTriangle(base, apex, base_prev);
    base_prev = base;
  }

  if (cap) {
    AddCapVertex(cap, base_x(0), -1, base_z(0));
    AddCapVertex(cap, base_x(1), -1, base_z(1));
    for (int k = 1; k < S; ++k) {
      // The last fan triangle ends where the first began and has no area.
      const int next = AddCapVertex(cap, base_x(k + 1), -1, base_z(k + 1));
      cap->AddTriangle(next, k, 0);
    }
  }
  mesh->UpdateNormals();
  return mesh;
}
