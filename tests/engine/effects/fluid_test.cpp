/*
 * Tests the fluid's polygonising and its blob and field-array bookkeeping without drawing
 * anything. The fixture makes a camera and an empty fluid. Build polygonises the fluid for that
 * camera and returns its one surface, which Distances and FacingFrom measure against a known
 * centre. Tests that change the camera's range, zoom or parent call RefreshView first, so the
 * frustum the polygonising reads matches the new view. Each Build replaces the triangles from the
 * previous one, so a test can change blobs or the threshold and build again.
 */
#include "engine/effects/fluid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "engine/effects/blob.h"
#include "engine/effects/field_array.h"

namespace {

// A fluid polygonised for a camera at the origin looking along +z.
class FluidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera_ = Camera::CreateCamera();
    fluid_ = Fluid::CreateFluid();
  }

  // The view as a camera pass would set it up, without drawing.
  void RefreshView() {
    // The viewport covers the global width and height before the frustum is taken from it, so a
    // later Polygonise culls against the changed range, zoom or parent.
    camera_->CameraViewport(0, 0, Global::width, Global::height);
    camera_->ExtractFrustum();
  }

  Surface& Build() {
    fluid_->Polygonise(*camera_);
    // The fluid's single surface is fetched by index 1. The reference stays tied to the fluid, so
    // the next Build overwrites what it shows.
    return *fluid_->GetSurface(1);
  }

  Camera* camera_ = nullptr;
  Fluid* fluid_ = nullptr;
};

struct Spread {
  // Both values start where the first vertex must replace them. An empty surface returns them
  // unchanged.
  float least = 1e30f, most = 0;
};

// Distances of the vertices from a point given in API coordinates.
Spread Distances(const Surface& s, float x, float y, float z) {
  Spread out;
  for (int v = 0; v < s.no_verts; ++v) {
    // The three-argument hypot gives the Euclidean distance in API coordinates, via the surface's
    // own vertex accessors.
    const float d = std::hypot(s.VertexX(v) - x, s.VertexY(v) - y, s.VertexZ(v) - z);
    out.least = std::min(out.least, d);
    out.most = std::max(out.most, d);
  }
  return out;
}

// Triangles whose winding (seen as OpenGL does, in stored coordinates) or whose first normal
// does not face away from the point.
struct Facing {
  int inward_windings = 0, inward_normals = 0;
};

