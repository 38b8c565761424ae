// A shadow's life: creation with its volume mesh, the triangle table with its neighbours,
// posed corners, dropping and freeing, and the engine-wide settings.
#include "engine/effects/shadow_object.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/core/codes.h"
#include "engine/core/colour.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/weak_ref_table.h"
#include "engine/effects/shadow_edges.h"
#include "engine/effects/stencil_base.h"

// WeakRef<ShadowObject> is compiled in this unit, next to the private members it is a friend of.
template class WeakRef<ShadowObject>;

ShadowObject::List ShadowObject::shadow_list;
// Defaults: near caps on, far caps on (parallel 0), and a black shadow at half opacity.
float ShadowObject::VolumeLength = 1000;
uint8_t ShadowObject::top_caps = 1;
int ShadowObject::parallel = 0;
float ShadowObject::light_x = 0;
float ShadowObject::light_y = 0;
float ShadowObject::light_z = 0;
int ShadowObject::midStencilVal = 0;
float ShadowObject::ShadowRed = 0;
float ShadowObject::ShadowGreen = 0;
float ShadowObject::ShadowBlue = 0;
float ShadowObject::ShadowAlpha = 0.5f;

namespace {

// Every shadow object not yet deleted, listed or not, so that none outlives the program.
ShadowObject::List& AllShadows() {
  // As a function-local static, the list is built on first use, whatever order the static
  // initialisers run in.
  static ShadowObject::List all;
  return all;
}

// The corner position of vertex v (API sense), or the origin when the surface does not hold
// that vertex.
void VertexPos(const Surface& s, int v, float out[3]) {
  // For example, v = 2 reads floats 6..8 and needs at least 9 of them; a shorter array, a negative
  // v or v past no_verts gives the origin. The z value is negated, turning the stored GL
  // coordinate into the API sense.
  const size_t at = static_cast<size_t>(v) * 3;
  if (v < 0 || v >= s.no_verts || at + 2 >= s.vert_coords.size()) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  out[0] = s.vert_coords[at];
  out[1] = s.vert_coords[at + 1];
  out[2] = -s.vert_coords[at + 2];
}

// Triangles the surface really holds: its count, bounded by its index array.
int TriangleCount(const Surface& s) {
  // A negative no_tris counts as 0, and no_tris 10 over 24 indices gives 8.
  return static_cast<int>(
      std::min<size_t>(static_cast<size_t>(std::max(s.no_tris, 0)), s.tris.size() / 3));
}

// Corners of triangle t from the indices of by_index and the positions of by_place.
void Corners(const Surface& by_index, const Surface& by_place, int t, float out[3][3]) {
  // Init passes the same surface twice; UpdateAnim takes the indices from the base surface and the
  // positions from the posed one.
  for (int k = 0; k < 3; ++k) VertexPos(by_place, by_index.TriangleVertex(t, k), out[k]);
}

}  // namespace

// Shadows nobody freed are deleted when the program ends, after their list was made.
struct ShadowsAtExit {
  // Touching the list here constructs it before this object, so it is destroyed after it and is
  // still alive while the destructor empties it. Each delete removes its own entry, which ends the
  // loop.
  ShadowsAtExit() { AllShadows(); }
  ~ShadowsAtExit() {
    while (!AllShadows().empty()) delete AllShadows().front();
  }
};

namespace {
ShadowsAtExit shadows_at_exit;
}  // namespace

// Registration happens before any member is set, because serial and ref_slot_ are const and come
// from it.
ShadowObject::ShadowObject() : ShadowObject(ShadowRef::Register(this)) {}

ShadowObject::ShadowObject(ShadowRef::Registration r) : serial(r.serial), ref_slot_(r.slot) {}

ShadowObject::~ShadowObject() {
  ShadowRef::Unregister(ref_slot_);
  shadow_list.erase(list_pos_);
  AllShadows().erase(all_pos_);
  if (Mesh* volume = VolumeMesh()) volume->FreeEntity();
}

Mesh* ShadowObject::Caster() const { return static_cast<Mesh*>(Parent.get()); }
Mesh* ShadowObject::VolumeMesh() const { return static_cast<Mesh*>(ShadowMesh.get()); }

// The shadow is listed before Init, so InitShadow can switch the machinery on with this shadow
// already in shadow_list.
ShadowObject* ShadowObject::CreateShadow(Mesh* mesh, int static_flag) {
  if (!mesh) return nullptr;
  auto* s = new ShadowObject();
  s->Parent = EntityRef(mesh);
  s->Static = static_cast<uint8_t>(static_flag);
  // Listed as an entity, but outside the tree, so that no camera walk draws it.
  Mesh* volume = Mesh::CreateDetached();
  volume->JoinEntityList();
  volume->MQ_Update();
  volume->EntityBlend(0);
  volume->EntityAlpha(0.2f);
  volume->EntityColor(255, 0, 0);
  volume->EntityFX(FX_FULL_BRIGHT | FX_NO_CULLING);
  s->ShadowMesh = EntityRef(volume);
  s->ShadowVolume = SurfaceRef(volume->CreateSurface());
  AllShadows().push_back(s, &s->all_pos_);
  shadow_list.push_back(s, &s->list_pos_);
  s->Init();
  return s;
}

