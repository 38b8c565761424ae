// Geosphere: creation, loading with the gradient map, copying and freeing, the map
// coordinates of the octahedron, the normals' turn into the sphere's frame, and the pixel
// to sample mapping of ModifyGeosphere.
#include "engine/spatial/geosphere.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/io/data_file.h"
#include "engine/spatial/grey_image.h"

std::vector<float> Geosphere::geo_vertices;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFallbackWidth = 256;
constexpr float kUpNormal = 256.0f;  // the y of a flat sample's tangent-space normal

// Split distances per depth, times the creation width.
constexpr float kSplitTable[20] = {1700000, 800000, 40000, 10000,  5000,   1000,    200,
                                   10,      1,      0.1f,  0.005f, 0.001f, 0.0005f, 0.0002f,
                                   0.0001f, 5e-5f,  2e-5f, 1e-5f,  5e-6f,  2e-6f};

int FloorLog2(int v) { return v < 1 ? 0 : std::bit_width(static_cast<unsigned>(v)) - 1; }

// v truncated toward zero, or false when it is not a number or too large for the grid.
bool Truncate(double v, int64_t& out) {
  if (!std::isfinite(v) || std::fabs(v) > 1e9) return false;
  out = static_cast<int64_t>(v);
  return true;
}

}  // namespace

// ---- Creation ----

Geosphere* Geosphere::CreateGeosphere(int width, Entity* parent) {
  if (width < kMinWidth || width > kMaxWidth) return nullptr;
  auto* g = new Geosphere();
  g->class_name = "Geosphere";
  g->SetSplitDistances(width);
  g->vsize = 0.05f;
  g->AllocateGrid(width);
  g->BuildOctahedron();
  g->SetOutwardNormals();
  g->JoinScene(parent);
  return g;
}

void Geosphere::SetSplitDistances(int width) {
  const int last = std::min(FloorLog2(width) - 3, 19);
  for (int i = 0; i < kSplitDepths; ++i) {
    level2dzsize[i] = i <= last ? static_cast<float>(width) * kSplitTable[i] : 0.0f;
  }
}

void Geosphere::AllocateGrid(int width) {
  grid_side_ = width / 2;
  size = static_cast<float>(width / 2);
  quarter = static_cast<float>(width / 4);
  const size_t side = static_cast<size_t>(width / 2) + 1;
  height.assign(side * side, 0.0f);
  vertex_data.assign(side * side * kFloatsPerSample, 0.0f);
}

bool Geosphere::KeepsItsGridAndQuarter() const {
  return KeepsItsGrid() && quarter == static_cast<float>(Side() / 2);
}

int64_t Geosphere::GridIndex(float u, float v) const {
  if (!KeepsItsGridAndQuarter() || !(u >= 0 && v >= 0 && u <= size && v <= size)) return -1;
  const int64_t i = static_cast<int64_t>(u) * Side() + static_cast<int64_t>(v);
  return i < static_cast<int64_t>(height.size()) ? i : -1;
}

float Geosphere::SampleAt(int u, int v) const {
  const int64_t i = GridIndex(static_cast<float>(u), static_cast<float>(v));
  return i >= 0 ? height[static_cast<size_t>(i)] : 0.0f;
}

// A created geosphere is lit as a smooth sphere: the flat tangent-space normal of every
// sample, turned into the sphere's frame.
void Geosphere::SetOutwardNormals() {
  const size_t samples = height.size();
  for (size_t k = 0; k < samples; ++k) {
    float* n = &vertex_data[k * kFloatsPerSample];
    n[0] = 0, n[1] = kUpNormal, n[2] = 0;
    WrapNormal(k);
  }
}

// ---- Map coordinates ----

void Geosphere::BuildOctahedron() {
  if (!KeepsItsGridAndQuarter()) return;
  BaseTable base;
  BasePoints(base);
  const int depth = FloorLog2(static_cast<int>(quarter));
  for (const auto& face : kFaces) {
    SubdivideMapCoords(depth, base[face[0]], base[face[1]], base[face[2]]);
  }
}