// Walks the unindexed vertex triples; vertex t starts at float t * 3, so triangle t = 3 starts at
// vert_coords[9]. Each face normal is the cross product of the edges from the first corner. It is
// counted inward when its dot product with the vector from the point to that corner is zero or
// less, so degenerate triangles count too. The stored normal of the first corner is checked the
// same way.
Facing FacingFrom(const Surface& s, float x, float y, float z) {
  Facing f;
  // Stored coordinates flip z relative to the API, so the point's z is negated before comparing
  // with raw vert_coords.
  const float c[3] = {x, y, -z};  // stored convention
  // The t + 2 bound visits whole triangles only.
  for (int t = 0; t + 2 < s.no_verts; t += 3) {
    const float* p = &s.vert_coords[t * 3];
    const float e1[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
    const float e2[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                        e1[0] * e2[1] - e1[1] * e2[0]};
    const float out[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    if (n[0] * out[0] + n[1] * out[1] + n[2] * out[2] <= 0) ++f.inward_windings;
    const float* nv = &s.vert_norm[t * 3];
    if (nv[0] * out[0] + nv[1] * out[1] + nv[2] * out[2] <= 0) ++f.inward_normals;
  }
  return f;
}

TEST_F(FluidTest, CreationDefaults) {
  EXPECT_EQ(fluid_->class_name, "Fluid");
  EXPECT_EQ(fluid_->GetParent(), nullptr);
  EXPECT_TRUE(Global::root_ent->child_list.contains(fluid_));
  EXPECT_TRUE(Entity::entity_list.contains(fluid_));
  EXPECT_EQ(fluid_->CountSurfaces(), 1);
  EXPECT_EQ(fluid_->mode, Fluid::kBlobs);
  EXPECT_FLOAT_EQ(fluid_->threshold, 0.5f);
  EXPECT_EQ(fluid_->field_function, &Fluid::MetaballField);
  // Checks that the first and last entries of grid_offset hold 31.
  EXPECT_EQ(fluid_->grid_offset[0], 31);
  EXPECT_EQ(fluid_->grid_offset[Fluid::kDepths - 1], 31);
  // A width of 2e9 is what the fluid reports while its bounds are left open.
  EXPECT_FLOAT_EQ(fluid_->MeshWidth(), 2e9f);
}

TEST_F(FluidTest, OneBlobGivesAClosedSurfaceAtTheRootOfItsCharge) {
  Blob::CreateBlob(fluid_, 1)->PositionEntity(0, 0, 5);
  const Surface& s = Build();
  ASSERT_GT(s.no_verts, 100);
  // Triangles are stored as separate vertex triples with no index list, so no_tris stays 0.
  EXPECT_EQ(s.no_verts % 3, 0);
  EXPECT_EQ(s.no_tris, 0);
  // 1 / d^2 = 0.5 at d = sqrt(2).
  const Spread d = Distances(s, 0, 0, 5);
  // With threshold 0.5 and field 1 / d^2, the surface lies at d = sqrt(2), about 1.414. The 0.06
  // allows for the sampling grid.
  EXPECT_NEAR(d.least, std::sqrt(2.0f), 0.06f);
  EXPECT_NEAR(d.most, std::sqrt(2.0f), 0.06f);
  const Facing f = FacingFrom(s, 0, 0, 5);
  EXPECT_EQ(f.inward_windings, 0);
  EXPECT_EQ(f.inward_normals, 0);
  // Every per-vertex array holds every vertex.
  EXPECT_EQ(s.vert_col.size(), static_cast<size_t>(s.no_verts) * 4);
  EXPECT_EQ(s.vert_tex_coords0.size(), static_cast<size_t>(s.no_verts) * 2);
  // A draw keeps the bounds open: the triangles lie anywhere in the view.
  EXPECT_FLOAT_EQ(fluid_->MeshWidth(), 2e9f);
}

TEST_F(FluidTest, FlatShadingGivesOutwardFaceNormals) {
  Blob::CreateBlob(fluid_, 1)->PositionEntity(0, 0, 5);
  fluid_->EntityFX(FX_FLAT_SHADING);
  const Surface& s = Build();
  ASSERT_GT(s.no_verts, 0);
  EXPECT_EQ(FacingFrom(s, 0, 0, 5).inward_normals, 0);
  // All three corners of a triangle share its face normal.
  for (int k = 0; k < 3; ++k) {
    // Offset 6 is the third corner's normal, compared component by component with the first
    // corner's.
    EXPECT_FLOAT_EQ(s.vert_norm[k], s.vert_norm[6 + k]);
  }
}

TEST_F(FluidTest, NothingToShowGivesNoTriangles) {
  EXPECT_EQ(Build().no_verts, 0) << "no blobs";
  Blob::CreateBlob(fluid_, 1)->PositionEntity(0, 0, 5);
  ASSERT_GT(Build().no_verts, 0);
  // A threshold far above the field at the sampled points leaves every sample outside, so the
  // rebuild is empty.
  fluid_->threshold = 1e9f;
  EXPECT_EQ(Build().no_verts, 0) << "threshold above the field";
}

float InverseSquareAtFive(float x, float y, float z) {
  const float dx = x - 0, dy = y - 0, dz = z - 5;
  return 1 / (dx * dx + dy * dy + dz * dz);
}

TEST_F(FluidTest, AFunctionOfOneOverTheSquareMatchesABlob) {
  Blob::CreateBlob(fluid_, 1)->PositionEntity(0, 0, 5);
  const Surface& s = Build();
  // Copied before the second fluid polygonises, so the comparison uses values taken at this point.
  const std::vector<float> coords = s.vert_coords, normals = s.vert_norm;
  Fluid* other = Fluid::CreateFluid();
  other->FluidFunction(InverseSquareAtFive);
  // Setting a field function leaves the fluid in blob mode.
  EXPECT_EQ(other->mode, Fluid::kBlobs);
  other->Polygonise(*camera_);
  // Vector equality is exact: identical sampled values must give bit-identical vertices and
  // normals.
  EXPECT_EQ(other->GetSurface(1)->vert_coords, coords);
  EXPECT_EQ(other->GetSurface(1)->vert_norm, normals);
}

float Step(float x, float y, float z) {
  // A cube of half-side 1.3 centred at (0, 0, 6). Its only values are 0 and 1, so thresholds of 0
  // and 1 sit exactly on sample values.
  return (std::fabs(x) < 1.3f && std::fabs(y) < 1.3f && std::fabs(z - 6) < 1.3f) ? 1.0f : 0.0f;
}

TEST_F(FluidTest, AStepFieldGivesNoValueThatIsNotANumber) {
  fluid_->FluidFunction(Step);
  for (const float t : {0.5f, 1.0f, 0.0f}) {  // also exactly at the field's values
    fluid_->threshold = t;
    const Surface& s = Build();
    if (t == 0.5f) {
      EXPECT_GT(s.no_verts, 0);
    }
    for (float v : s.vert_coords) ASSERT_TRUE(std::isfinite(v)) << t;
    for (float v : s.vert_norm) ASSERT_TRUE(std::isfinite(v)) << t;
  }
}

// Infinite at (0, 0, 8), a point the polygonising samples.
float OneOverTheSquareAtEight(float x, float y, float z) {
  // Divides by zero at (0, 0, 8) and returns +infinity there.
  return 1 / (x * x + y * y + (z - 8) * (z - 8));
}
float NotANumber(float, float, float) { return std::nanf(""); }
float BoxOfOneInMinusInfinity(float x, float y, float z) {
  return Step(x, y, z) > 0 ? 1.0f : -std::numeric_limits<float>::infinity();
}
float BoxOfTheLargestFloats(float x, float y, float z) {
  // Inside and outside differ by 2 * FLT_MAX, which overflows to infinity when subtracted.
  return Step(x, y, z) > 0 ? FLT_MAX : -FLT_MAX;
}

// Fields that are not finite somewhere, or whose samples' differences are not: those samples
// count as outside, and every vertex drawn has a finite place and normal, smooth or flat.
TEST_F(FluidTest, SamplesThatAreNotFiniteCountAsOutside) {
  // The cases lie in a narrow slab ahead: fewer cells to visit.
  camera_->CameraRange(3, 16);
  // A range of 3 to 16 and zoom 4 shrink the frustum, and RefreshView must follow before
  // Polygonise sees them.
  camera_->CameraZoom(4);
  RefreshView();
  const float kInf = std::numeric_limits<float>::infinity();
  const float kNan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    // A charge list is used when non-empty. Otherwise the case's function sets the field.
    std::vector<float> charges;  // blobs at z 5, 50, ...; none: the function below
    Fluid::FieldFunction function;
    float threshold;
    int fx;
    bool surface;
  };
  const Case cases[] = {
      {"blob of no charge", {kNan}, nullptr, 0.5f, 0, false},
      {"blob of infinite charge", {kInf}, nullptr, 0.5f, 0, false},
      {"blob of charge -infinity", {-kInf}, nullptr, 0.5f, 0, false},
      {"a blob beside one of no charge", {1, kNan}, nullptr, 0.5f, 0, false},
      {"no number anywhere", {}, NotANumber, 0.5f, 0, false},
      {"infinite at a sample", {}, OneOverTheSquareAtEight, 0.5f, 0, true},
      {"infinite at a sample, flat", {}, OneOverTheSquareAtEight, 0.5f, FX_FLAT_SHADING, true},
      {"minus infinity around a box", {}, BoxOfOneInMinusInfinity, 0.5f, 0, true},
      {"the largest floats", {}, BoxOfTheLargestFloats, 0.5f, 0, true},
      {"the largest floats, flat", {}, BoxOfTheLargestFloats, 0.5f, FX_FLAT_SHADING, true},
      {"the largest floats, threshold near the top", {}, BoxOfTheLargestFloats, 1e38f, 0, true},
      {"the largest floats, threshold near the bottom", {}, BoxOfTheLargestFloats, -1e38f, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fluid* fluid = Fluid::CreateFluid();
    fluid->EntityFX(c.fx);
    fluid->threshold = c.threshold;
    if (c.function) fluid->FluidFunction(c.function);
    float z = 5;
    for (const float charge : c.charges) {
      Blob::CreateBlob(fluid, charge)->PositionEntity(0, 0, z);
      // Successive blobs sit at z 5, 50, 500, so a second blob lies well beyond the far range of
      // 16.
      z *= 10;
    }
    fluid->Polygonise(*camera_);
    const Surface& s = *fluid->GetSurface(1);
    // An infinite, minus-infinite or NaN charge makes every sample non-finite, so no surface is
    // expected. Cases finite near the box still yield one.
    EXPECT_EQ(s.no_verts > 0, c.surface) << s.no_verts;
    EXPECT_TRUE(std::all_of(s.vert_coords.begin(), s.vert_coords.end(),
                            [](float v) { return std::isfinite(v); }));
    EXPECT_TRUE(std::all_of(s.vert_norm.begin(), s.vert_norm.end(),
                            [](float v) { return std::isfinite(v); }));
    // Each case frees its own fluid, so the next case starts with only the fixture's fluid beside
    // it.
    fluid->FreeEntity();
  }
}

TEST_F(FluidTest, TheEyeIsTheCamerasPlaceInTheWorld) {
  Pivot* rig = Pivot::CreatePivot();
  // Parents the camera under a pivot 500 units back, giving the same 5-unit gap to the blob as at
  // the origin. The radius then only matches if the eye is taken from the camera's world position.
  rig->PositionEntity(0, 0, -500);
  camera_->EntityParent(rig);
  RefreshView();
  Blob::CreateBlob(fluid_, 1)->PositionEntity(0, 0, -495);
  const Surface& s = Build();
  ASSERT_GT(s.no_verts, 0);
  EXPECT_NEAR(Distances(s, 0, 0, -495).most, std::sqrt(2.0f), 0.06f);
}

TEST_F(FluidTest, RefinementDeeperThanTheTablesStaysInsideThem) {
  // A near range of 1e-5 allows cells very close to the eye. The small blob, of radius sqrt(0.02),
  // about 0.141, at z 0.2, drives refinement to its deepest levels.
  camera_->CameraRange(1e-5f, 1000);
  RefreshView();
  Blob::CreateBlob(fluid_, 0.01f)->PositionEntity(0, 0, 0.2f);
  const Surface& s = Build();
  ASSERT_GT(s.no_verts, 0);
  EXPECT_NEAR(Distances(s, 0, 0, 0.2f).most, std::sqrt(0.02f), 0.01f);
}

TEST_F(FluidTest, BlobsJoinTheirFluidAndLeaveIt) {
  Blob* a = Blob::CreateBlob(fluid_, 1);
  Blob* b = Blob::CreateBlob(fluid_, 2, fluid_);
  EXPECT_EQ(a->GetParent(), Global::root_ent);
  EXPECT_EQ(a->class_name, "Blob");
  // Checks the cull radius a blob of charge 2 receives.
  EXPECT_FLOAT_EQ(b->cull_radius, std::sqrt(12.0f));
  EXPECT_EQ(fluid_->blob_list.size(), 2);
  // The copy joins its source's fluid, raising the blob count to 3.
  Blob* c = a->CopyEntity();
  EXPECT_EQ(c->GetFluid(), fluid_);
  EXPECT_FLOAT_EQ(c->charge, 1);
  EXPECT_EQ(fluid_->blob_list.size(), 3);
  a->FreeEntity();
  EXPECT_EQ(fluid_->blob_list.size(), 2);
  EXPECT_FALSE(fluid_->blob_list.contains(a));
}

TEST_F(FluidTest, FreeingTheFluidFirstOrphansItsBlobs) {
  Blob* a = Blob::CreateBlob(fluid_, 1);
  Blob* child = Blob::CreateBlob(fluid_, 1, fluid_);  // goes with the fluid
  (void)child;
  // Freeing the fluid before its blobs clears their link to it. A later copy or free of an orphan
  // blob must not reach the freed fluid.
  fluid_->FreeEntity();
  EXPECT_EQ(a->GetFluid(), nullptr);
  Blob* copy = a->CopyEntity();
  EXPECT_EQ(copy->GetFluid(), nullptr);
  a->FreeEntity();
  copy->FreeEntity();
}

TEST_F(FluidTest, AFieldArrayIsSampledAtTheFluidsLocalPoints) {
  // An 8 x 8 x 8 array, 1 in its middle 4 x 4 x 4, placed at (-4, -4, 6).
  std::vector<float> data(8 * 8 * 8, 0.0f);
  for (int z = 2; z < 6; ++z) {
    for (int y = 2; y < 6; ++y) {
      // Element (x, y, z) sits at (z * 8 + y) * 8 + x. The ones fill indices 2 to 5 on every axis.
      for (int x = 2; x < 6; ++x) data[(z * 8 + y) * 8 + x] = 1;
    }
  }
  fluid_->FluidArray(data.data(), 8, 8, 8);
  // A second FluidArray call replaces the first, and the fluid is then in array mode.
  fluid_->FluidArray(data.data(), 8, 8, 8);  // the first array goes
  EXPECT_EQ(fluid_->mode, Fluid::kArray);
  fluid_->PositionEntity(-4, -4, 6);
  const Surface& s = Build();
  ASSERT_GT(s.no_verts, 0);
  for (int v = 0; v < s.no_verts; ++v) {
    // The 0.5 level falls between indices 1 and 2 and between 5 and 6, plus the fluid's offset.
    // With x from -4, this gives -3 to 2, and z from 7 to 12.
    EXPECT_GE(s.VertexX(v), -4 + 1 - 0.01f);
    EXPECT_LE(s.VertexX(v), -4 + 6 + 0.01f);
    EXPECT_GE(s.VertexZ(v), 6 + 1 - 0.01f);
    EXPECT_LE(s.VertexZ(v), 6 + 6 + 0.01f);
  }
}

TEST(FieldArray, TrilinearSamplesStayInsideTheArray) {
  // 3 x 2 x 2, the value x + 10 y + 100 z at each element.
  std::vector<float> data;
  for (int z = 0; z < 2; ++z) {
    for (int y = 0; y < 2; ++y) {
      // Element (x, y, z) sits at x + 3 * (y + 2 * z) and holds x + 10y + 100z.
      for (int x = 0; x < 3; ++x) data.push_back(float(x + 10 * y + 100 * z));
    }
  }
  FieldArray* f = FieldArray::CreateFieldArray(data.data(), 3, 2, 2);
  EXPECT_FLOAT_EQ(f->Sample(0, 0, 0), 0);
  // At the centre of the first cell the trilinear average is 0.5 + 5 + 50 = 55.5.
  EXPECT_FLOAT_EQ(f->Sample(0.5f, 0.5f, 0.5f), 55.5f);
  EXPECT_FLOAT_EQ(f->Sample(1.25f, 0, 0), 1.25f);
  // The far faces have no upper neighbours: their cells hold the face's own values.
  EXPECT_FLOAT_EQ(f->Sample(2, 1, 1), 112);
  // Points on the last index, or past it but under the size, clamp to the face: 2 + 10 + 100 =
  // 112.
  EXPECT_FLOAT_EQ(f->Sample(2.5f, 1.5f, 1.5f), 112);
  // At or beyond the size, negative, NaN or huge, the sample returns 0.
  EXPECT_FLOAT_EQ(f->Sample(3, 0, 0), 0);
  EXPECT_FLOAT_EQ(f->Sample(-1, 0, 0), 0);
  EXPECT_FLOAT_EQ(f->Sample(NAN, 0, 0), 0);
  EXPECT_FLOAT_EQ(f->Sample(1e30f, 0, 0), 0);
  // A field array cannot be copied and returns nullptr.
  EXPECT_EQ(f->CopyEntity(), nullptr);
  f->FreeEntity();
  // An array of no elements and no data samples 0.
  FieldArray* empty = FieldArray::CreateFieldArray(nullptr, 0, 0, 0);
  EXPECT_FLOAT_EQ(empty->Sample(0, 0, 0), 0);
  empty->FreeEntity();
}

}  // namespace