void ShadowObject::Init() {
  // When the rebuild ends, cnt_tris is the last index, or -1 when the caster has no triangles.
  cnt_tris = -1;
  triangles.clear();
  surface_start_.clear();
  if (const Mesh* caster = Caster()) {
    for (const Surface* surf : caster->surf_list) {
      // These starts let UpdateAnim find each surface's records again.
      surface_start_.push_back(static_cast<int>(triangles.size()));
      const int count = TriangleCount(*surf);
      for (int t = 0; t < count; ++t) {
        ShadowTriangle& r = triangles.emplace_back();
        r.tri_no = t;
        Corners(*surf, *surf, t, r.local_pos);
      }
    }
  }
  cnt_tris = static_cast<int>(triangles.size()) - 1;
  places_ = NumberPlaces(triangles, corner_place_);
  built_.valid = false;
  // PairShadowEdges needs every edge_tri at -1, which the freshly cleared and re-emplaced records
  // provide.
  PairShadowEdges(triangles);
  InitShadow();
}

void ShadowObject::InitShadow() {
  // The first shadow enables shadows and reads the stencil base through ShadowInit.
  if (Global::Shadows_enabled == 0) {
    Global::Shadows_enabled = 1;
    ShadowInit();
  }
  for (ShadowTriangle& r : triangles) {
    for (int k = 0; k < 3; ++k) {
      const int n = r.edge_tri[k];
      // Links are raw pointers into triangles, so they must be rebuilt whenever the vector is
      // refilled. A -1 or out-of-range neighbour gives null.
      r.edge_link[k] = n >= 0 && n < static_cast<int>(triangles.size()) ? &triangles[n] : nullptr;
    }
  }
}

void ShadowObject::UpdateAnim() {
  const Mesh* caster = Caster();
  if (!caster) return;
  built_.valid = false;
  // Surfaces are walked only as far as the base list, the posed list and the recorded starts all
  // reach.
  const int surfaces = std::min({caster->surf_list.size(), caster->anim_surf_list.size(),
                                 static_cast<int>(surface_start_.size())});
  for (int s = 0; s < surfaces; ++s) {
    const Surface& by_index = *caster->surf_list.at(s);
    const Surface& posed = *caster->anim_surf_list.at(s);
    const size_t end = s + 1 < static_cast<int>(surface_start_.size())
                           ? static_cast<size_t>(surface_start_[s + 1])
                           : triangles.size();
    const int count = TriangleCount(by_index);
    for (size_t i = static_cast<size_t>(surface_start_[s]); i < end; ++i) {
      ShadowTriangle& r = triangles[i];
      // A record whose tri_no is past the surface's current count keeps its old corners.
      if (r.tri_no < count) Corners(by_index, posed, r.tri_no, r.local_pos);
    }
  }
}

// The object stays allocated; with Render cleared and the table emptied, passes skip it until
// FreeShadow.
void ShadowObject::Drop() {
  shadow_list.erase(list_pos_);
  if (Mesh* volume = VolumeMesh()) volume->FreeEntity();
  ShadowMesh.reset();
  ShadowVolume.reset();
  Parent.reset();
  triangles.clear();
  surface_start_.clear();
  corner_place_.clear();
  places_ = 0;
  drawn_ = DrawnVolume();
  built_.valid = false;
  cnt_tris = -1;
  Render = 0;
}

void ShadowObject::DropOrphans() {
  bool dropped = false;
  for (auto it = shadow_list.begin(); it != shadow_list.end();) {
    ShadowObject* s = *it;
    ++it;  // before the entry goes
    // A shadow survives only while its caster, volume mesh and volume surface all remain.
    if (s->Parent && s->ShadowMesh && s->ShadowVolume) continue;
    s->Drop();
    dropped = true;
  }
  // Shadows are switched off only when this call dropped something and emptied the list.
  if (dropped && shadow_list.empty()) Global::Shadows_enabled = 0;
}

void ShadowObject::FreeShadow() {
  Drop();
  if (shadow_list.empty()) Global::Shadows_enabled = 0;
  // After this the caller's pointer is dangling.
  delete this;
}

// Only the first matching shadow is unlisted, and its volume mesh and table stay as they are.
// Returning at once also means the loop never continues after its entry is erased.
void ShadowObject::RemoveShadowfromMesh(Mesh* mesh) {
  if (!mesh) return;
  for (ShadowObject* s : shadow_list) {
    if (s->Parent.get() == mesh) {
      shadow_list.erase(s->list_pos_);
      return;
    }
  }
}

void ShadowObject::ShadowInit() {
  // The cleared stencil value is the base value, so every frame's count starts from midStencilVal.
  midStencilVal = stencil_base::BaseValue(stencil_base::DrawnIntoBits());
  gl_state::ClearStencil(midStencilVal);
}

void ShadowObject::SetShadowColor(int r, int g, int b, int a) {
  ShadowRed = ColourUnit(r);
  ShadowGreen = ColourUnit(g);
  ShadowBlue = ColourUnit(b);
  ShadowAlpha = ColourUnit(a);
}