void Geosphere::BasePoints(BaseTable& out) const {
  const float q = quarter, s = size;
  const SpherePoint table[9] = {
      {{0, 1, 0}, q, q},  {{1, 0, 0}, s, q},  {{0, 0, 1}, q, s},
      {{-1, 0, 0}, 0, q}, {{0, 0, -1}, q, 1}, {{0, -1, 0}, s, s},
      {{0, -1, 0}, 0, s}, {{0, -1, 0}, 0, 1}, {{0, -1, 0}, s, 1},
  };
  std::copy(std::begin(table), std::end(table), out);
}

Geosphere::SpherePoint Geosphere::Average(const SpherePoint& a, const SpherePoint& b) {
  return {(a.p + b.p) * 0.5f, (a.u + b.u) * 0.5f, (a.v + b.v) * 0.5f};
}

void Geosphere::SubdivideMapCoords(int depth, const SpherePoint& a, const SpherePoint& b,
                                   const SpherePoint& c) {
  if (depth < 1) {
    AssignMapCoords(c);
    AssignMapCoords(b);
    AssignMapCoords(a);
    return;
  }
  SpherePoint m_cb = Average(c, b), m_ba = Average(b, a), m_ac = Average(a, c);
  for (SpherePoint* m : {&m_cb, &m_ba, &m_ac}) Normalise(m->p);
  SubdivideMapCoords(depth - 1, c, m_ac, m_cb);
  SubdivideMapCoords(depth - 1, b, m_cb, m_ba);
  SubdivideMapCoords(depth - 1, a, m_ba, m_ac);
  SubdivideMapCoords(depth - 1, m_ac, m_ba, m_cb);
}

void Geosphere::AssignMapCoords(const SpherePoint& p) {
  const int64_t i = GridIndex(p.u, p.v);
  if (i < 0) return;
  const double x = p.p.x, z = p.p.z;
  // A normalised y can stray past 1 by a rounding: the pole stays the pole.
  const double y = std::clamp(static_cast<double>(p.p.y), -1.0, 1.0);
  float* d = &vertex_data[static_cast<size_t>(i) * kFloatsPerSample];
  d[3] = static_cast<float>((std::atan2(z, -x) / kPi - 1) * 0.5 * size);
  d[4] = static_cast<float>(std::acos(y) / kPi * size);
}

// ---- Normals ----

void Geosphere::WrapNormal(size_t sample) {
  float* n = &vertex_data[sample * kFloatsPerSample];
  const double a = n[4] * kPi / size;
  const double b = (n[3] - quarter) * -kPi / size * 2;
  const double ka = n[0], kb = n[1], kc = n[2];
  const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
  n[0] = static_cast<float>(sb * sa * ka + cb * sa * kb);
  n[1] = static_cast<float>(ca * kb + kc);
  n[2] = static_cast<float>(sb * sa * kb - cb * sa * ka);
}

void Geosphere::WrapToSphere() {
  if (!KeepsItsGridAndQuarter()) return;
  const size_t side = static_cast<size_t>(Side());
  const size_t samples = std::min(side * side, height.size());
  for (size_t k = 0; k < samples; ++k) WrapNormal(k);
}

// ---- Loading ----

Geosphere* Geosphere::LoadGeosphere(const std::string& file, Entity* parent) {
  std::string name = file;
  const GreyImage image(DataFile::FindResourcePath(name), kMaxImageSide, kMaxImagePixels);
  Geosphere* g = image.pixels ? CreateGeosphere(image.width, parent) : nullptr;
  // A flat geosphere: heights 0 and the flat normal turned into the sphere's frame.
  if (!g) return CreateGeosphere(kFallbackWidth, parent);
  g->TakeImage(image.pixels, image.width, image.height);
  g->WrapToSphere();
  return g;
}

