// Terrain: creation, loading, copying and freeing, the raw samples, the ground height and
// the normals.
#include "engine/spatial/terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/io/data_file.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/grey_image.h"

constinit Terrain::TerrainList Terrain::terrain_list;
int Terrain::triangleindex = 0;
std::vector<float> Terrain::roam_vertices;

namespace {

constexpr int kFallbackSize = 128;
constexpr int kDeepestThreshold = 20;
constexpr float kGridScale = 1.0f / 2048.0f;

}  // namespace

Terrain::Terrain() = default;
Terrain::~Terrain() = default;

void Terrain::JoinScene(Entity* new_parent) {
  AddParent(new_parent);
  JoinEntityList();
  MQ_Update();
  ShaderMat = Global::ambient_shader;
  terrain_list.push_back(this, &terrain_list_pos_);
}

void Terrain::CopyFamilyFrom(const Terrain& src, Entity* new_parent) {
  CopyEntityBase(src, new_parent);
  brush.CopyWithoutBlendFactors(src.brush);
  ShaderMat = src.ShaderMat;
  terrain_list.push_back(this, &terrain_list_pos_);
}

bool Terrain::LeaveScene() {
  terrain_list.erase(terrain_list_pos_);
  col_tree.reset();
  return Entity::BeginFree();
}

Camera* Terrain::Eyepoint() const { return eyepoint.As<Camera>(); }

Terrain* Terrain::CreateTerrain(int grid_size, Entity* parent) {
  if (grid_size < 1 || grid_size > kMaxGridSide) return nullptr;
  auto* t = new Terrain();
  t->class_name = "Terrain";
  t->size = static_cast<float>(grid_size);
  t->AllocateGrid();
  t->SetSplitThresholds();
  t->JoinScene(parent);
  return t;
}

void Terrain::SetSplitThresholds() {
  // A small terrain stops refining early: its deeper entries stay 0.
  const int n = std::min(Side() / 100 + 10, kDeepestThreshold);
  for (int i = 0; i < kSplitDepths; ++i) {
    const float v = size * kGridScale / std::sqrt(std::ldexp(1.0f, i));
    level2dzsize[i] = i <= n ? v * v : 0.0f;
  }
}

void Terrain::AllocateGrid() {
  grid_side_ = static_cast<int>(size);
  const size_t side = static_cast<size_t>(Side()) + 1;
  height.assign(side * side, 0.0f);
  normals.assign(side * side * 3, 0.0f);
}

Terrain* Terrain::LoadTerrain(const std::string& file, Entity* parent) {
  std::string name = file;
  const GreyImage image(DataFile::FindResourcePath(name), kMaxImageSide, kMaxImagePixels);
  Terrain* t = image.pixels ? CreateTerrain(image.width, parent) : nullptr;
  if (t) {
    t->FillFromImage(image.pixels, image.width, image.height);
  } else {
    t = CreateTerrain(kFallbackSize, parent);
  }
  t->UpdateNormals();
  return t;
}

void Terrain::FillFromImage(const unsigned char* pixels, int width, int rows) {
  // Pixel row x, column z is sample (x, z); an image with fewer rows than columns leaves
  // the rows it lacks flat.
  const size_t w = static_cast<size_t>(width);
  const size_t filled = static_cast<size_t>(std::min(width, rows));
  for (size_t x = 0; x < filled; ++x) {
    for (size_t z = 0; z < w; ++z) height[x * w + z] = pixels[x * w + z] / 255.0f;
  }
  // The far row x = size repeats the last one, and its far corner the last sample, so that
  // a flat image gives a flat terrain. The far column needs nothing: with the stride of
  // size, sample (x, size) is the next row's first.
  float* last = &height[(w - 1) * w];
  std::copy(last, last + w, last + w);
  last[2 * w] = last[w - 1];
}

Entity* Terrain::StartCopy() const { return new Terrain(); }

void Terrain::FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow&) const {
  auto* t = static_cast<Terrain*>(&copy);
  t->CopyFamilyFrom(*this, new_parent);
  t->size = size;
  t->grid_side_ = grid_side_;
  t->vsize = vsize;
  std::copy(std::begin(level2dzsize), std::end(level2dzsize), t->level2dzsize);
  t->height = height;
  t->normals = normals;
}

