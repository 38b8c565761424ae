// What CSG results carry besides positions: a piece no cut reaches keeps its vertices as they
// were, and a corner a cut makes gets each value (colours, alpha, both texture coordinate
// sets, the normal) interpolated on the input triangle it lies in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "csg_support.h"
#include "engine/core/entity.h"
#include "engine/core/mesh.h"
#include "engine/spatial/csg/mesh_csg.h"

// Named as well: test files are compiled several to a unit.
namespace csgattributes {
namespace {

using csgtest::Point;

// One vertex's values besides its position; colours in 0..255.
struct Values {
  double red, green, blue, alpha, u0, v0, u1, v1;
  Point normal;
};

Values ValuesOf(const Surface& s, int v) {
  return {s.VertexRed(v),   s.VertexGreen(v), s.VertexBlue(v),
          s.VertexAlpha(v), s.VertexU(v, 0),  s.VertexV(v, 0),
          s.VertexU(v, 1),  s.VertexV(v, 1),  {s.VertexNX(v), s.VertexNY(v), s.VertexNZ(v)}};
}

struct Input {
  std::array<Point, 3> p;
  std::array<Values, 3> values;
};

// The triangles of m carried into world space as the operation takes them.
std::vector<Input> WorldInputs(const Mesh* m) {
  std::vector<Input> out;
  for (const Surface* s : m->surf_list) {
    for (int t = 0; t < s->CountTriangles(); ++t) {
      Input in;
      if (csgtest::Length({s->TriangleNX(t), s->TriangleNY(t), s->TriangleNZ(t)}) == 0) continue;
      for (int k = 0; k < 3; ++k) {
        const int v = s->TriangleVertex(t, k);
        Entity::TFormPoint(s->VertexX(v), s->VertexY(v), s->VertexZ(v), m, nullptr);
        in.p[k] = {Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ()};
        in.values[k] = ValuesOf(*s, v);
        const Point& n = in.values[k].normal;
        Entity::TFormNormal(float(n[0]), float(n[1]), float(n[2]), m, nullptr);
        in.values[k].normal = {Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ()};
      }
      out.push_back(in);
    }
  }
  return out;
}

enum class Paint {
  kPerVertex,   // values of no pattern: the triangles of one face follow no common map
  kByPosition,  // values an affine map of the position gives: a face's triangles share it
};

// Paints every vertex; blue marks the mesh. Without normals, every normal is 0.
void PaintMesh(Mesh* m, Paint paint, float blue, bool normals) {
  for (Surface* s : m->surf_list) {
    for (int v = 0; v < s->CountVertices(); ++v) {
      const double x = s->VertexX(v), y = s->VertexY(v), z = s->VertexZ(v);
      const auto any = [v](double f) { return std::fmod(v * f + 0.1, 1.0); };
      if (paint == Paint::kPerVertex) {
        s->VertexColor(v, float(255 * any(0.37)), float(255 * any(0.61)), blue, float(any(0.29)));
        s->VertexTexCoords(v, float(any(0.13)), float(any(0.71)), 0, 1);
      } else {
        s->VertexColor(v, float(120 + 50 * x - 20 * y), float(100 + 30 * z + 40 * y), blue,
                       float(0.5 + 0.2 * x - 0.1 * z));
        s->VertexTexCoords(v, float(0.3 * x + 0.1 * y), float(0.2 * z - 0.4 * x), 0, 1);
      }
      if (!normals) s->VertexNormal(v, 0, 0, 0);
    }
  }
}

struct Case {
  std::string name;
  std::function<Mesh*()> make_a, make_b;
  Paint paint_a, paint_b;
  bool normals;
};

constexpr float kBlueOfA = 51, kBlueOfB = 204;

Point Unit(const Point& p) {
  const double l = csgtest::Length(p);
  return l > 0 ? Point{p[0] / l, p[1] / l, p[2] / l} : p;
}

// Barycentric coordinates of p in t, by the plane that drops the normal's largest component.
std::array<double, 3> Barycentric(const Input& t, const Point& p) {
  const Point n =
      csgtest::Cross({t.p[1][0] - t.p[0][0], t.p[1][1] - t.p[0][1], t.p[1][2] - t.p[0][2]},
                     {t.p[2][0] - t.p[0][0], t.p[2][1] - t.p[0][1], t.p[2][2] - t.p[0][2]});
  int axis = 0;
  for (int a = 1; a < 3; ++a) {
    if (std::fabs(n[a]) > std::fabs(n[axis])) axis = a;
  }
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  const auto area = [i, j](const Point& a, const Point& b, const Point& c) {
    return (b[i] - a[i]) * (c[j] - a[j]) - (b[j] - a[j]) * (c[i] - a[i]);
  };
  const double whole = area(t.p[0], t.p[1], t.p[2]);
  const double l1 = area(t.p[0], p, t.p[2]) / whole, l2 = area(t.p[0], t.p[1], p) / whole;
  return {1 - l1 - l2, l1, l2};
}

double PlaneDistance(const Input& t, const Point& p) {
  const Point n =
      Unit(csgtest::Cross({t.p[1][0] - t.p[0][0], t.p[1][1] - t.p[0][1], t.p[1][2] - t.p[0][2]},
                          {t.p[2][0] - t.p[0][0], t.p[2][1] - t.p[0][1], t.p[2][2] - t.p[0][2]}));
  return std::fabs(csgtest::Dot(n, {p[0] - t.p[0][0], p[1] - t.p[0][1], p[2] - t.p[0][2]}));
}

// What a result corner at p should carry, from the input triangle t it lies in: the
// interpolated values, the normal turned to unit length (the other way when the piece was
// turned over), or the result triangle's own where the input has none.
Values Expected(const Input& t, const Point& p, bool turned, const Point& plane) {
  const std::array<double, 3> l = Barycentric(t, p);
  Values e{};
  const auto mix = [&](auto field) {
    return l[0] * (t.values[0].*field) + l[1] * (t.values[1].*field) + l[2] * (t.values[2].*field);
  };
  e.red = mix(&Values::red), e.green = mix(&Values::green), e.blue = mix(&Values::blue);
  e.alpha = mix(&Values::alpha);
  e.u0 = mix(&Values::u0), e.v0 = mix(&Values::v0), e.u1 = mix(&Values::u1),
  e.v1 = mix(&Values::v1);
  Point n{};
  for (int k = 0; k < 3; ++k) {
    for (int a = 0; a < 3; ++a) n[a] += l[k] * t.values[k].normal[a];
  }
  n = Unit(n);
  if (turned) n = {-n[0], -n[1], -n[2]};
  e.normal = csgtest::Length(n) > 0 ? n : plane;
  return e;
}

// The first value that differs by more than the tolerance, or "".
std::string Differs(const Values& got, const Values& want, double tolerance) {
  const struct {
    const char* name;
    double got, want, scale;
  } values[] = {{"red", got.red, want.red, 255},
                {"green", got.green, want.green, 255},
                {"blue", got.blue, want.blue, 255},
                {"alpha", got.alpha, want.alpha, 1},
                {"u0", got.u0, want.u0, 1},
                {"v0", got.v0, want.v0, 1},
                {"u1", got.u1, want.u1, 1},
                {"v1", got.v1, want.v1, 1},
                {"nx", got.normal[0], want.normal[0], 1},
                {"ny", got.normal[1], want.normal[1], 1},
                {"nz", got.normal[2], want.normal[2], 1}};
  for (const auto& v : values) {
    if (!(std::fabs(v.got - v.want) <= tolerance * v.scale)) {
      std::ostringstream out;
      out << v.name << " is " << v.got << ", not " << v.want;
      return out.str();
    }
  }
  return "";
}

struct Tally {
  int whole = 0, cut = 0;  // result triangles
  std::vector<std::string> wrong;
};

// Checks one result triangle (corners p, values at them) against the inputs it came from.
void CheckTriangle(const std::array<Point, 3>& p, const std::array<Values, 3>& got,
                   const std::vector<Input>& inputs, bool turned, Tally& tally) {
  const Point plane =
      Unit(csgtest::Cross({p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]},
                          {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]}));
  // Kept whole: its corners are an input triangle's, and so are its vertices' values.
  for (const Input& t : inputs) {
    std::array<int, 3> at{-1, -1, -1};
    for (int k = 0; k < 3; ++k) {
      for (int c = 0; c < 3; ++c) {
        if (p[k] == t.p[c]) at[k] = c;
      }
    }
    if (std::count(at.begin(), at.end(), -1) > 0) continue;
    ++tally.whole;
    for (int k = 0; k < 3; ++k) {
      const std::string d = Differs(got[k], Expected(t, t.p[at[k]], turned, plane), 1e-6);
      if (!d.empty()) tally.wrong.push_back("a corner kept whole: " + d);
    }
    return;
  }
  ++tally.cut;
  for (int k = 0; k < 3; ++k) {
    std::string first;
    bool matched = false;
    for (const Input& t : inputs) {
      if (PlaneDistance(t, p[0]) > 1e-5 || PlaneDistance(t, p[1]) > 1e-5 ||
          PlaneDistance(t, p[2]) > 1e-5) {
        continue;
      }
      const std::array<double, 3> l = Barycentric(t, p[k]);
      if (*std::min_element(l.begin(), l.end()) < -1e-5) continue;
      const std::string d = Differs(got[k], Expected(t, p[k], turned, plane), 1e-4);
      if (d.empty()) {
        matched = true;
        break;
      }
      if (first.empty()) first = d;
    }
    if (!matched) {
      std::ostringstream out;
      out << "a cut corner at " << p[k][0] << ", " << p[k][1] << ", " << p[k][2] << ": "
          << (first.empty() ? "in no input triangle" : first);
      tally.wrong.push_back(out.str());
    }
  }
}

