// Helpers shared by the terrain, geosphere and octree tests: cameras whose view is known
// without a GL context, and grey image files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/camera.h"

namespace terraintest {

// A camera at (x, y, z) turned by pitch and yaw, with its view planes computed as a pass
// would compute them.
inline Camera* CameraAt(float x, float y, float z, float pitch = 0, float yaw = 0) {
  Camera* c = Camera::CreateCamera();
  c->PositionEntity(x, y, z);
  c->RotateEntity(pitch, yaw, 0);
  c->UpdateProjMatrix();
  c->SyncUnrenderedView();
  c->ExtractFrustum();
  return c;
}

// Recomputes the view planes after the camera moved.
inline void Aim(Camera* c) {
  c->SyncUnrenderedView();
  c->ExtractFrustum();
}

// A camera that sees everything: every plane passes every point.
inline Camera* AllSeeingCamera(float x, float y, float z) {
  Camera* c = Camera::CreateCamera();
  c->PositionEntity(x, y, z);
  for (auto& plane : c->frustum) plane[0] = plane[1] = plane[2] = 0, plane[3] = 1e9f;
  return c;
}

// Writes a binary PGM (8-bit grey, rows top to bottom) and returns its path.
inline std::string WritePgm(const std::string& name, int width, int height,
                            const std::vector<uint8_t>& pixels) {
  const std::string path = ::testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return path;
  std::fprintf(f, "P5\n%d %d\n255\n", width, height);
  if (!pixels.empty()) std::fwrite(pixels.data(), 1, pixels.size(), f);
  std::fclose(f);
  return path;
}

}  // namespace terraintest
