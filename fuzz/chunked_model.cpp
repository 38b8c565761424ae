// Feeds arbitrary bytes to the chunked model reader, then poses, copies, draws and frees what
// it made. Drawing needs a display: without one the input is read, posed and copied only.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/anim/animation.h"
#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/loading/chunk_model.h"
#include "fuzz/model_input.h"

namespace {

const std::string& InputPath() {
  static const std::string path = fuzzing::ModelInputPath("chunked_model", "cmf");
  return path;
}

// A hidden window whose context stays current for the whole run, and a camera looking at
// where the model is put.
bool StartDrawing() {
  if (!glfwInit()) return false;
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_STENCIL_BITS, 8);
  GLFWwindow* window = glfwCreateWindow(64, 64, "fuzz", nullptr, nullptr);
  if (!window) return false;
  glfwMakeContextCurrent(window);
  glewExperimental = GL_TRUE;
  if (glewInit() != GLEW_OK) return false;
  glGetError();
  Global::Graphics3D();
  Camera* camera = Camera::CreateCamera();
  camera->CameraViewport(0, 0, 64, 64);
  camera->PositionEntity(0, 0, -30);
  return true;
}

bool g_drawing = false;

void Pose(Mesh* mesh) {
  const int first = mesh->anim_seqs_first.empty() ? 0 : mesh->anim_seqs_first[0];
  const int last = mesh->anim_seqs_last.empty() ? 0 : mesh->anim_seqs_last[0];
  for (float t :
       {0.0f, 0.5f, 1.0f, static_cast<float>(last) * 0.5f, static_cast<float>(last) + 3}) {
    Animation::AnimateMesh(mesh, t, first, last);
  }
  Animation::AnimateMesh2(mesh, 0.5f, first, last);
  Animation::AnimateMesh3(mesh);
  mesh->GetBounds();
}

void Exercise(Mesh* mesh) {
  Pose(mesh);
  Entity* copy = mesh->CopyEntity(nullptr);
  if (auto* copied = dynamic_cast<Mesh*>(copy)) Pose(copied);
  if (g_drawing) {
    Global::RenderWorld();
    glFinish();
  }
  if (copy) copy->FreeEntity();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  g_drawing = std::getenv("DISPLAY") != nullptr && StartDrawing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzing::WriteModelInput(InputPath(), data, size)) return 0;
  if (Mesh* mesh = LoadChunkModel(InputPath(), nullptr)) {
    Exercise(mesh);
    mesh->FreeEntity();
  }
  fuzzing::FreeLoadedTextures();
  return 0;
}