bool Terrain::BeginFree() {
  height.clear();
  normals.clear();
  return LeaveScene();
}

bool Terrain::KeepsItsGrid() const {
  return grid_side_ >= 1 && size == static_cast<float>(grid_side_);
}

int64_t Terrain::SampleIndex(int x, int z) const {
  const int s = Side();
  if (!KeepsItsGrid() || x < 0 || z < 0 || x > s || z > s) return -1;
  const int64_t i = static_cast<int64_t>(x) * s + z;
  return i < static_cast<int64_t>(height.size()) ? i : -1;
}

void Terrain::ModifyTerrain(int x, int z, float new_height) {
  const int64_t i = SampleIndex(x, z);
  if (i >= 0 && std::isfinite(new_height)) height[static_cast<size_t>(i)] = new_height;
}

float Terrain::TerrainHeight(int x, int z) const {
  const int64_t i = SampleIndex(x, z);
  return i >= 0 ? height[static_cast<size_t>(i)] : 0.0f;
}

float Terrain::TerrainX(float x, float y, float z) const {
  TFormPoint(x, y, z, nullptr, this);
  return tformed_x;
}

float Terrain::TerrainZ(float x, float y, float z) const {
  TFormPoint(x, y, z, nullptr, this);
  return tformed_z;
}

float Terrain::TerrainY(float x, float y, float z) const {
  TFormPoint(x, y, z, nullptr, this);
  const float lx = tformed_x, lz = tformed_z;  // API space: z runs -size..0
  const float s = size;
  if (!KeepsItsGrid() || !(lx >= 0 && lx <= s && lz <= 0 && lz >= -s)) return 0.0f;
  return GroundAt(lx, -lz);
}

float Terrain::GroundAt(float x, float z) const {
  // The cell that holds the point, corners cx..cx + 1 and cz..cz + 1; the far edges belong
  // to the last cell.
  const float s = size;
  const float x0 = std::min(std::floor(x), s - 1), z0 = std::min(std::floor(z), s - 1);
  const int cx = static_cast<int>(x0), cz = static_cast<int>(z0);
  const float u = x - x0, w = z - z0;  // 0..1 across the cell
  const float h00 = vsize * TerrainHeight(cx, cz), h10 = vsize * TerrainHeight(cx + 1, cz);
  const float h01 = vsize * TerrainHeight(cx, cz + 1);
  const float h11 = vsize * TerrainHeight(cx + 1, cz + 1);
  // Every diagonal of the finest split joins grid points whose x + z has the parity of
  // size, as the two root triangles' shared corners do.
  if ((cx + cz + Side()) % 2 == 0) {  // the diagonal from (cx, cz) to (cx + 1, cz + 1)
    return u >= w ? h00 + (h10 - h00) * u + (h11 - h10) * w
                  : h00 + (h11 - h01) * u + (h01 - h00) * w;
  }
  return u + w <= 1 ? h00 + (h10 - h00) * u + (h01 - h00) * w
                    : h11 + (h11 - h01) * (u - 1) + (h11 - h10) * (w - 1);
}

void Terrain::UpdateNormals() {
  const int s = Side();
  const size_t side = static_cast<size_t>(s) + 1;
  if (!KeepsItsGrid() || height.size() < side * side || normals.size() < side * side * 3) return;
  const float k = 2 * vsize / size;
  const auto h = [&](int x, int z) { return height[static_cast<size_t>(x) * s + z]; };
  const auto n = [&](int x, int z) { return &normals[(static_cast<size_t>(x) * s + z) * 3]; };
  for (int x = 1; x < s; ++x) {
    for (int z = 1; z < s; ++z) {
      float* v = n(x, z);
      v[0] = h(x - 1, z) - h(x + 1, z);
      v[1] = k;
      v[2] = h(x, z - 1) - h(x, z + 1);
    }
  }
  // The edges point straight up. The far row x = size is drawn too, so it is included.
  for (int i = 0; i <= s; ++i) {
    n(0, i)[1] = k;
    n(i, 0)[1] = k;
    n(i, s - 1)[1] = k;
    n(s - 1, i)[1] = k;
    n(s, i)[1] = k;
  }
}