TEST(CSGAttributes, ResultsKeepOrInterpolateWhatTheirVerticesCarry) {
  const auto cube = [](float x, float y, float z, float scale, float yaw) {
    return [=] {
      Mesh* m = Mesh::CreateCube();
      m->ScaleEntity(scale, scale, scale);
      m->TurnEntity(0, yaw, 0);
      m->PositionEntity(x, y, z);
      return m;
    };
  };
  const auto sphere = [](int segments, float x, float radius) {
    return [=] {
      Mesh* m = Mesh::CreateSphere(segments);
      m->ScaleEntity(radius, radius, radius);
      m->PositionEntity(x, 0.1f, 0);
      return m;
    };
  };
  const Case cases[] = {
      {"cubes painted per vertex", cube(0, 0, 0, 1, 0), cube(1, 0.3f, 0.2f, 1, 20),
       Paint::kPerVertex, Paint::kPerVertex, true},
      {"cubes painted by position", cube(0, 0, 0, 1, 0), cube(1, 0.5f, 0.4f, 0.8f, 0),
       Paint::kByPosition, Paint::kByPosition, true},
      {"a smooth sphere and a small cube", sphere(12, 0, 1), cube(1, 0.1f, 0.2f, 0.4f, 30),
       Paint::kPerVertex, Paint::kByPosition, true},
      {"meshes without normals", cube(0, 0, 0, 1, 0), sphere(8, 1, 0.8f), Paint::kByPosition,
       Paint::kPerVertex, false},
  };
  const char* const operations[] = {"a - b", "a | b", "a & b"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh* a = c.make_a();
    Mesh* b = c.make_b();
    PaintMesh(a, c.paint_a, kBlueOfA, c.normals);
    PaintMesh(b, c.paint_b, kBlueOfB, c.normals);
    const std::vector<Input> inputs[2] = {WorldInputs(a), WorldInputs(b)};
    Tally tally[2];
    for (const int type : {CSG_SUBTRACT, CSG_UNION, CSG_INTERSECT}) {
      SCOPED_TRACE(operations[type]);
      Mesh* r = Mesh::MeshCSG(a, b, type);
      ASSERT_NE(r, nullptr);
      for (const Surface* s : r->surf_list) {
        for (int t = 0; t < s->CountTriangles(); ++t) {
          std::array<Point, 3> p;
          std::array<Values, 3> got;
          for (int k = 0; k < 3; ++k) {
            const int v = s->TriangleVertex(t, k);
            p[k] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
            got[k] = ValuesOf(*s, v);
          }
          // Blue tells the meshes apart; other values of it come out white.
          const auto is = [&](float blue) { return std::fabs(got[0].blue - blue) < 0.5; };
          const int from = is(kBlueOfA) ? 0 : is(kBlueOfB) ? 1 : -1;
          ASSERT_GE(from, 0) << "blue " << got[0].blue;
          const bool turned = from == 1 && type == CSG_SUBTRACT;
          CheckTriangle(p, got, inputs[from], turned, tally[from]);
        }
      }
      r->FreeEntity();
      for (const Tally& part : tally) {
        EXPECT_TRUE(part.wrong.empty())
            << part.wrong.size() << " wrong, the first " << part.wrong[0];
      }
      for (Tally& part : tally) part.wrong.clear();
    }
    // Between them, the operations keep pieces of each mesh whole and cut.
    for (const Tally& part : tally) {
      EXPECT_GT(part.whole, 0);
      EXPECT_GT(part.cut, 0);
    }
    a->FreeEntity();
    b->FreeEntity();
  }
}

}  // namespace
}  // namespace csgattributes
