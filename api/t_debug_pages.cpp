// The pages of TDebug: position, surface, brush and camera.
#include <array>
#include <string>

#include "api/t_brush.h"
#include "api/t_camera.h"
#include "api/t_debug.h"
#include "api/t_entity.h"
#include "api/t_matrix.h"
#include "api/t_mesh.h"
#include "api/t_surface.h"
#include "api/t_texture.h"
#include "framework/runtime.h"
#include "framework/strings.h"

namespace api {

namespace {

// A float as the pages show it: within 0.0001 of 0 it is 0.
std::string Number(float value) {
  // The bounds are strict: -0.00005 is shown as 0, but 0.0001 and -0.0001 are shown as they are.
  return framework::FloatToText(value > -0.0001f && value < 0.0001f ? 0.0f : value);
}

std::string Number(int value) { return framework::IntToText(value); }

void PositionLines(TEntity& e, int global, int y) {
  const std::array<std::pair<const char*, float>, 6> lines = {{
      {"X: ", e.EntityX(global)},
      {"Y: ", e.EntityY(global)},
      {"Z: ", e.EntityZ(global)},
      {"Pitch: ", e.EntityPitch(global)},
      {"Yaw: ", e.EntityYaw(global)},
      {"Roll: ", e.EntityRoll(global)},
  }};
  for (const auto& [label, value] : lines) {
    TDebug::Draw(0, y, label + Number(value));
    y += 20;
  }
}

// Three lines at y, y + 20 and y + 40, labelled by the 0-based slot, so slot 2 reads "Tex2 Name:
// …".
void TextureLines(const TTexture& texture, int slot, int x, int y) {
  const std::string tex = "Tex" + Number(slot);
  TDebug::Draw(x, y, tex + " Name: " + std::string(texture.file()));
  TDebug::Draw(x, y + 20, tex + " Flags: " + Number(texture.flags()));
  TDebug::Draw(x, y + 40, tex + " Blend: " + Number(texture.blend()));
}

// One column at x: the brush lines fill y = 100 to 220 and texture slot s takes y = 240 + 60 * s,
// so slot 3 ends at 460.
void BrushBlock(const std::shared_ptr<TBrush>& brush, int x) {
  if (!brush) {
    TDebug::Draw(x, 100, "No brush");
    return;
  }
  TDebug::Draw(x, 100, "Name: " + std::string(brush->name()));
  TDebug::Draw(x, 120, "Red: " + Number(brush->red()));
  TDebug::Draw(x, 140, "Green: " + Number(brush->green()));
  TDebug::Draw(x, 160, "Blue: " + Number(brush->blue()));
  TDebug::Draw(x, 180, "Alpha: " + Number(brush->alpha()));
  TDebug::Draw(x, 200, "Blend: " + Number(brush->blend()));
  TDebug::Draw(x, 220, "FX: " + Number(brush->fx()));
  for (int slot = 0; slot < 4; ++slot) {
    const std::shared_ptr<TTexture>& texture = brush->tex[slot];
    // A slot with no texture, or with one that no longer lives, leaves its three rows blank
    // instead of moving later slots up.
    if (texture && texture->Lives()) TextureLines(*texture, slot, x, 240 + 60 * slot);
  }
}

// Pairs the chosen surface number with the mesh's total, e.g. "Surface 2/3"; it reads surf_no, not
// the surface passed to the pages.
std::string SurfaceOf(TMesh& mesh) {
  return "Surface " + Number(TDebug::surf_no()) + "/" + Number(mesh.CountSurfaces());
}

}  // namespace

// The global block fills y = 100 to 200, the local block 260 to 360 and the matrix grid 400 to
// 460, in columns 100 pixels apart.
int TDebug::EntityInfo1(const std::shared_ptr<TEntity>& entity) {
  TEntity& e = framework::Checked(entity);
  Draw(0, 40, "1. Entity Position Info");
  Draw(0, 80, "Global:");
  PositionLines(e, 1, 100);
  Draw(0, 240, "Local:");
  PositionLines(e, 0, 260);
  // Each screen column shows one stored row.
  const std::span<float, 16> mat = framework::Checked(e.mat).grid();
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 4; ++i) Draw(100 * k, 400 + 20 * i, Number(mat[4 * k + i]));
  }
  return 0;
}

int TDebug::EntityInfo2(const std::shared_ptr<TEntity>& entity,
                        const std::shared_ptr<TSurface>& surface) {
  const std::shared_ptr<TMesh> mesh = framework::Cast<TMesh>(entity);
  // A non-mesh gets only this line: the page title is drawn only after the cast succeeds.
  if (!mesh) {
    Draw(0, 80, "Entity is not a mesh!");
    return 0;
  }
  Draw(0, 40, "2. Surface Info");
  if (!surface) {
    Draw(0, 80, "No surface");
    return 0;
  }
  Draw(0, 80, SurfaceOf(*mesh));
  // Each count is the chosen surface's share over the whole mesh's total, e.g. "Vertices: 24/72".
  Draw(0, 100,
       "Vertices: " + Number(surface->CountVertices()) + "/" + Number(mesh->CountVertices()));
  Draw(0, 120,
       "Triangles: " + Number(surface->CountTriangles()) + "/" + Number(mesh->CountTriangles()));
  Draw(0, 160, "Alpha Enabled: " + Number(surface->alpha_enable()));
  Draw(0, 200, "Surf Vmin: " + Number(surface->vmin()));
  Draw(0, 220, "Surf Vmax: " + Number(surface->vmax()));
  return 0;
}

int TDebug::EntityInfo3(const std::shared_ptr<TEntity>& entity,
                        const std::shared_ptr<TSurface>& surface) {
  TEntity& e = framework::Checked(entity);
  Draw(0, 40, "3. Brush Info");
  const std::shared_ptr<TMesh> mesh = framework::Cast<TMesh>(entity);
  // Without a surface or a mesh, the left column shows only "No surface" at y = 100 and has no
  // header; the entity's own brush is drawn at x = 200 in either case.
  if (!surface || !mesh) {
    Draw(0, 100, "No surface");
  } else {
    Draw(0, 80, SurfaceOf(*mesh) + " Brush:");
    BrushBlock(surface->brush, 0);
  }
  Draw(200, 80, "Entity Brush:");
  BrushBlock(e.brush, 200);
  return 0;
}

int TDebug::EntityInfo4(const std::shared_ptr<TEntity>& entity,
                        const std::shared_ptr<TCamera>& camera) {
  Draw(0, 40, "3. Camera Info");
  // Only the camera is tested; entity goes to EntityInView as it was passed.
  if (!camera) {
    Draw(0, 80, "Camera entity not specified!");
  } else {
    Draw(0, 80, "EntityInView: " + Number(camera->EntityInView(entity)));
  }
  return 0;
}

}  // namespace api
