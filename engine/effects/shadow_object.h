// ShadowObject: the stencil shadow of one caster mesh.
//
// Each pass, for every shadow-casting light, the caster's silhouette as seen from the light
// is extruded away from it into a closed volume (held by a mesh the shadow owns, outside the
// scene tree), the volume's faces are counted in the stencil buffer by the depth-fail method,
// and one screen quad darkens the pixels whose count is off the base value.
//
// The shadow names its caster and its volume mesh through EntityRef, and the volume's first
// surface through SurfaceRef: a shadow whose caster, volume mesh or volume surface has gone is
// dropped by the next pass (taken out of shadow_list, its volume and table released). The object
// itself lives on until FreeShadow, so that whoever holds it can still free it; what FreeShadow
// never reached is deleted at exit.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine_list.h"
#include "engine/core/entity_ref.h"
#include "engine/core/surface_ref.h"
#include "engine/core/weak_ref.h"

class Camera;
class Light;
class Mesh;
class ShadowObject;

using ShadowRef = WeakRef<ShadowObject>;

// One caster triangle and its neighbours across its three edges.
struct ShadowTriangle {
  int tri_no = 0;                     // within its surface
  float local_pos[3][3] = {};         // corners 0, 1, 2 in the caster's space (API sense)
  float world_pos[3][3] = {};         // the same in world space, per build
  int lit = 0;                        // faces the light at the last build
  int edge_tri[3] = {-1, -1, -1};     // neighbour across edge 0 (0-1), 1 (1-2), 2 (2-0)
  ShadowTriangle* edge_link[3] = {};  // the records edge_tri names
};

class ShadowObject {
 public:
  using List = EngineList<ShadowObject*>;

  // Fields in the order the field-access glue counts them (statics included).
  EntityRef Parent;                       // the caster mesh
  int cnt_tris = -1;                      // index of the last record
  std::vector<ShadowTriangle> triangles;  // surface order, then triangle order
  EntityRef ShadowMesh;     // the volume's mesh, owned; in entity_list, never in the tree
  SurfaceRef ShadowVolume;  // its first surface
  uint8_t Render = 0;       // the current light's pass draws this volume
  uint8_t Static = 0;       // the volume is built once
  uint8_t VCreated = 0;     // set by every build; cleared, a static shadow builds once more

  static List shadow_list;    // every live shadow, in creation order
  static float VolumeLength;  // extrusion factor of the last volume built
  static uint8_t top_caps;    // non-zero: volumes get a near cap
  static int parallel;        // 0: volumes get a far cap; scales the light by parallel + 1
  static float light_x, light_y, light_z;  // the light being processed (world, API sense)
  static int midStencilVal;                // stencil base value
  static float ShadowRed, ShadowGreen, ShadowBlue, ShadowAlpha;

  // Null for a null mesh.
  static ShadowObject* CreateShadow(Mesh* mesh, int static_flag = 0);
  // Rebuilds the triangle table and the neighbours from the caster.
  void Init();
  // Starts the shadow machinery on first use and links the neighbour records.
  void InitShadow();
  // Takes the table's corners from the caster's posed surfaces.
  void UpdateAnim();
  // Builds the volume for the light at (light_x, light_y, light_z).
  void UpdateCaster();
  // Ends the shadow: out of shadow_list, its volume mesh freed, the object deleted.
  void FreeShadow();
  // Takes the first listed shadow of mesh out of shadow_list; nothing is freed.
  static void RemoveShadowfromMesh(Mesh* mesh);
  // The API's ResetShadow: a static shadow builds its volume once more.
  void ResetShadow() { VCreated = 0; }
  // Holders that may outlive a shadow name it by ShadowRef; the flat interface checks the
  // addresses it is given with ShadowRef::Find.
  static constexpr bool kFoundByAddress = true;
  const uint64_t serial;  // never reused; see ShadowRef
  // True while the shadow is in shadow_list.
  bool Listed() const { return list_pos_ != nullptr; }

  // Reads the stencil depth of the frame buffer drawn into: the base value and the clear value.
  static void ShadowInit();
  // Colour and opacity of shadows, each 0..255.
  static void SetShadowColor(int r, int g, int b, int a);
  // Draws every volume the current light's pass marked, as built.
  static void RenderVolume();
  // One light's stencil count and darkening quad, from the base value of the frame buffer
  // drawn into; without a stencil buffer there it draws nothing (and says so once).
  static void ShadowRenderWorldZFail();
  // The shadow pass of one camera, after it has drawn the scene.
  static void Update(Camera* camera);

  ShadowObject(const ShadowObject&) = delete;
  ShadowObject& operator=(const ShadowObject&) = delete;

 private:
  friend class WeakRef<ShadowObject>;
  ShadowObject();
  explicit ShadowObject(ShadowRef::Registration r);
  ~ShadowObject();

  // The volume as the pass draws it: the triangles of the volume surfaces over shared
  // corners, in GL space.
  struct DrawnVolume {
    std::vector<float> coords;
    std::vector<uint32_t> tris;
  };
  // What the last build depended on; the same again builds the same volume.
  struct BuildInputs {
    bool valid = false;
    float mat[16] = {};
    float light[3] = {};
    float length = 0;
    uint8_t caps = 0;
    int parallel = 0;
    bool Same(const Mesh& caster) const;
    void Take(const Mesh& caster);
  };

  Mesh* Caster() const;
  Mesh* VolumeMesh() const;
  // Whether the pass draws the volume for the light, with VolumeLength set for it.
  bool InReach(const Camera& camera, const Light& light);
  // Takes every shadow whose caster, volume mesh or volume surface went out of shadow_list.
  static void DropOrphans();
  void Drop();
  bool BuildIsCurrent() const;
  void BuildVolume();
  // The marked volumes of every listed shadow, one array for the counting draws.
  static void GatherVolumes();
  static void DrawVolumes();
  // Counts the gathered volumes into the stencil buffer by depth-fail.
  static void CountVolumes();

  // The first record of each surface of the caster, as Init found them.
  std::vector<int> surface_start_;
  // Per record corner (3 per record), the number of its place; places_ in all.
  std::vector<int> corner_place_;
  int places_ = 0;
  DrawnVolume drawn_;
  BuildInputs built_;
  int built_verts_ = 0;  // vertices the last build wrote into the volume surfaces
  List::Pos list_pos_ = nullptr;
  List::Pos all_pos_ = nullptr;  // among every shadow not yet deleted
  const uint32_t ref_slot_;      // this shadow's slot in the live table

  friend struct ShadowsAtExit;
};
