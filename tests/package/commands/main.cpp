// An outside program that drives the engine through the procedural commands, then through the
// wrapper objects, in a window of its own, and reads the frame back after each step. On a
// failure the frame is written to commands_failure.png in the working directory.
#include <GL/glew.h>
#include <dlfcn.h>
#include <png.h>
#include <scene3d/api.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Mesa's drivers unload at exit and leave an allocation that the leak checker blames on an
// unknown module; kept loaded, they do not.
__attribute__((constructor)) void KeepMesaLoaded() {
  dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
  dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}

struct Rgb {
  int r, g, b;
};

// The colour at (x, y), y counted down from the top of the window.
Rgb PixelAt(int x, int y) {
  unsigned char rgba[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

void WriteFrame(const char* path) {
  std::vector<unsigned char> rows(static_cast<size_t>(kWidth * kHeight * 4));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  FILE* file = std::fopen(path, "wb");
  if (!file) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = kHeight - 1; y >= 0; --y)
      png_write_row(png, &rows[static_cast<size_t>(y * kWidth * 4)]);
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Fails the program when the pixel is not near the colour.
bool Expect(const char* step, int x, int y, Rgb want) {
  const Rgb got = PixelAt(x, y);
  const auto near = [](int a, int b) { return a - b <= 8 && b - a <= 8; };
  if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b)) return true;
  std::printf("%s: (%d, %d) is %d %d %d, not %d %d %d\n", step, x, y, got.r, got.g, got.b, want.r,
              want.g, want.b);
  WriteFrame("commands_failure.png");
  std::printf("frame written to commands_failure.png\n");
  return false;
}

constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kClear = {32, 64, 128};
constexpr int kCentreX = kWidth / 2;
constexpr int kCentreY = kHeight / 2;

std::shared_ptr<api::TCamera> camera;
std::shared_ptr<api::TMesh> cube;

bool ThroughCommands() {
  using namespace api;
  InitCommandWrappers();
  Graphics3D(kWidth, kHeight, 0, 0, 60, -1, 0);
  camera = CreateCamera();
  CameraClsColor(camera, 32, 64, 128);
  CreateLight();
  cube = CreateCube();
  PositionEntity(cube, 0, 0, 5);
  EntityColor(cube, 255, 0, 0);
  EntityFX(cube, 1);
  RenderWorld();
  return Expect("commands", kCentreX, kCentreY, kRed) && Expect("commands", 0, 0, kClear);
}

bool MovedAside() {
  cube->PositionEntity(3, 0, 5);
  api::TGlobal::RenderWorld();
  if (cube->px() != 3.0f) {
    std::printf("moved aside: px reads %g\n", static_cast<double>(cube->px()));
    return false;
  }
  return Expect("moved aside", kCentreX, kCentreY, kClear);
}

// The screen point of a point of the quad.
bool Projected(const std::shared_ptr<api::TMesh>& quad, float x, float y, int& sx, int& sy) {
  api::TFormPoint(x, y, 0, quad, nullptr);
  camera->CameraProject(api::TFormedX(), api::TFormedY(), api::TFormedZ());
  sx = static_cast<int>(api::ProjectedX());
  sy = static_cast<int>(api::ProjectedY());
  return sx > 0 && sy > 0 && sx < kWidth && sy < kHeight;
}

bool TexturedQuad() {
  using namespace api;
  // Red, green on the top row; blue, yellow below.
  const unsigned char texels[16] = {255, 0, 0,   255, 0,   255, 0, 255,
                                    0,   0, 255, 255, 255, 255, 0, 255};
  auto texture = TTexture::CreateTexture(2, 2);
  texture->BufferToTex(texels);
  auto quad = TMesh::CreateQuad();
  quad->PositionEntity(0, 0, 3);
  quad->EntityFX(1 + 16);
  quad->EntityTexture(texture);
  TGlobal::RenderWorld();
  const Rgb want[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  const float at[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
  bool ok = true;
  for (int i = 0; i < 4 && ok; ++i) {
    int x = 0, y = 0;
    ok = Projected(quad, at[i][0], at[i][1], x, y) && Expect("texture", x, y, want[i]);
  }
  quad->FreeEntity();
  texture->FreeTexture();
  return ok;
}

bool Hidden() {
  cube->PositionEntity(0, 0, 5);
  api::TGlobal::RenderWorld();
  if (!Expect("shown", kCentreX, kCentreY, kRed)) return false;
  cube->HideEntity();
  api::TGlobal::RenderWorld();
  return Expect("hidden", kCentreX, kCentreY, kClear);
}

// White text over the frame, where the text is and nowhere else.
bool TextOverTheFrame() {
  api::TGlobal::RenderWorld();
  api::BeginDral2D();
  api::Text(8, 8, "TEXT");
  api::EndDral2D();
  int white = 0;
  for (int y = 8; y < 24; ++y) {
    for (int x = 8; x < 40; ++x) {
      const Rgb c = PixelAt(x, y);
      if (c.r > 240 && c.g > 240 && c.b > 240) ++white;
    }
  }
  if (white < 20) {
    std::printf("text: %d white pixels\n", white);
    WriteFrame("commands_failure.png");
    return false;
  }
  return Expect("text", 60, 16, kClear) && Expect("text", kCentreX, kCentreY, kClear);
}

bool Freed() {
  cube->FreeEntity();
  camera->FreeEntity();
  api::CreateCamera()->CameraClsColor(0, 0, 0);
  api::TGlobal::RenderWorld();
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) std::printf("GL error 0x%x\n", static_cast<unsigned>(error));
  const bool ok = error == GL_NO_ERROR && Expect("freed", kCentreX, kCentreY, {0, 0, 0});
  cube.reset();
  camera.reset();
  api::TGlobal::ClearWorld(1, 1, 1);
  api::TGlobal::gfx().reset();
  return ok;
}

}  // namespace

int main() {
  try {
    if (!ThroughCommands() || !MovedAside() || !TexturedQuad() || !Hidden() ||
        !TextOverTheFrame() || !Freed())
      return 1;
  } catch (const framework::RuntimeError& error) {
    std::printf("%s\n", error.what());
    return 2;
  }
  std::puts("scene3d commands ok");
  return 0;
}
