/*
 * Tests for the glue layer, which exposes engine members to callers through numeric codes. For
 * each class, one typed accessor per kind (int, float, byte, matrix, string, pointer) takes an
 * object, or a class code for static members, plus a member code. It returns the member's live
 * address, or null for another kind, an unbound code or an object of the wrong class. The tests
 * also cover list sizes, cursor accessors, push-back accessors, copy helpers and the quaternion
 * and matrix commands. Cursor accessors clamp the cursor into the list and then move it on by one.
 * All tests share the engine's global lists and statics, so some tests restore or clear what they
 * change before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "api/flat.h"
#include "api/glue.h"
#include "api/glue_cursor.h"
#include "engine/core/anim/bone.h"
#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/light.h"
#include "engine/core/matrix.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/core/texture.h"
#include "engine/effects/shadow_object.h"
#include "engine/effects/sprite.h"
#include "engine/loading/action.h"
#include "engine/spatial/geosphere.h"
#include "engine/spatial/octree.h"
#include "engine/spatial/pick.h"
#include "engine/spatial/terrain.h"
#include "tests/support/engine_helpers.h"

namespace {

using testsupport::AsMesh;

// Checks that accessor(object, first + i) is the address of members[i], for a run of codes
// that the field list numbers one after another.
template <class Accessor, class Object, class Member>
void ExpectRun(const char* what, Accessor accessor, Object object, int first,
               std::initializer_list<Member*> members) {
  // Codes are matched to members by position, so the members must be listed in code order. For
  // example, first 4 with {&mat, &rotmat} checks that code 4 is mat and code 5 is rotmat.
  int code = first;
  for (Member* member : members) {
    // Both sides are cast to const void*, so one helper can compare whatever pointer type an
    // accessor returns. The message names the run and the failing code.
    EXPECT_EQ(static_cast<const void*>(accessor(object, code)), static_cast<const void*>(member))
        << what << " code " << code;
    ++code;
  }
}

// Each listed code must give null. The caller picks codes of another kind, unbound codes and codes
// outside the class's range.
template <class Accessor, class Object>
void ExpectNone(const char* what, Accessor accessor, Object object,
                std::initializer_list<int> codes) {
  for (int code : codes) EXPECT_EQ(accessor(object, code), nullptr) << what << " code " << code;
}

TEST(GlueFieldsTest, EntityCodesNameTheMembersInDeclarationOrder) {
  Entity* e = api_CreateCube(nullptr);
  Entity* child = api_CreatePivot(e);
  // The child was created under e, so its parent code, 3, must give e itself.
  ExpectRun("parent", fields_Entity_Parent, child, 3, {e});
  ExpectRun("mat", fields_Entity_Matrix, e, 4, {&e->mat, &e->rotmat});
  // old_mat sits at 61, between new_no (60) and dynamic (62), so the codes of one kind need not be
  // contiguous.
  ExpectRun("old_mat", fields_Entity_Matrix, e, 61, {&e->old_mat});
  // Codes 6 to 18 run through position, scale, rotation and then the quaternion, each as its own
  // float.
  ExpectRun("position", fields_Entity_Float, e, 6,
            {&e->px, &e->py, &e->pz, &e->sx, &e->sy, &e->sz, &e->rx, &e->ry, &e->rz, &e->qw, &e->qx,
             &e->qy, &e->qz});
  ExpectRun("brush", fields_Entity_Brush, e, 19, {&e->brush});
  ExpectRun("order", fields_Entity_Int, e, 20, {&e->order});
  ExpectRun("alpha_order", fields_Entity_Float, e, 21, {&e->alpha_order});
  ExpectRun("hide", fields_Entity_Int, e, 22, {&e->hide});
  ExpectRun("cull_radius", fields_Entity_Float, e, 23, {&e->cull_radius});
  ExpectRun("anim", fields_Entity_Int, e, 27, {&e->anim, &e->anim_render, &e->anim_mode});
  ExpectRun("anim_time", fields_Entity_Float, e, 30, {&e->anim_time, &e->anim_speed});
  // Codes 32 to 40. Codes 35 and 36 give the first element of each sequence array's buffer, not
  // the address of the container.
  ExpectRun(
      "anim_seq", fields_Entity_Int, e, 32,
      {&e->anim_seq, &e->anim_trans, &e->anim_dir, e->anim_seqs_first.data(),
       e->anim_seqs_last.data(), &e->no_seqs, &e->anim_update, &e->anim_list, &e->collision_type});
  // Codes 41 to 48: the two radii, then the box's corner and extents.
  ExpectRun("radius", fields_Entity_Float, e, 41,
            {&e->radius_x, &e->radius_y, &e->box_x, &e->box_y, &e->box_z, &e->box_w, &e->box_h,
             &e->box_d});
  ExpectRun("no_collisions", fields_Entity_Int, e, 49, {&e->no_collisions});
  // Codes 51 to 59: the old position and orientation, then the new position. Code 50 between them
  // is unbound.
  ExpectRun("old", fields_Entity_Float, e, 51,
            {&e->old_x, &e->old_y, &e->old_z, &e->old_pitch, &e->old_yaw, &e->old_roll, &e->new_x,
             &e->new_y, &e->new_z});
  ExpectRun("new_no", fields_Entity_Int, e, 60, {&e->new_no});
  ExpectRun("dynamic", fields_Entity_Int, e, 62, {&e->dynamic});
  // Codes 63 to 68. Code 69 picks up right after, with the int pick mode.
  ExpectRun("dynamic_x", fields_Entity_Float, e, 63,
            {&e->dynamic_x, &e->dynamic_y, &e->dynamic_z, &e->dynamic_yaw, &e->dynamic_pitch,
             &e->dynamic_roll});
  ExpectRun("pick_mode", fields_Entity_Int, e, 69, {&e->pick_mode, &e->obscurer});
  // Entity's statics continue the instance numbering at 71. They are read through the class code,
  // not an object.
  ExpectRun("statics", statics_Float, GLUE_ENTITY, 71,
            {&Entity::tformed_x, &Entity::tformed_y, &Entity::tformed_z});
  // Wrong kind, unbound (the lists, the collision records) and unlisted codes.
  ExpectNone("int", fields_Entity_Int, e, {0, 1, 2, 3, 6, 21, 26, 30, 50, 71, 74, -1});
  // The float accessor refuses int codes (20, 22, 60), the unbound 50, the static 71, and 24,
  // which is the name string checked in TextsAndArraysAreTheCurrentStorage.
  ExpectNone("float", fields_Entity_Float, e, {1, 20, 22, 24, 50, 60, 71});
  // Parent (3), float (6) and brush (19) codes are not matrices.
  ExpectNone("matrix", fields_Entity_Matrix, e, {3, 6, 19});
  // Only 24 and 25 are strings. 3 is the parent, 23 a float and 26 a list.
  ExpectNone("string", fields_Entity_String, e, {3, 23, 26});
  // The parent accessor answers code 3 only. Code 4 is the matrix.
  EXPECT_EQ(fields_Entity_Parent(child, 4), nullptr);
  // The brush accessor answers code 19 only.
  EXPECT_EQ(fields_Entity_Brush(e, 20), nullptr);
}

TEST(GlueFieldsTest, MeshSurfaceAndBrushCodes) {
  Entity* mesh = api_CreateCube(nullptr);
  Mesh* m = AsMesh(mesh);
  // Mesh code 1 is the surface count. Codes 2 to 4 are lists and answer only the list accessors,
  // as ListSizes shows.
  ExpectRun("no_surfs", fields_Mesh_Int, mesh, 1, {&m->no_surfs});
  ExpectRun("mat_sp", fields_Mesh_Matrix, mesh, 5, {&m->mat_sp});
  // Two int flags at 7 and 8, then the six bound floats from 9 to 14.
  ExpectRun("reset", fields_Mesh_Int, mesh, 7, {&m->reset_col_tree, &m->reset_bounds});
  ExpectRun("bounds", fields_Mesh_Float, mesh, 9,
            {&m->min_x, &m->min_y, &m->min_z, &m->max_x, &m->max_y, &m->max_z});
  ExpectNone("mesh int", fields_Mesh_Int, mesh, {2, 3, 4, 5, 6, 9});
  // Code 4 gives the address of the bones container itself. The neighbouring list code 3 is not
  // it.
  EXPECT_EQ(fields_Mesh_Bones(mesh, 4), &m->bones);
  EXPECT_EQ(fields_Mesh_Bones(mesh, 3), nullptr);
  Entity* pivot = api_CreatePivot(nullptr);
  // The mesh accessors check the entity's class, so a pivot gets null even for a valid mesh code.
  EXPECT_EQ(fields_Mesh_Int(pivot, 1), nullptr);  // not a mesh

  // Surfaces are numbered from 1 in api_GetSurface.
  Surface* s = api_GetSurface(mesh, 1);
  ExpectRun("counts", fields_Surface_Int, s, 1, {&s->no_verts, &s->no_tris});
  // Codes 3 to 7 give the current buffer of each vertex array. TextsAndArraysAreTheCurrentStorage
  // shows the address follows reallocation.
  ExpectRun("arrays", fields_Surface_Float, s, 3,
            {s->vert_coords.data(), s->vert_norm.data(), s->vert_tex_coords0.data(),
             s->vert_tex_coords1.data(), s->vert_col.data()});
  // The triangle indices are reached as shorts, at code 8 only.
  ExpectRun("tris", fields_Surface_Short, s, 8, {s->tris.data()});
  // Codes 9 to 12 are the four bone-number arrays as ints. Codes 13 to 16, checked next, are the
  // matching weight arrays as floats.
  ExpectRun("bones", fields_Surface_Int, s, 9,
            {s->vert_bone1_no.data(), s->vert_bone2_no.data(), s->vert_bone3_no.data(),
             s->vert_bone4_no.data()});
  ExpectRun("weights", fields_Surface_Float, s, 13,
            {s->vert_weight1.data(), s->vert_weight2.data(), s->vert_weight3.data(),
             s->vert_weight4.data()});
  ExpectRun("brush", fields_Surface_Brush, s, 17, {&s->brush});
  // Code 18 gives the object ShaderMat holds, not the address of the smart pointer.
  EXPECT_EQ(fields_Surface_Shader(s, 18), s->ShaderMat.get());
  // Code 19 gives the first element of the VBO id array. Code 20 is the next int.
  ExpectRun("vbo_id", fields_Surface_VboId, s, 19, {&s->vbo_id[0]});
  // Codes 20 to 26. Code 27 is past the end, as the next check confirms.
  ExpectRun("sizes", fields_Surface_Int, s, 20,
            {&s->vert_array_size, &s->tri_array_size, &s->vmin, &s->vmax, &s->vbo_enabled,
             &s->reset_vbo, &s->alpha_enable});
  ExpectNone("surface int", fields_Surface_Int, s, {0, 3, 8, 17, 19, 27});
  ExpectNone("surface float", fields_Surface_Float, s, {1, 8, 9, 17});

  // The brush lives inside the surface, so its members' addresses are checked in place.
  Brush* b = &s->brush;
  ExpectRun("no_texs", fields_Brush_Int, b, 1, {&b->no_texs});
  // Code 2 returns the string's own buffer, so the result stays valid only while the name is
  // unchanged.
  EXPECT_EQ(fields_Brush_Name(b, 2), b->name.c_str());
  ExpectRun("colour", fields_Brush_Float, b, 3,
            {&b->red, &b->green, &b->blue, &b->alpha, &b->shine});
  ExpectRun("blend", fields_Brush_Int, b, 8, {&b->blend, &b->fx});
  // Code 10 gives the first element of the cache_frame array. Code 11 is reached only through
  // fields_Brush_Texture with a slot, as BrushSlotsOutsideZeroToSevenAreNull shows.
  ExpectRun("cache_frame", fields_Brush_CacheFrame, b, 10, {&b->cache_frame[0]});
  ExpectNone("brush int", fields_Brush_Int, b, {2, 3, 10, 11});
  EXPECT_EQ(fields_Brush_Name(b, 1), nullptr);
}

TEST(GlueFieldsTest, CameraLightSpriteBoneKeysAndActionCodes) {
  Entity* camera = api_CreateCamera(nullptr);
  auto* c = dynamic_cast<Camera*>(camera);
  // Camera codes start at 3. Codes 1 and 2 answer no int accessor, as checked below.
  ExpectRun("viewport", fields_Camera_Int, camera, 3, {&c->vx, &c->vy, &c->vwidth, &c->vheight});
  ExpectRun("cls", fields_Camera_Float, camera, 7, {&c->cls_r, &c->cls_g, &c->cls_b});
  // Code 10 and 11 are the clear flags, read as bytes.
  ExpectRun("cls mode", fields_Camera_Byte, camera, 10, {&c->cls_color, &c->cls_zbuffer});
  ExpectRun("range", fields_Camera_Float, camera, 12, {&c->range_near, &c->range_far, &c->zoom});
  ExpectRun("modes", fields_Camera_Int, camera, 15, {&c->proj_mode, &c->fog_mode});
  ExpectRun("fog", fields_Camera_Float, camera, 17,
            {&c->fog_r, &c->fog_g, &c->fog_b, &c->fog_range_near, &c->fog_range_far});
  ExpectRun("project_enabled", fields_Camera_Int, camera, 22, {&c->project_enabled});
  // Codes 23 and 24 give the first float of each stored matrix.
  ExpectRun("matrices", fields_Camera_Float, camera, 23, {&c->mod_mat[0], &c->proj_mat[0]});
  // Codes 26 to 28 are taken by the projected statics below. That is why the frustum starts at 29,
  // and why the float accessor refuses 26 and 28.
  ExpectRun("Viewport", fields_Camera_Int, camera, 25, {&c->Viewport[0]});
  ExpectRun("frustum", fields_Camera_Float, camera, 29, {&c->frustum[0][0]});
  ExpectRun("projected", statics_Float, GLUE_CAMERA, 26,
            {&Camera::projected_x, &Camera::projected_y, &Camera::projected_z});
  ExpectNone("camera int", fields_Camera_Int, camera, {1, 2, 7, 10, 26});
  ExpectNone("camera float", fields_Camera_Float, camera, {3, 10, 15, 26, 28});

  Entity* light = api_CreateLight(2, nullptr);
  auto* l = dynamic_cast<Light*>(light);
  // Light codes 6 and 7 are bytes and 8 to 13 are floats. The light statics take codes 1 to 4, and
  // list code 5 follows them.
  ExpectRun("light bytes", fields_Light_Byte, light, 6, {&l->cast_shadow, &l->light_type});
  ExpectRun("light floats", fields_Light_Float, light, 8,
            {&l->Range, &l->red, &l->green, &l->blue, &l->inner_ang, &l->outer_ang});
  ExpectRun("light statics", statics_Int, GLUE_LIGHT, 1,
            {&Light::light_no, &Light::no_lights, &Light::max_lights, &Light::gl_light[0]});
  // A camera is not a light, so even a bound light code gives null.
  EXPECT_EQ(fields_Light_Byte(camera, 6), nullptr);

  auto* sprite = dynamic_cast<Sprite*>(api_CreateSprite(nullptr));
  // The sprite accessors take an Entity*, hence the casts back from Sprite*.
  ExpectRun(
      "sprite", fields_Sprite_Float, static_cast<Entity*>(sprite), 1,
      {&sprite->angle, &sprite->scale_x, &sprite->scale_y, &sprite->handle_x, &sprite->handle_y});
  ExpectRun("sprite modes", fields_Sprite_Int, static_cast<Entity*>(sprite), 6,
            {&sprite->view_mode, &sprite->render_mode});
  EXPECT_EQ(fields_Sprite_Float(camera, 1), nullptr);

  Entity* mesh = api_CreateCube(nullptr);
  auto* bone = dynamic_cast<Bone*>(api_CreateBone(mesh, mesh));
  // Codes 1 to 13 hold the bone's rest values in the same order as the entity's position run 6 to
  // 18.
  ExpectRun(
      "rest", fields_Bone_Float, static_cast<Entity*>(bone), 1,
      {&bone->n_px, &bone->n_py, &bone->n_pz, &bone->n_sx, &bone->n_sy, &bone->n_sz, &bone->n_rx,
       &bone->n_ry, &bone->n_rz, &bone->n_qw, &bone->n_qx, &bone->n_qy, &bone->n_qz});
  // Code 14 gives the keys object held by the bone, which the AnimationKeys checks below walk
  // into.
  ExpectRun("keys", fields_Bone_Keys, static_cast<Entity*>(bone), 14, {bone->keys.get()});
  ExpectRun("bone matrices", fields_Bone_Matrix, static_cast<Entity*>(bone), 15,
            {&bone->mat2, &bone->inv_mat, &bone->tform_mat});
  // Codes 18 to 24 follow the three matrices at 15 to 17.
  ExpectRun("k", fields_Bone_Float, static_cast<Entity*>(bone), 18,
            {&bone->kx, &bone->ky, &bone->kz, &bone->kqw, &bone->kqx, &bone->kqy, &bone->kqz});
  // 14 and 15 are the keys and a matrix, not floats, and 25 is past the end.
  ExpectNone("bone float", fields_Bone_Float, static_cast<Entity*>(bone), {0, 14, 15, 25});

  AnimationKeys* k = bone->keys.get();
  // Code 1 is the frame count and code 2 the first element of the flags array.
  ExpectRun("frames", fields_AnimationKeys_Int, k, 1, {&k->frames, k->flags.data()});
  // Codes 3 to 12 give the buffer of each per-key array: position, scale, then quaternion.
  ExpectRun("key arrays", fields_AnimationKeys_Float, k, 3,
            {k->px.data(), k->py.data(), k->pz.data(), k->sx.data(), k->sy.data(), k->sz.data(),
             k->qw.data(), k->qx.data(), k->qy.data(), k->qz.data()});
  // A matrix exposes only its grid, as one float pointer at code 1.
  ExpectRun("grid", fields_Matrix_Float, &bone->mat2, 1, {&bone->mat2.grid[0][0]});
  EXPECT_EQ(fields_Matrix_Float(&bone->mat2, 2), nullptr);

  Action* a = api_ActionMoveBy(mesh, 1, 0, 0, 1);
  // Action's bound int starts at code 2. Code 1 gives null.
  ExpectRun("act", fields_Action_Int, a, 2, {&a->act});
  EXPECT_EQ(fields_Action_Int(a, 1), nullptr);
  api_FreeAction(a);
  Action::Update();
}

// Every kind of the family has the terrain's members; its samples are the current storage.
TEST(GlueFieldsTest, TerrainCodes) {
  Entity* camera = api_CreateCamera(nullptr);
  // Terrain, geosphere and octree all cast to Terrain and share its codes.
  for (Entity* e : {api_CreateTerrain(8, nullptr), api_CreateGeosphere(16, nullptr),
                    api_CreateOcTree(1, 1, 1, nullptr)}) {
    ASSERT_NE(e, nullptr);
    auto* t = dynamic_cast<Terrain*>(e);
    const char* cls = e->class_name.c_str();
    // Codes 4 to 7: the two sizes, the first level entry, and the current height buffer.
    ExpectRun(cls, fields_Terrain_Float, e, 4,
              {&t->size, &t->vsize, &t->level2dzsize[0], t->height.data()});
    ExpectNone(cls, fields_Terrain_Float, e, {0, 1, 2, 3, 8, 9, 10, 11});
    // Code 9 reads the eyepoint reference, which is empty until something sets it.
    EXPECT_EQ(fields_Terrain_Camera(e, 9), nullptr) << cls;  // not drawn yet
    // Set directly, as drawing would, so that code 9 can be seen returning the camera.
    t->eyepoint = EntityRef(camera);
    EXPECT_EQ(fields_Terrain_Camera(e, 9), camera) << cls;
    // Code 10 is the shader slot, so the camera accessor refuses it even with an eyepoint set.
    EXPECT_EQ(fields_Terrain_Camera(e, 10), nullptr) << cls;
    // Code 10 with a shader set: FlatEntriesGlTest.ShadeEntityReachesWhatEachKindDraws.
    EXPECT_EQ(fields_Terrain_Shader(e, 10), nullptr) << cls;
    // The shader accessor answers code 10 only. With no shader set, both 9 and 10 give null.
    EXPECT_EQ(fields_Terrain_Shader(e, 9), nullptr) << cls;
  }
  // The only terrain static is triangleindex at code 2.
  ExpectRun("triangleindex", statics_Int, GLUE_TERRAIN, 2, {&Terrain::triangleindex});
  ExpectNone("terrain statics", statics_Int, GLUE_TERRAIN, {0, 1, 3, 4, 5});
  ExpectNone("terrain statics", statics_Float, GLUE_TERRAIN, {2, 4, 5, 6});
  // Float codes are checked against the class, so a camera gets null.
  ExpectNone("not a terrain", fields_Terrain_Float, camera, {4, 5, 6, 7});
  EXPECT_EQ(fields_Terrain_Camera(camera, 9), nullptr);
  // A null entity gives null rather than being dereferenced.
  EXPECT_EQ(fields_Terrain_Shader(nullptr, 10), nullptr);
  // The camera a terrain names is null once it is freed.
  Entity* terrain = Terrain::terrain_list.front();
  // The eyepoint is an EntityRef, so freeing the camera must leave it reading null rather than a
  // stale address.
  api_FreeEntity(camera);
  EXPECT_EQ(fields_Terrain_Camera(terrain, 9), nullptr);
}

TEST(GlueFieldsTest, TerrainSamplesAreTheCurrentStorage) {
  Entity* e = api_CreateTerrain(8, nullptr);
  // Code 7 is the height buffer of an 8 by 8 terrain. Writing element 3 * 8 + 4 = 28 must show up
  // as the height at (3, 4).
  float* samples = fields_Terrain_Float(e, 7);
  samples[3 * 8 + 4] = 0.5f;
  EXPECT_EQ(api_TerrainHeight(e, 3, 4), 0.5f);
  *fields_Terrain_Float(e, 5) = 10;  // vsize
  // Normals are rebuilt from the vsize written through code 5. The y of vertex (2, 2), at element
  // (2 * 8 + 2) * 3 + 1 = 55, must then be 2 * 10 / 8 = 2.5.
  glue_TTerrain_UpdateNormals(e);
  EXPECT_FLOAT_EQ(dynamic_cast<Terrain*>(e)->normals[(2 * 8 + 2) * 3 + 1], 2 * 10.0f / 8);
}

TEST(GlueFieldsTest, StaticCodes) {
  // The Global statics are numbered 1 to 20. Codes 1 to 5 are ints, 6 to 8 floats, 10 to 12 ints,
  // 13 a float, 14 an int, 15 the root entity and 17 to 20 ints.
  ExpectRun("graphics", statics_Int, GLUE_GLOBAL, 1,
            {&Global::width, &Global::height, &Global::Mode, &Global::depth, &Global::rate});
  ExpectRun("ambient", statics_Float, GLUE_GLOBAL, 6,
            {&Global::ambient_red, &Global::ambient_green, &Global::ambient_blue});
  ExpectRun("vbo", statics_Int, GLUE_GLOBAL, 10,
            {&Global::vbo_enabled, &Global::vbo_min_tris, &Global::Shadows_enabled});
  ExpectRun("anim_speed", statics_Float, GLUE_GLOBAL, 13, {&Global::anim_speed});
  ExpectRun("fog", statics_Int, GLUE_GLOBAL, 14, {&Global::fog_enabled});
  ExpectRun("cache", statics_Int, GLUE_GLOBAL, 17,
            {&Global::alpha_enable, &Global::blend_mode, &Global::fx1, &Global::fx2});
  // ambient_shader (9) and camera_in_use (16) have no binding.
  ExpectNone("global int", statics_Int, GLUE_GLOBAL, {0, 6, 9, 13, 15, 16, 21});
  ExpectNone("global float", statics_Float, GLUE_GLOBAL, {1, 9, 14, 16});
  // Camera has no int statics. Its code 26 is a float static.
  ExpectNone("other class", statics_Int, GLUE_CAMERA, {1, 26});
  // The ShadowObject statics start at 9. Codes 1 and 2 are lists, and 3 to 8 answer none of the
  // static kinds.
  ExpectRun("volume length", statics_Float, GLUE_SHADOW_OBJECT, 9, {&ShadowObject::VolumeLength});
  ExpectRun("top caps", statics_Byte, GLUE_SHADOW_OBJECT, 10, {&ShadowObject::top_caps});
  ExpectRun("parallel", statics_Int, GLUE_SHADOW_OBJECT, 11, {&ShadowObject::parallel});
  ExpectRun("light", statics_Float, GLUE_SHADOW_OBJECT, 12,
            {&ShadowObject::light_x, &ShadowObject::light_y, &ShadowObject::light_z});
  ExpectRun("base value", statics_Int, GLUE_SHADOW_OBJECT, 15, {&ShadowObject::midStencilVal});
  ExpectRun("shadow colour", statics_Float, GLUE_SHADOW_OBJECT, 16,
            {&ShadowObject::ShadowRed, &ShadowObject::ShadowGreen, &ShadowObject::ShadowBlue,
             &ShadowObject::ShadowAlpha});
  ExpectNone("shadow int", statics_Int, GLUE_SHADOW_OBJECT, {1, 8, 9, 10, 12, 16, 20});
  ExpectNone("shadow float", statics_Float, GLUE_SHADOW_OBJECT, {1, 8, 10, 11, 15, 20});
  ExpectNone("shadow byte", statics_Byte, GLUE_SHADOW_OBJECT, {1, 6, 7, 8, 9, 11});
  ExpectNone("byte of another class", statics_Byte, GLUE_GLOBAL, {10, 12});
  ExpectNone("byte of another class", statics_Byte, GLUE_CAMERA, {10, 11});
  // The root entity is bound only as Global's code 15.
  EXPECT_EQ(statics_RootEntity(GLUE_GLOBAL, 15), Global::root_ent);
  EXPECT_EQ(statics_RootEntity(GLUE_GLOBAL, 16), nullptr);
  EXPECT_EQ(statics_RootEntity(GLUE_ENTITY, 15), nullptr);
}

// A pivot picked as a sphere of radius 1 at (x, 0, 0).
Entity* Ball(float x) {
  // The pick mode of 1 is what the comment above names a sphere, using the radius of 1.
  Entity* ball = api_CreatePivot(nullptr);
  api_PositionEntity(ball, x, 0, 0, 0);
  api_EntityRadius(ball, 1, 0);
  api_EntityPickMode(ball, 1, 0);
  return ball;
}

TEST(GlueFieldsTest, PickStaticCodesFollowTheResultsOfThePicks) {
  // The pick statics are numbered as floats 2 to 8, the entity at 9, the surface at 10 and the
  // triangle at 11.
  ExpectRun("picked", statics_Float, GLUE_PICK, 2,
            {&Pick::picked_x, &Pick::picked_y, &Pick::picked_z, &Pick::picked_nx, &Pick::picked_ny,
             &Pick::picked_nz, &Pick::picked_time});
  ExpectRun("picked_triangle", statics_Int, GLUE_PICK, 11, {&Pick::picked_triangle});
  ExpectNone("pick float", statics_Float, GLUE_PICK, {0, 1, 9, 10, 11, 12});
  ExpectNone("pick int", statics_Int, GLUE_PICK, {1, 2, 8, 9, 10, 12});

  Entity* ball = Ball(5);
  Entity* cube = api_CreateCube(nullptr);
  api_PositionEntity(cube, 0, 5, 0, 0);
  api_EntityPickMode(cube, 2, 0);
  // The line along x from 0 to 20 meets the ball, centred at 5 with radius 1. It misses the cube,
  // which sits at y 5.
  ASSERT_EQ(api_LinePick(0, 0, 0, 20, 0, 0, 0), ball);
  EXPECT_EQ(statics_PickedEntity(GLUE_PICK, 9), ball);
  // The ball is a pivot, so the pick records no surface.
  EXPECT_EQ(statics_PickedSurface(GLUE_PICK, 10), nullptr);  // not a mesh
  // This line runs along z at y 5 and crosses the cube at (0, 5, 0). The cube is picked with mode
  // 2, so its first surface is recorded.
  ASSERT_EQ(api_LinePick(0, 5, -10, 0, 0, 20, 0), cube);
  EXPECT_EQ(statics_PickedEntity(GLUE_PICK, 9), cube);
  EXPECT_EQ(statics_PickedSurface(GLUE_PICK, 10), api_GetSurface(cube, 1));
  // Other pairs, then the statics once the entity is freed.
  EXPECT_EQ(statics_PickedEntity(GLUE_PICK, 10), nullptr);
  // Each picked static answers only its own class code and code.
  EXPECT_EQ(statics_PickedEntity(GLUE_ENTITY, 9), nullptr);
  EXPECT_EQ(statics_PickedSurface(GLUE_PICK, 9), nullptr);
  EXPECT_EQ(statics_PickedSurface(GLUE_GLOBAL, 10), nullptr);
  // Freeing the picked entity must clear both statics, since the surface belonged to it.
  api_FreeEntity(cube);
  EXPECT_EQ(statics_PickedEntity(GLUE_PICK, 9), nullptr);
  EXPECT_EQ(statics_PickedSurface(GLUE_PICK, 10), nullptr);
}

TEST(GlueFieldsTest, AWriteThroughAStaticIsWhatTheEngineReads) {
  // The width is saved first because statics outlive the test. It is restored at the end.
  const int width = Global::width;
  *statics_Int(GLUE_GLOBAL, 1) = 321;
  auto* camera = dynamic_cast<Camera*>(api_CreateCamera(nullptr));
  EXPECT_EQ(camera->vwidth, 321);
  Global::width = width;
}

TEST(GlueFieldsTest, ListSizes) {
  Entity* mesh = api_CreateCube(nullptr);
  api_CreateCamera(nullptr);
  api_CreateGeosphere(16, nullptr);
  // Joining the animate list gives Entity's list 26 its one member, and the pick mode puts the
  // mesh in the pick list.
  mesh->JoinAnimateList();
  api_EntityPickMode(mesh, 2, 0);
  struct {
    int class_code, list_code, want;
  } const cases[] = {
      {GLUE_ENTITY, 1, 3},        {GLUE_ENTITY, 26, 1},       {GLUE_CAMERA, 1, 1},
      {GLUE_TERRAIN, 1, 1},       {GLUE_TERRAIN, 2, 0},       {GLUE_LIGHT, 5, 0},
      {GLUE_TEXTURE, 2, 0},       {GLUE_ACTION, 1, 0},        {GLUE_PICK, 1, 1},
      {GLUE_PICK, 2, 0},          {GLUE_ENTITY, 2, 0},        {GLUE_GLOBAL, 1, 0},
      {GLUE_SHADOW_OBJECT, 1, 0}, {GLUE_SHADOW_OBJECT, 2, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(statics_ListSize(c.class_code, c.list_code), c.want)
        << c.class_code << ", " << c.list_code;
  }
  // A cube has one surface, in list 2. Lists 3 and 4 are empty, and code 5 is a matrix, so it
  // counts as 0.
  EXPECT_EQ(fields_Mesh_ListSize(mesh, 2), 1);
  EXPECT_EQ(fields_Mesh_ListSize(mesh, 3), 0);
  EXPECT_EQ(fields_Mesh_ListSize(mesh, 4), 0);
  EXPECT_EQ(fields_Mesh_ListSize(mesh, 5), 0);
  // The mesh has no children. Code 3, the parent, is not a list.
  EXPECT_EQ(fields_Entity_ChildCount(mesh, 2), 0);
  EXPECT_EQ(fields_Entity_ChildCount(mesh, 3), 0);
}

// One engine list as the cursor accessors see it: n elements made, and the item accessor.
struct CursorList {
  // Labels the failure messages.
  const char* name;
  // Builds n elements and returns them in the order the list must give them.
  std::function<std::vector<const void*>(int n)> make;
  // Reads the element at *cursor and moves the cursor.
  std::function<const void*(int32_t* cursor)> item;
  // Calls the same accessor with a code that is not this list. It must give null and leave the
  // cursor alone.
  std::function<const void*(int32_t* cursor)> foreign;  // the same accessor, another code
};

// Set by the bones entry's make, and read by its item and foreign lambdas, so make must run before
// either of them.
Entity* g_holder = nullptr;  // the mesh whose bones the bone list walks

// Shadows outlive the world clear (their casters' freeing drops them at the next pass).
void FreeShadows() {
  while (!ShadowObject::shadow_list.empty()) api_FreeShadow(ShadowObject::shadow_list.front());
  // Shadows are switched off again so later cases and tests start with them off.
  Global::Shadows_enabled = 0;
}

const CursorList kCursorLists[] = {
    {"entity_list",
     [](int n) {
       std::vector<const void*> made;
       for (int i = 0; i < n; ++i) made.push_back(api_CreatePivot(nullptr));
       return made;
     },
     [](int32_t* c) -> const void* { return statics_ListItem_Entity(GLUE_ENTITY, 1, c); },
     [](int32_t* c) -> const void* { return statics_ListItem_Entity(GLUE_CAMERA, 1, c); }},
    {"pick list",
     [](int n) {
       std::vector<const void*> made;
       // An extra pivot with no pick mode sits in the entity list only. The pick list must then
       // hold just the balls.
       api_CreatePivot(nullptr);  // in the entity list only
       for (int i = 0; i < n; ++i) made.push_back(Ball(static_cast<float>(i)));
       return made;
     },
     [](int32_t* c) -> const void* { return statics_ListItem_Entity(GLUE_PICK, 1, c); },
     [](int32_t* c) -> const void* { return statics_ListItem_Entity(GLUE_PICK, 2, c); }},
    {"light_list",
     [](int n) {
       std::vector<const void*> made;
       for (int i = 0; i < n; ++i) made.push_back(api_CreateLight(1, nullptr));
       return made;
     },
     [](int32_t* c) -> const void* { return statics_ListItem_Light(GLUE_LIGHT, 5, c); },
     [](int32_t* c) -> const void* { return statics_ListItem_Light(GLUE_LIGHT, 4, c); }},
    {"bones",
     [](int n) {
       // A new holder each case, since the world is cleared after each case.
       g_holder = api_CreateMesh(nullptr);
       std::vector<const void*> made;
       for (int i = 0; i < n; ++i) made.push_back(api_CreateBone(g_holder, g_holder));
       return made;
     },
     [](int32_t* c) -> const void* { return fields_Mesh_BoneItem(g_holder, 4, c); },
     [](int32_t* c) -> const void* { return fields_Mesh_BoneItem(g_holder, 3, c); }},
    {"terrain_list",
     [](int n) {
       // Every kind of the family, in creation order.
       std::vector<const void*> made;
       for (int i = 0; i < n; ++i) {
         // The kinds cycle in order, so three elements give one of each.
         switch (i % 3) {
           case 0: made.push_back(api_CreateTerrain(4, nullptr)); break;
           case 1: made.push_back(api_CreateGeosphere(8, nullptr)); break;
           default: made.push_back(api_CreateOcTree(1, 1, 1, nullptr)); break;
         }
       }
       return made;
     },
     [](int32_t* c) -> const void* { return statics_ListItem_Terrain(GLUE_TERRAIN, 1, c); },
     [](int32_t* c) -> const void* { return statics_ListItem_Terrain(GLUE_ENTITY, 1, c); }},
    {"shadow_list",
     [](int n) {
       // Shadows left from the previous case would otherwise still be listed ahead of the new
       // ones.
       FreeShadows();
       Global::Shadows_enabled = 1;  // started: no context is asked for its stencil depth
       std::vector<const void*> made;
       // Each shadow is cast by a new cube.
       for (int i = 0; i < n; ++i) made.push_back(api_CreateShadow(api_CreateCube(nullptr), 0));
       return made;
     },
     [](int32_t* c) -> const void* {
       return statics_ListItem_ShadowObject(GLUE_SHADOW_OBJECT, 1, c);
     },
     [](int32_t* c) -> const void* {
       return statics_ListItem_ShadowObject(GLUE_SHADOW_OBJECT, 2, c);
     }},
};

TEST(GlueFieldsTest, CursorsAreClampedToTheListAndMoveOn) {
  struct {
    // The cases show the rule. The cursor is clamped to the list to pick an element, then set to
    // its old value plus one. For example, 3 elements with cursor 5 give element 2 and cursor 6.
    // Cursor -2 gives element 0 and cursor -1. An empty list gives null but still moves the cursor
    // on. A foreign code gives null and leaves the cursor at 1.
    int elements, cursor, want_index, cursor_after;  // want_index -1: null
    bool foreign;
  } const cases[] = {
      {3, 5, 2, 6, false},  {3, 0, 0, 1, false},    {3, 1, 1, 2, false}, {3, -2, 0, -1, false},
      {0, 0, -1, 1, false}, {0, -3, -1, -2, false}, {3, 1, -1, 1, true},
  };
  for (const CursorList& list : kCursorLists) {
    for (const auto& c : cases) {
      // Each case builds its own elements, and the world is cleared after it, so every case starts
      // from empty lists.
      const std::vector<const void*> made = list.make(c.elements);
      int32_t cursor = c.cursor;
      const void* got = c.foreign ? list.foreign(&cursor) : list.item(&cursor);
      EXPECT_EQ(got, c.want_index < 0 ? nullptr : made[c.want_index])
          << list.name << " cursor " << c.cursor << " of " << c.elements;
      EXPECT_EQ(cursor, c.cursor_after) << list.name << " cursor " << c.cursor;
      api_ClearWorld(1, 0, 0);
    }
  }
  // Clearing the world does not drop shadows, so they are freed here.
  FreeShadows();
  // A null cursor pointer gives null.
  EXPECT_EQ(statics_ListItem_Entity(GLUE_ENTITY, 1, nullptr), nullptr);
}

TEST(GlueFieldsTest, TheOtherListAccessorsWalkTheirLists) {
  Entity* mesh = api_CreateCube(nullptr);
  Entity* child = api_CreatePivot(mesh);
  Entity* camera = api_CreateCamera(nullptr);
  Action* action = api_ActionMoveBy(mesh, 1, 0, 0, 1);
  int32_t cursor = 0;
  // Code 2 is the children list. Its only element is the child.
  EXPECT_EQ(fields_Entity_ChildItem(mesh, 2, &cursor), child);
  cursor = 7;
  // Cursor 7 is clamped to the mesh's one surface and then moves on to 8.
  EXPECT_EQ(fields_Mesh_SurfaceItem(mesh, 2, &cursor), api_GetSurface(mesh, 1));
  EXPECT_EQ(cursor, 8);
  // Code 3 is a real but empty list here, so the cursor still moves on, to 9.
  EXPECT_EQ(fields_Mesh_SurfaceItem(mesh, 3, &cursor), nullptr);  // no partners
  EXPECT_EQ(cursor, 9);
  cursor = 0;
  EXPECT_EQ(statics_ListItem_Camera(GLUE_CAMERA, 1, &cursor), camera);
  cursor = 0;
  EXPECT_EQ(statics_ListItem_Action(GLUE_ACTION, 1, &cursor), action);
  cursor = 0;
  // The texture list is empty, yet the cursor moves from 0 to 1.
  EXPECT_EQ(statics_ListItem_Texture(GLUE_TEXTURE, 2, &cursor), nullptr);
  EXPECT_EQ(cursor, 1);
  // Action's code 2 is not a list, so the cursor stays at 1.
  EXPECT_EQ(statics_ListItem_Action(GLUE_ACTION, 2, &cursor), nullptr);
  EXPECT_EQ(cursor, 1);
  api_FreeAction(action);
  Action::Update();
}

// Every place of a list, reached from either end and from the place before: the textures'
// list holds shared textures, the engine's own lists are linked lists of plain pointers.
TEST(GlueFieldsTest, CursorsReachEveryPlaceOfALinkedList) {
  int values[5] = {};
  Texture* textures[5] = {};
  TextureList shared;
  EngineList<int*> engine;
  for (int i = 0; i < 5; ++i) {
    textures[i] = Texture::CreateTexture(1, 1);
    // shared_from_this needs the texture to be owned by a shared_ptr already, so the textures must
    // come from CreateTexture.
    shared.push_back(textures[i]->shared_from_this());
    engine.push_back(&values[i]);
  }
  for (int step : {1, -1}) {
    // Cursors from -2 to 6 are walked up and then down. Each fetch follows a neighbouring place,
    // so the answer must not depend on where the previous fetch stood. Out-of-range cursors clamp
    // to 0 or 4.
    for (int at = step > 0 ? -2 : 6; at >= -2 && at <= 6; at += step) {
      int32_t cursor = at;
      EXPECT_EQ(glue::CursorItem(shared, &cursor), textures[std::clamp(at, 0, 4)])
          << "cursor " << at;
      cursor = at;
      EXPECT_EQ(glue::CursorItem(engine, &cursor), &values[std::clamp(at, 0, 4)])
          << "cursor " << at;
      EXPECT_EQ(cursor, at + 1);
    }
  }
  // The test's shared references are dropped before each texture is freed.
  shared.clear();
  for (Texture* t : textures) t->FreeTexture();
}

// A cursor walk over children that change between fetches: each fetch gives the element at
// the cursor in the list as it is then. The changes fall in the middle of the list.
TEST(GlueFieldsTest, AChildCursorReadsTheListAsItIsAtEachFetch) {
  Entity* parent = api_CreatePivot(nullptr);
  Entity* c[9];
  for (Entity*& child : c) child = api_CreatePivot(parent);
  int32_t cursor = 3;
  // Cursor 3 gives c3 and moves to 4, so the next fetch gives c4 and leaves 5.
  EXPECT_EQ(fields_Entity_ChildItem(parent, 2, &cursor), c[3]);
  EXPECT_EQ(fields_Entity_ChildItem(parent, 2, &cursor), c[4]);
  api_FreeEntity(c[4]);  // the element just given: c0 c1 c2 c3 c5 c6 c7 c8
  cursor = 4;
  // With c4 gone, place 4 holds c5. The cursor moves to 5.
  EXPECT_EQ(fields_Entity_ChildItem(parent, 2, &cursor), c[5]);
  api_FreeEntity(c[0]);  // one before it: c1 c2 c3 c5 c6 c7 c8
  // With c0 also gone, place 5 holds c7, because the list is read as it is now.
  EXPECT_EQ(fields_Entity_ChildItem(parent, 2, &cursor), c[7]);
  cursor = 3;
  EXPECT_EQ(fields_Entity_ChildItem(parent, 2, &cursor), c[5]);
  Entity* appended = api_CreatePivot(parent);  // c1 c2 c3 c5 c6 c7 c8 appended
  // After the append, place 4 is c6.
  EXPECT_EQ(fields_Entity_ChildItem(parent, 2, &cursor), c[6]);
  cursor = 7;
  EXPECT_EQ(fields_Entity_ChildItem(parent, 2, &cursor), appended);
  // Cursor 8 is past the seven-element end, so it clamps to place 7, the appended pivot, and
  // leaves 9.
  EXPECT_EQ(fields_Entity_ChildItem(parent, 2, &cursor), appended) << "past the end";
  EXPECT_EQ(cursor, 9);
  api_ClearWorld(1, 0, 0);
}

// The texture list's cursor, walked by the next place, the same and the one before, while
// textures are listed and freed between the fetches (the one just given, one before it, one
// listed twice): each fetch gives the texture at the cursor in the list as it is then.
TEST(GlueFieldsTest, ATextureCursorReadsTheListAsItIsAtEachFetch) {
  // Each texture is put on the global texture list by hand. The model vector mirrors that list in
  // order.
  const auto listed = [] {
    Texture* t = Texture::CreateTexture(1, 1);
    Texture::tex_list.push_back(t->shared_from_this());
    return t;
  };
  std::vector<Texture*> model;
  for (int i = 0; i < 12; ++i) model.push_back(listed());
  // Every fetch must move the cursor exactly one past where it started.
  const auto fetch = [](int32_t at) {
    int32_t cursor = at;
    Texture* got = statics_ListItem_Texture(GLUE_TEXTURE, 2, &cursor);
    EXPECT_EQ(cursor, at + 1);
    return got;
  };
  const auto expect_every_place = [&](const char* what) {
    for (int at = 0; at < static_cast<int>(model.size()); ++at) {
      ASSERT_EQ(fetch(at), model[static_cast<size_t>(at)]) << what << ", place " << at;
    }
    for (int at = static_cast<int>(model.size()) - 1; at >= 0; --at) {
      ASSERT_EQ(fetch(at), model[static_cast<size_t>(at)]) << what << ", place " << at;
    }
  };
  expect_every_place("as listed");
  EXPECT_EQ(fetch(5), model[5]);
  // model keeps pace with each change, so each fetch is checked against the list as it now stands.
  model[5]->FreeTexture();  // the texture just given
  model.erase(model.begin() + 5);
  EXPECT_EQ(fetch(5), model[5]);
  model[2]->FreeTexture();  // one before it
  model.erase(model.begin() + 2);
  EXPECT_EQ(fetch(5), model[5]);
  EXPECT_EQ(fetch(4), model[4]);
  Texture* twice = model[6];
  // The same texture now has two places in the list, and model shows it at both.
  Texture::tex_list.push_back(twice->shared_from_this());  // listed again at the end
  model.push_back(twice);
  model.push_back(listed());
  expect_every_place("one listed twice, one more");
  // The held reference keeps the object alive after FreeTexture has taken it out of both places.
  const std::shared_ptr<Texture> held = twice->shared_from_this();  // as a brush holds it
  twice->FreeTexture();                                             // both of its places
  std::erase(model, twice);
  expect_every_place("the twice-listed one freed");
  EXPECT_FALSE(Texture::tex_list.contains(held.get()));
  // A cursor past the end clamps to the last place.
  EXPECT_EQ(fetch(static_cast<int>(model.size()) + 3), model.back()) << "past the end";
  api_ClearWorld(0, 0, 1);
  // After the texture list is cleared, a fetch gives null.
  EXPECT_EQ(fetch(0), nullptr);
}

TEST(GlueFieldsTest, TheBoneSlotOfAFreedBoneIsNull) {
  Entity* mesh = api_CreateMesh(nullptr);
  Entity* first = api_CreateBone(mesh, mesh);
  Entity* second = api_CreateBone(mesh, mesh);
  api_FreeEntity(first);
  int32_t cursor = 0;
  // Freeing a bone leaves its slot in the list, now null, so the cursor still reaches the second
  // bone at place 1.
  EXPECT_EQ(fields_Mesh_BoneItem(mesh, 4, &cursor), nullptr);
  EXPECT_EQ(fields_Mesh_BoneItem(mesh, 4, &cursor), second);
}

TEST(GlueFieldsTest, TextsAndArraysAreTheCurrentStorage) {
  Entity* e = api_CreatePivot(nullptr);
  api_NameEntity(e, "abc");
  // Code 24 is the name, returned as the string's own buffer.
  const char* name = fields_Entity_String(e, 24);
  EXPECT_STREQ(name, "abc");
  EXPECT_EQ(name, e->name.c_str());
  // Code 25 is the class name.
  EXPECT_STREQ(fields_Entity_String(e, 25), "Pivot");

  Entity* mesh = api_CreateMesh(nullptr);
  Surface* s = api_CreateSurface(mesh, nullptr);
  for (int i = 0; i < 64; ++i) api_AddVertex(s, static_cast<float>(i), 0, 0, 0, 0, 0);
  float* before = fields_Surface_Float(s, 3);
  // The capacity is shrunk to the size, so the next vertex makes the array grow into new storage,
  // which the accessor must follow.
  s->vert_coords.shrink_to_fit();
  api_AddVertex(s, 7, 8, 9, 0, 0, 0);
  float* after = fields_Surface_Float(s, 3);
  EXPECT_EQ(after, s->vert_coords.data());
  EXPECT_NE(after, before);  // the array moved, and the accessor follows it
  // Vertex 64's y is element 64 * 3 + 1 = 193.
  EXPECT_EQ(after[64 * 3 + 1], 8);
}

TEST(GlueFieldsTest, APushedChildMovesAndBothParentsFreeCleanly) {
  Entity* a = api_CreatePivot(nullptr);
  Entity* b = api_CreatePivot(nullptr);
  api_PositionEntity(a, 5, 0, 0, 0);
  api_PositionEntity(b, 0, 10, 0, 0);
  api_RotateEntity(b, 0, 90, 0, 0);
  Entity* child = api_CreateCube(a);
  api_PositionEntity(child, 1, 2, 3, 0);
  // Code 2 pushes child into b's children. Its world place is kept: the local (1, 2, 3) under a at
  // (5, 0, 0) stays at world (6, 2, 3), despite b's turn.
  fields_Entity_ListPushBack(b, 2, child);
  EXPECT_EQ(api_CountChildren(a), 0);
  EXPECT_EQ(api_CountChildren(b), 1);
  EXPECT_EQ(api_GetParent(child), b);
  // Where it was in the world, and no longer carried by its first parent.
  EXPECT_NEAR(api_EntityX(child, 1), 6, 1e-5);
  EXPECT_NEAR(api_EntityY(child, 1), 2, 1e-5);
  EXPECT_NEAR(api_EntityZ(child, 1), 3, 1e-5);
  api_PositionEntity(a, 0, 0, 0, 0);
  // Moving the old parent no longer moves the child.
  EXPECT_NEAR(api_EntityX(child, 1), 6, 1e-5);
  // Refused: the receiver itself, an ancestor of it, a foreign list code.
  Entity* grandchild = api_CreatePivot(child);
  // b is an ancestor of grandchild, so this push would make a loop and is refused.
  fields_Entity_ListPushBack(grandchild, 2, b);
  fields_Entity_ListPushBack(b, 2, b);
  // Code 3 is the parent, not a list, so nothing moves.
  fields_Entity_ListPushBack(a, 3, child);
  EXPECT_EQ(api_GetParent(b), Global::root_ent);
  EXPECT_EQ(api_GetParent(child), b);
  api_FreeEntity(a);
  api_FreeEntity(b);
  // Freeing the two parents frees child and grandchild with them, leaving the entity list empty.
  EXPECT_EQ(Entity::entity_list.size(), 0);
}

TEST(GlueFieldsTest, PushedSurfacesAreTakenOverOnlyWhenFreeStanding) {
  Entity* source = api_CreateCube(nullptr);
  Entity* mesh = api_CreateMesh(nullptr);
  Surface* held = api_GetSurface(source, 1);
  // reset_bounds is cleared first so the check below shows the push set it.
  AsMesh(mesh)->reset_bounds = 0;
  // The surface still belongs to the cube, so the push is refused.
  fields_Mesh_ListPushBack(mesh, 2, held);
  EXPECT_EQ(fields_Mesh_ListSize(mesh, 2), 0);
  Surface* copy = glue_TSurface_Copy(held);
  // Code 5 is not a list, so the copy is left free-standing and can be pushed to code 2 next.
  fields_Mesh_ListPushBack(mesh, 5, copy);  // no such list: still free-standing
  fields_Mesh_ListPushBack(mesh, 2, copy);
  EXPECT_EQ(fields_Mesh_ListSize(mesh, 2), 1);
  EXPECT_EQ(AsMesh(mesh)->reset_bounds, 1);
  EXPECT_EQ(AsMesh(mesh)->no_surfs, 0);  // the caller counts it
  ++AsMesh(mesh)->no_surfs;
  // The cube's copied surface spans 2 units in width once it is counted.
  EXPECT_NEAR(api_MeshWidth(mesh), 2, 1e-5f);
  // Freed with the mesh, at the end of the test.
}

TEST(GlueFieldsTest, ABoneIsListedByOneMeshOnly) {
  Entity* mesh = api_CreateMesh(nullptr);
  Entity* other = api_CreateMesh(nullptr);
  Entity* bone = api_CreateBone(mesh, mesh);
  // The bone belongs to mesh, so another mesh refuses it.
  fields_Mesh_BonePushBack(other, 4, bone);
  EXPECT_EQ(fields_Mesh_ListSize(other, 4), 0);
  fields_Mesh_BonePushBack(mesh, 4, bone);
  // Pushing to its own mesh again lists it twice, giving a count of 2.
  EXPECT_EQ(fields_Mesh_ListSize(mesh, 4), 2);
  api_FreeEntity(bone);  // both slots empty
  int32_t cursor = 1;
  // Freeing the bone empties both of its slots, so place 1 gives null.
  EXPECT_EQ(fields_Mesh_BoneItem(mesh, 4, &cursor), nullptr);
  fields_Mesh_BonePushBack(other, 4, mesh);  // not a bone
  EXPECT_EQ(fields_Mesh_ListSize(other, 4), 0);
}

TEST(GlueFieldsTest, BrushSlotsOutsideZeroToSevenAreNull) {
  Brush* b = api_CreateBrush(255, 255, 255);
  // Only slots 0 to 7 are read. Others give null rather than indexing outside the slots.
  for (int slot : {-1, 8, 100}) EXPECT_EQ(fields_Brush_Texture(b, 11, slot), nullptr) << slot;
  EXPECT_EQ(fields_Brush_Texture(b, 11, 0), nullptr);  // empty slot
  // Code 10 is cache_frame, not the texture code.
  EXPECT_EQ(fields_Brush_Texture(b, 10, 0), nullptr);
  api_FreeBrush(b);
}

TEST(GlueFieldsTest, AnimationKeysCopyIsDeep) {
  Entity* mesh = api_CreateMesh(nullptr);
  auto* bone = dynamic_cast<Bone*>(api_CreateBone(mesh, mesh));
  AnimationKeys* keys = fields_Bone_Keys(bone, 14);
  // Resizing to 3 sets the frame count that the copy's code 1 must repeat.
  keys->Resize(3);
  keys->px[2] = 5;
  keys->flags[2] = KEY_POSITION;
  std::unique_ptr<AnimationKeys> copy(glue_TAnimationKeys_Copy(keys));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(*fields_AnimationKeys_Int(copy.get(), 1), 3);
  // Writes to the copy's arrays must leave the original's values untouched.
  fields_AnimationKeys_Float(copy.get(), 3)[2] = 9;
  fields_AnimationKeys_Int(copy.get(), 2)[2] = 0;
  EXPECT_EQ(keys->px[2], 5);
  EXPECT_EQ(keys->flags[2], KEY_POSITION);
  EXPECT_NE(fields_AnimationKeys_Float(copy.get(), 3), fields_AnimationKeys_Float(keys, 3));
  // A null source copies to null.
  EXPECT_EQ(glue_TAnimationKeys_Copy(nullptr), nullptr);
}

// The commands hand quaternions over as w, x, y, z; the engine's helpers take x, y, z, w.
TEST(GlueMethodsTest, QuaternionCommandsKeepTheirOrder) {
  float w = 0, x = 0, y = 0, z = 0;
  // 120 degrees about x gives w = cos 60 = 0.5 and x = sin 60 ≈ 0.866. The absolute values are
  // compared, so either sign passes.
  glue_QuatFromAxisAngle(120, 1, 0, 0, &w, &x, &y, &z);
  EXPECT_NEAR(std::fabs(w), 0.5f, 1e-5f);
  EXPECT_NEAR(std::fabs(x), 0.8660254f, 1e-5f);
  EXPECT_NEAR(y, 0, 1e-5f);
  EXPECT_NEAR(z, 0, 1e-5f);
  const float qw = 0.5f, qx = 0.5f, qy = -0.5f, qz = 0.5f;
  // The identity, w first, times q must give q back in w, x, y, z order.
  glue_QuatMultiply(1, 0, 0, 0, qw, qx, qy, qz, &w, &x, &y, &z);
  EXPECT_FLOAT_EQ(w, qw);
  EXPECT_FLOAT_EQ(x, qx);
  EXPECT_FLOAT_EQ(y, qy);
  EXPECT_FLOAT_EQ(z, qz);
  // The identity squared would write x = 0. x keeping qx shows that a null output stops the call
  // from writing any of them.
  glue_QuatMultiply(1, 0, 0, 0, 1, 0, 0, 0, nullptr, &x, &y, &z);  // nowhere to put w
  EXPECT_FLOAT_EQ(x, qx);

  Matrix turn, out;
  turn.RotateYaw(90);
  out.SetTranslate(1, 2, 3);
  // Scaling a 90 degree yaw by 0.5 must give a 45 degree yaw in out's 3x3 part. Only that part is
  // compared, since out was preset with a translation.
  glue_MatrixScaleRotation(&out, &turn, 0.5f);
  Matrix half;
  half.RotateYaw(45);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(out.grid[i][j], half.grid[i][j], 1e-5f);
  }
  // A null output matrix must be tolerated.
  glue_MatrixScaleRotation(nullptr, &turn, 0.5f);
}

}  // namespace
