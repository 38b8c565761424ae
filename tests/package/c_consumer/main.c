/* An outside C program: it opens a window and draws a full-bright red cube through the flat
 * interface alone, then reads the centre and a corner back. */
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <api/flat.h>
#include <dlfcn.h>
#include <stdio.h>

enum { kSize = 64 };

/* Mesa's drivers unload at exit and leave an allocation that the leak checker blames on an
 * unknown module; kept loaded, they do not. */
__attribute__((constructor)) static void KeepMesaLoaded(void) {
  dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
  dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}

static GLFWwindow* OpenWindow(void) {
  if (!glfwInit()) return NULL;
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
  GLFWwindow* window = glfwCreateWindow(kSize, kSize, "scene3d C", NULL, NULL);
  if (!window) return NULL;
  glfwMakeContextCurrent(window);
  glewExperimental = GL_TRUE;
  if (glewInit() != GLEW_OK) return NULL;
  glGetError(); /* glewInit may leave an enum error behind */
  return window;
}

static void ReadPixel(int x, int y, unsigned char rgba[4]) {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

static int Near(const unsigned char rgba[4], int r, int g, int b) {
  const int d[3] = {rgba[0] - r, rgba[1] - g, rgba[2] - b};
  int i;
  for (i = 0; i < 3; ++i) {
    if (d[i] > 8 || d[i] < -8) return 0;
  }
  return 1;
}

int main(void) {
  GLFWwindow* window = OpenWindow();
  Entity* camera;
  Entity* cube;
  unsigned char centre[4], corner[4];
  GLenum error;
  if (!window) {
    fprintf(stderr, "no GL window\n");
    return 2;
  }
  api_Graphics3D(kSize, kSize);
  camera = api_CreateCamera(NULL);
  api_CameraClsColor(camera, 0, 0, 255);
  cube = api_CreateCube(NULL);
  api_PositionEntity(cube, 0, 0, 5, 0);
  api_EntityColor(cube, 255, 0, 0);
  api_EntityFX(cube, 1);
  api_RenderWorld();
  ReadPixel(kSize / 2, kSize / 2, centre);
  ReadPixel(0, 0, corner);
  error = glGetError();
  api_ClearWorld(1, 1, 1);
  glfwDestroyWindow(window);
  glfwTerminate();

  printf("centre %d %d %d, corner %d %d %d, GL error 0x%x\n", centre[0], centre[1], centre[2],
         corner[0], corner[1], corner[2], (unsigned)error);
  if (!Near(centre, 255, 0, 0) || !Near(corner, 0, 0, 255) || error != GL_NO_ERROR) return 1;
  puts("scene3d C API ok");
  return 0;
}
