/*
 * Exercises Mesh through the engine's own factories: creation and linking, one-based surface
 * lookup, bounds and cull radius, blend detection, deep copies, bones and skinning, failed loads,
 * collapsing, repeating and geometry merging. Tests free whatever they create, so
 * Entity::entity_list and the root's children return to their earlier size for the tests that
 * follow. Bounds are read through MeshWidth, GetBounds or ComputeBounds. A mesh with reset_bounds
 * set recomputes its bounds on the next such read, and surface edits set that flag on the meshes
 * that hold the surface.
 */
#include "engine/core/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/anim/bone.h"
#include "engine/core/global.h"
#include "engine/core/pick_list.h"
#include "engine/core/pivot.h"
#include "engine/core/texture.h"
#include "mesh_test_support.h"

namespace {

using meshtest::BoxMesh;

// The parent is created before `before` is taken, so `before` already counts it.
TEST(Mesh, CreationDefaultsAndLinking) {
  Pivot* parent = Pivot::CreatePivot();
  parent->PositionEntity(1, 2, 3);
  const int before = Entity::entity_list.size();
  Mesh* m = Mesh::CreateMesh(parent);
  EXPECT_EQ(Entity::entity_list.size(), before + 1);
  EXPECT_EQ(m->class_name, "Mesh");
  EXPECT_EQ(m->GetParent(), parent);
  EXPECT_EQ(m->CountSurfaces(), 0);
  // The first bounds read computes the bounds because reset_bounds starts at 1. No collision tree
  // rebuild is pending.
  EXPECT_EQ(m->reset_bounds, 1);
  EXPECT_EQ(m->reset_col_tree, 0);
  EXPECT_FLOAT_EQ(m->EntityX(1), 1);
  EXPECT_FLOAT_EQ(m->EntityZ(1), 3);
  Mesh* top = Mesh::CreateMesh();
  EXPECT_EQ(top->GetParent(), nullptr);  // meshes keep a null parent under the root
  EXPECT_TRUE(Global::root_ent->child_list.contains(top));
  top->FreeEntity();
  parent->FreeEntity();  // frees the mesh below it
  // Freeing the parent also frees its child mesh, and `top` is already gone. That removes the
  // parent counted in `before`, so the list ends at before - 1.
  EXPECT_EQ(Entity::entity_list.size(), before - 1);
}

// GetSurface numbers surfaces from 1 in creation order. Index 0 and any index past the count
// return nullptr.
TEST(Mesh, SurfacesAreCountedAndFoundOneBased) {
  Mesh* m = Mesh::CreateMesh();
  Brush b;
  b.red = 0.5f;
  b.blend_src = 0;
  Surface* s1 = m->CreateSurface();
  Surface* s2 = m->CreateSurface(&b);
  EXPECT_EQ(m->CountSurfaces(), 2);
  EXPECT_EQ(m->GetSurface(1), s1);
  EXPECT_EQ(m->GetSurface(2), s2);
  EXPECT_EQ(m->GetSurface(0), nullptr);
  EXPECT_EQ(m->GetSurface(3), nullptr);
  EXPECT_EQ(s2->brush.red, 0.5f);
  EXPECT_EQ(s2->brush.blend_src, Brush::kGlSrcAlpha);  // a copy without the factor pair
  m->FreeEntity();
}

TEST(Mesh, BoundsAndCullRadius) {
  Mesh* empty = Mesh::CreateMesh();
  // A mesh without surfaces bounds -1e9..1e9 on each axis, giving a width of 2e9. Its cull radius
  // is 1e9 * sqrt(3), about 1.7320508e9.
  EXPECT_FLOAT_EQ(empty->MeshWidth(), 2e9f);
  EXPECT_FLOAT_EQ(empty->cull_radius, 1.7320508e9f);

  Mesh* box = BoxMesh(-1, -2, -3, 1, 2, 3);
  EXPECT_FLOAT_EQ(box->MeshWidth(), 2);
  EXPECT_FLOAT_EQ(box->MeshHeight(), 4);
  EXPECT_FLOAT_EQ(box->MeshDepth(), 6);
  // The radius is sqrt(3) times the largest half-extent, here 3, giving about 5.196, not the true
  // half-diagonal sqrt(1 + 4 + 9).
  EXPECT_NEAR(box->cull_radius, std::sqrt(3.0f) * 3, 1e-5);
  EXPECT_FLOAT_EQ(box->min_z, -3);  // API z

  box->cull_radius = -5;  // set by the application
  box->ComputeBounds();
  // A negative cull radius is left untouched when bounds are recomputed.
  EXPECT_FLOAT_EQ(box->cull_radius, -5);
  empty->FreeEntity();
  box->FreeEntity();
}

// Surfaces that the mesh does not count as its own (an MD2 model's one surface holds every
// frame) give the bounds of a mesh without surfaces, so the mesh is never culled.
TEST(Mesh, AMeshOfUncountedSurfacesBoundsEverything) {
  Mesh* m = BoxMesh(-1, -2, -3, 1, 2, 3);
  m->no_surfs = -1;
  m->reset_bounds = 1;
  EXPECT_FLOAT_EQ(m->MeshWidth(), 2e9f);
  EXPECT_FLOAT_EQ(m->min_y, -1e9f);
  EXPECT_FLOAT_EQ(m->max_z, 1e9f);
  EXPECT_FLOAT_EQ(m->cull_radius, 1.7320508e9f);
  m->cull_radius = -5;  // set by the application
  m->ComputeBounds();
  EXPECT_FLOAT_EQ(m->cull_radius, -5);
  m->FreeEntity();
}

// An empty surface must not leave a negative radius, because recomputation would then keep that
// radius as if the application had set it.
TEST(Mesh, BoundsOfSurfacesWithoutVerticesDoNotLockANegativeRadius) {
  Mesh* m = Mesh::CreateMesh();
  Surface* s = m->CreateSurface();
  m->GetBounds();
  EXPECT_GT(m->cull_radius, 0);
  s->AddVertex(-1, 0, 0);
  s->AddVertex(1, 0, 0);
  // Adding vertices marks the bounds stale. The largest half-extent is now 1, so the radius
  // becomes sqrt(3).
  EXPECT_FLOAT_EQ(m->MeshWidth(), 2);
  EXPECT_NEAR(m->cull_radius, std::sqrt(3.0f), 1e-5);
  m->FreeEntity();
}

TEST(Mesh, AlphaBlendsEverySurfaceAfterTheFirstBlendedOne) {
  struct Case {
    float first_alpha, second_alpha;
    int first_blended, second_blended;
  };
  // Trace of the first case: the first surface's alpha of 0.5 blends it, which forces the opaque
  // second surface to blend too, and Alpha returns 1. In the third case nothing blends.
  const Case cases[] = {{0.5f, 1, 1, 1}, {1, 0.5f, 0, 1}, {1, 1, 0, 0}};
  for (const Case& c : cases) {
    Mesh* m = Mesh::CreateMesh();
    Surface* a = m->CreateSurface();
    Surface* b = m->CreateSurface();
    a->brush.alpha = c.first_alpha;
    b->brush.alpha = c.second_alpha;
    EXPECT_EQ(m->Alpha(), c.second_blended);
    EXPECT_EQ(a->alpha_enable, c.first_blended);
    EXPECT_EQ(b->alpha_enable, c.second_blended);
    m->FreeEntity();
  }
}

// Each setting is applied to the entity brush, not the surface brush: an alpha below 1, blend code
// 2 or 3, or fx bit 32. Each one alone makes the mesh blended and switches on alpha_enable for its
// surface.
TEST(Mesh, AlphaFromEntityBrushBlendCodesAndFx) {
  const std::function<void(Brush&)> settings[] = {
      [](Brush& b) { b.alpha = 0.9f; },
      [](Brush& b) { b.blend = 2; },
      [](Brush& b) { b.blend = 3; },
      [](Brush& b) { b.fx = 32; },
  };
  for (const auto& set : settings) {
    Mesh* m = Mesh::CreateMesh();
    Surface* s = m->CreateSurface();
    set(m->brush);
    EXPECT_EQ(m->Alpha(), 1);
    EXPECT_EQ(s->alpha_enable, 1);
    m->FreeEntity();
  }
}

// CopyEntity copies the name, brush, animation ranges and surfaces into new objects. It keeps the
// local position under the new parent, so x stays 3 and y takes the parent's 10.
TEST(Mesh, CopyEntityIsDeepAndOutlivesItsSource) {
  Mesh* src = Mesh::CreateCube();
  src->PositionEntity(3, 0, 0);
  src->name = "box";
  src->brush.red = 0.25f;
  src->anim_seqs_last = {0, 12};
  src->GetSurface(1)->brush.green = 0.5f;
  src->GetBounds();
  Pivot* parent = Pivot::CreatePivot();
  parent->PositionEntity(0, 10, 0);
  Mesh* copy = src->CopyEntity(parent);

  EXPECT_EQ(copy->name, "box");
  EXPECT_EQ(copy->brush.red, 0.25f);
  EXPECT_EQ(copy->anim_seqs_last, src->anim_seqs_last);
  EXPECT_FLOAT_EQ(copy->EntityX(1), 3);
  EXPECT_FLOAT_EQ(copy->EntityY(1), 10);
  ASSERT_EQ(copy->CountSurfaces(), 1);
  Surface* cs = copy->GetSurface(1);
  EXPECT_NE(cs, src->GetSurface(1));
  EXPECT_EQ(cs->brush.green, 0.5f);
  EXPECT_EQ(cs->vert_coords, src->GetSurface(1)->vert_coords);
  // The copied surface has reset_vbo set to -1. The collision tree is not carried over and no
  // rebuild is pending.
  EXPECT_EQ(cs->reset_vbo, -1);
  EXPECT_EQ(copy->reset_col_tree, 0);
  EXPECT_EQ(copy->col_tree, nullptr);

  src->FreeEntity();
  // The copy's data is its own: reading and editing it after the source is gone is sound.
  EXPECT_FLOAT_EQ(copy->MeshWidth(), 2);
  cs->VertexCoords(0, -5, 0, 0);
  // The cube spans -1..1, so moving vertex 0 to x = -5 gives -5..1, a width of 6.
  EXPECT_FLOAT_EQ(copy->MeshWidth(), 6);
  copy->UpdateNormals();
  parent->FreeEntity();
}

// Bones are recreated in their original order under the copy. The copy is marked as animated and
// rebuilds its single partner surface.
TEST(Mesh, CopyEntityCopiesChildrenAndRebuildsTheBoneList) {
  Mesh* src = Mesh::CreateCube();
  Bone* top = src->CreateBone(src);
  Bone* child = src->CreateBone(top);
  top->name = "top";
  child->name = "child";
  Mesh* copy = src->CopyEntity();
  ASSERT_EQ(copy->bones.size(), 2u);
  EXPECT_EQ(copy->bones[0]->name, "top");
  EXPECT_EQ(copy->bones[1]->name, "child");
  EXPECT_NE(copy->bones[0], top);
  EXPECT_EQ(copy->anim, 1);
  ASSERT_EQ(copy->anim_surf_list.size(), 1);
  EXPECT_EQ(copy->anim_surf_list.front()->vert_bone1_no.size(), 25u);
  src->FreeEntity();
  copy->FreeEntity();
}

// The first bone turns on anim and anim_render and builds one partner surface per surface, copying
// its vertex coordinates. The bone hangs under the given parent at that parent's world place.
TEST(Mesh, CreateBoneAnimatesTheMeshOnce) {
  Mesh* m = Mesh::CreateMesh();
  m->CreateSurface()->AddVertex(1, 2, 3);
  m->CreateSurface()->AddVertex(4, 5, 6);
  Pivot* p = Pivot::CreatePivot();
  p->PositionEntity(0, 7, 0);
  Bone* bone = m->CreateBone(p);
  EXPECT_EQ(bone->class_name, "Bone");
  EXPECT_EQ(bone->GetParent(), p);
  EXPECT_FLOAT_EQ(bone->EntityY(1), 7);
  ASSERT_NE(bone->keys, nullptr);
  EXPECT_EQ(m->anim, 1);
  EXPECT_EQ(m->anim_render, 1);
  ASSERT_EQ(m->anim_surf_list.size(), 2);
  Surface* partner = m->anim_surf_list.at(1);
  EXPECT_EQ(partner->no_verts, 1);
  EXPECT_EQ(partner->vert_coords, m->GetSurface(2)->vert_coords);
  EXPECT_EQ(partner->vert_weight4, (std::vector<float>{0, 0}));

  m->CreateBone(p);
  EXPECT_EQ(m->bones.size(), 2u);
  EXPECT_EQ(m->anim_surf_list.size(), 2);  // already animated: partners untouched
  p->FreeEntity();
  m->FreeEntity();
}

TEST(Mesh, SkinMeshWritesTheAddressedOrLastPartner) {
  Mesh* m = Mesh::CreateMesh();
  m->CreateSurface()->AddVertex(0, 0, 0);
  m->CreateSurface()->AddVertex(0, 0, 0);
  m->CreateBone(m);
  // Surface number 5 is beyond the two partners, so the write lands in the last partner. The first
  // partner keeps its zeros.
  m->SkinMesh(5, 1, 1, 0.75f, 2, 0.25f);
  Surface* second = m->anim_surf_list.at(1);
  EXPECT_EQ(second->vert_bone1_no[1], 1);
  EXPECT_EQ(second->vert_bone2_no[1], 2);
  EXPECT_FLOAT_EQ(second->vert_weight1[1], 0.75f);
  EXPECT_EQ(m->anim_surf_list.at(0)->vert_bone1_no[1], 0);
  m->SkinMesh(1, 99, 1, 1);  // outside the bone arrays: nothing to write
  Mesh* still = Mesh::CreateMesh();
  still->SkinMesh(1, 0, 1, 1);  // no partners: nothing happens
  m->FreeEntity();
  still->FreeEntity();
}

// Both loaders must fail before adding anything to the entity list or the root. This is checked
// for missing paths, each listed extension and a name with no extension.
TEST(Mesh, LoadMeshOfAMissingFileReturnsNullAndLeavesNothing) {
  const int before = Entity::entity_list.size();
  const int children = Global::root_ent->CountChildren();
  for (const char* name : {"no/such/model.cmf", "missing.X", "m.3ds", "m.md2", "m.x", "x"}) {
    EXPECT_EQ(Mesh::LoadMesh(name), nullptr) << name;
    EXPECT_EQ(Mesh::LoadAnimMesh(name), nullptr) << name;
  }
  EXPECT_EQ(Entity::entity_list.size(), before);
  EXPECT_EQ(Global::root_ent->CountChildren(), children);
}

// CollapseAnimMesh bakes every mesh of the hierarchy into one surface in world space. The result
// is detached from the root and absent from the entity list.
TEST(Mesh, CollapseAnimMeshMergesAHierarchyInWorldPlace) {
  Pivot* root = Pivot::CreatePivot();
  Mesh* a = Mesh::CreateCube(root);
  a->PositionEntity(10, 0, 0);
  Mesh* b = Mesh::CreateCube(a);
  b->PositionEntity(0, 0, 5);  // world (10, 0, 5)
  Mesh* flat = Mesh::CollapseAnimMesh(root);
  EXPECT_EQ(flat->GetParent(), nullptr);
  EXPECT_FALSE(Entity::entity_list.contains(flat));
  ASSERT_EQ(flat->surf_list.size(), 1);
  // There are 24 vertices per cube. min_x is 9 because both cubes sit at world x = 10 with a
  // half-width of 1.
  EXPECT_EQ(flat->GetSurface(1)->no_verts, 48);
  EXPECT_FLOAT_EQ(flat->MeshWidth(), 2);
  EXPECT_FLOAT_EQ(flat->min_x, 9);
  EXPECT_FLOAT_EQ(flat->MeshDepth(), 7);  // -1 .. 6
  root->FreeEntity();
  flat->FreeEntity();
}

// RepeatMesh shares the source's surfaces (no_surfs -1) and collision tree, and copies the name
// and pick-list membership. The loop frees each side first, so the shared surface must outlive
// either holder.
TEST(Mesh, RepeatSharesSurfacesAndTreeWhicheverIsFreedFirst) {
  for (bool source_first : {true, false}) {
    Mesh* src = Mesh::CreateCube();
    src->name = "src";
    src->pick_mode = 2;
    src->JoinPickList();
    Mesh* rep = src->RepeatMesh();
    EXPECT_EQ(rep->no_surfs, -1);
    EXPECT_EQ(rep->GetSurface(1), src->GetSurface(1));
    EXPECT_EQ(rep->name, "src");
    EXPECT_TRUE(PickList::ent_list.contains(rep));
    EXPECT_EQ(rep->col_tree, src->col_tree);
    // An edit through a shared surface marks both meshes.
    rep->GetBounds();
    src->GetBounds();
    src->GetSurface(1)->VertexCoords(0, -3, 0, 0);
    EXPECT_EQ(rep->reset_bounds, 1);
    EXPECT_EQ(src->reset_bounds, 1);
    EXPECT_FLOAT_EQ(src->MeshWidth(), 4);
    EXPECT_FLOAT_EQ(rep->MeshWidth(), 2e9f);  // no surfaces of its own: bounds everything

    Mesh* last = source_first ? rep : src;
    (source_first ? src : rep)->FreeEntity();
    Surface* s = last->GetSurface(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->no_verts, 24);
    s->VertexCoords(1, 5, 0, 0);  // still alive and still marks its remaining holder
    EXPECT_EQ(last->reset_bounds, 1);
    // After the edits, vertex 0 is at x = -3 and vertex 1 at x = 5, so a surviving source measures
    // 8. A surviving repeat keeps the everything-bounds of uncounted surfaces.
    EXPECT_FLOAT_EQ(last->MeshWidth(), source_first ? 2e9f : 8);
    last->TreeCheck();
    last->FreeEntity();
  }
}

// Repeating an animated mesh switches both meshes to anim 64. It also fills one anim_surf_list,
// shared by both, with the frames from anim_seqs_first to anim_seqs_last.
TEST(Mesh, RepeatOfAnAnimatedMeshBakesFramesIntoASharedList) {
  Mesh* src = Mesh::CreateCube();
  src->CreateBone(src);
  src->anim_seqs_first = {0};
  src->anim_seqs_last = {2};
  Mesh* rep = src->RepeatMesh();
  EXPECT_EQ(src->anim, 64);
  EXPECT_EQ(rep->anim, 64);
  // The group that is drawn, then one surface per frame 0..2.
  EXPECT_EQ(rep->anim_surf_list.size(), 4);
  EXPECT_TRUE(rep->anim_surf_list.SharedWith(src->anim_surf_list));
  src->FreeEntity();
  // The shared frame surfaces survive the source's release.
  EXPECT_EQ(rep->anim_surf_list.at(2)->no_verts, 24);
  rep->FreeEntity();
}

// CopyMesh copies geometry but not entity settings such as the name, and it merges surfaces whose
// brushes are equal.
TEST(Mesh, CopyMeshMergesGeometryWithoutSettings) {
  Mesh* src = Mesh::CreateCylinder(8, 1);
  src->name = "cyl";
  Mesh* copy = src->CopyMesh();
  EXPECT_EQ(copy->name, "");
  ASSERT_EQ(copy->CountSurfaces(), 1);  // equal default brushes merge
  EXPECT_EQ(copy->GetSurface(1)->no_verts, 18 + 16);
  EXPECT_EQ(copy->GetSurface(1)->no_tris, 16 + 12);
  src->FreeEntity();
  copy->FreeEntity();
}

}  // namespace