void Geosphere::TakeImage(const unsigned char* pixels, int width, int rows) {
  const int64_t w = width, total = w * rows;
  // Per pixel the differences across it in x and in y; the neighbours of a row's first and
  // last pixels are those of the adjoining rows.
  std::vector<int16_t> gradient(static_cast<size_t>(total) * 2, 0);
  for (int64_t j = w + 1; j <= (rows - 1) * w - 1; ++j) {
    gradient[static_cast<size_t>(j) * 2] = static_cast<int16_t>(pixels[j - 1] - pixels[j + 1]);
    gradient[static_cast<size_t>(j) * 2 + 1] = static_cast<int16_t>(pixels[j - w] - pixels[j + w]);
  }
  const size_t side = static_cast<size_t>(Side());
  const size_t samples = std::min(side * side, height.size());
  for (size_t k = 0; k < samples; ++k) {
    float* d = &vertex_data[k * kFloatsPerSample];
    // The south pole's row is one past the map's last: it reads the last row.
    const int64_t row = std::min(static_cast<int64_t>(d[4]), static_cast<int64_t>(rows) - 1);
    int64_t j = static_cast<int64_t>(2 * d[3]) + w * row;
    if (j < 0) j = 0;
    if (j >= total) continue;
    height[k] = pixels[j] / 255.0f;
    d[0] = gradient[static_cast<size_t>(j) * 2];
    d[1] = kUpNormal;
    d[2] = gradient[static_cast<size_t>(j) * 2 + 1];
  }
}

// ---- Copy and free ----

void Geosphere::FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow&) const {
  auto* g = static_cast<Geosphere*>(&copy);
  g->CopyFamilyFrom(*this, new_parent);
  g->size = size;
  g->grid_side_ = grid_side_;
  g->vsize = vsize;
  g->quarter = quarter;
  std::copy(std::begin(level2dzsize), std::end(level2dzsize), g->level2dzsize);
  g->height = height;
  g->vertex_data = vertex_data;
}

bool Geosphere::BeginFree() {
  height.clear();
  vertex_data.clear();
  return LeaveScene();
}

// ---- Setting a sample by map pixel ----

void Geosphere::ModifyGeosphere(int x, int z, float new_height) {
  if (!KeepsItsGridAndQuarter() || !std::isfinite(new_height)) return;
  const int64_t c = Side() / 2;
  if (c < 1) return;
  const double cf = static_cast<double>(c), f = 2 * cf;
  const int64_t fi = 2 * c;
  const int64_t xm = x % c;  // the sign of x
  const double l = std::sqrt(static_cast<double>((c - xm) * (c - xm) + xm * xm)) / cf;
  const bool north = z <= c;
  int64_t lm = 0;  // L for the north half, M for the south half
  const double zd = z;
  const double value =
      north ? zd / (((cf - zd) * l + zd) / cf) : (zd - f) / (((zd - cf) * l + (f - zd)) / cf) + f;
  if (!Truncate(value, lm)) return;
  // Products of two integers are exact; each is divided by c in floating point.
  const auto over_c = [cf](int64_t product) { return static_cast<double>(product) / cf; };
  int64_t g = 0, h = 0;
  bool ok = true;
  if (x < c) {
    ok = north ? Truncate(over_c(x * lm), g) : Truncate((lm - c) + over_c((fi - lm) * x), g);
    h = lm - g;
  } else if (x < 2 * c) {
    const int64_t d = fi - x;
    ok = north ? Truncate(over_c(d * lm), g) : Truncate((lm - c) + over_c(d * (fi - lm)), g);
    h = g - lm;
  } else if (x < 3 * c) {
    const int64_t e = x - fi;
    ok = north ? Truncate(over_c(-e * lm), g) : Truncate((c - lm) + over_c((lm - fi) * e), g);
    h = -lm - g;
  } else {
    const int64_t fx = 4 * c - x;
    ok = north ? Truncate(over_c(-fx * lm), g) : Truncate((c - lm) + over_c((lm - fi) * fx), g);
    h = lm + g;
  }
  if (!ok) return;
  const int64_t row = c + h, column = c + g;
  const int64_t s = Side();
  if (row < 0 || column < 0 || row > s || column > s) return;
  const int64_t i = GridIndex(static_cast<float>(row), static_cast<float>(column));
  if (i >= 0) height[static_cast<size_t>(i)] = new_height;
}
