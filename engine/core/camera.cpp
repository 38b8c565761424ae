#include "engine/core/camera.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/render/gl_state.h"

constinit Camera::CamList Camera::cam_list;
constinit float Camera::projected_x = 0;
constinit float Camera::projected_y = 0;
constinit float Camera::projected_z = 0;

namespace {

Matrix ToMatrix(const float m[16]) {
  Matrix out;
  std::memcpy(out.grid, m, sizeof out.grid);
  return out;
}

void FromMatrix(const Matrix& m, float out[16]) { std::memcpy(out, m.grid, sizeof m.grid); }

void Normalise(float plane[4]) {
  const float len = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
  if (len == 0.0f) return;
  for (int k = 0; k < 4; ++k) plane[k] /= len;
}

// What the projection is built from stays where the GL takes it and float arithmetic keeps
// it finite: distances and extents within these bounds have products and quotients inside
// float's range, however they are combined into the matrices.
constexpr double kLeastExtent = 0x1p-60;
constexpr double kMostExtent = 0x1p60;
constexpr double kLeastZoom = 0x1p-20;
constexpr double kMostZoom = 0x1p20;
// A near distance of 0 or below stands for this fraction of the far one, as close as the
// depth buffer still tells apart.
constexpr double kNearPerFar = 0x1p-13;
// Planes the GL would refuse as one are parted by this fraction of their distance.
constexpr double kPartedBy = 0x1p-16;

double Clamped(double v, double least, double most) { return std::min(std::max(v, least), most); }

// v with its magnitude inside [least, most] and its sign kept; 0 becomes least.
double MagnitudeClamped(double v, double least, double most) {
  const double m = Clamped(std::fabs(v), least, most);
  return v < 0 ? -m : m;
}

double OrDefault(double v, double fallback) { return std::isnan(v) ? fallback : v; }

// The GL keeps these values as floats and compares them so.
double AsFloat(double v) { return static_cast<float>(v); }

// Two planes at one place (as floats) become two a little apart.
void Part(double& a, double& b) {
  if (a != b) return;
  const double step = std::max(std::fabs(a), kLeastExtent) * kPartedBy;
  if (b + step <= kMostExtent) {
    b += step;
  } else {
    a -= step;
  }
}

// The near and far distances as the GL takes them: finite, apart and, for a perspective,
// positive. Infinities become the bounds; not-a-number takes the camera default. A far
// distance of 0 or below reaches nothing, as a far equal to the near one does.
void GlRange(int proj_mode, double& near_range, double& far_range) {
  double n = OrDefault(near_range, 1), f = OrDefault(far_range, 1000);
  if (proj_mode == PROJ_ORTHOGRAPHIC) {
    // The box's size is that of the near plane: it must not be 0.
    n = MagnitudeClamped(n, kLeastExtent, kMostExtent);
    f = Clamped(f, -kMostExtent, kMostExtent);
  } else if (f > 0) {
    f = Clamped(f, kLeastExtent, kMostExtent);
    n = n > 0 ? Clamped(n, kLeastExtent, kMostExtent) : std::max(f * kNearPerFar, kLeastExtent);
  } else {
    n = n > 0 ? Clamped(n, kLeastExtent, kMostExtent) : kLeastExtent;
    f = n;
  }
  n = AsFloat(n), f = AsFloat(f);
  Part(n, f);
  near_range = n, far_range = f;
}

}  // namespace

Camera::Camera() {
  const Matrix identity;
  FromMatrix(identity, mod_mat);
  FromMatrix(identity, proj_mat);
  std::fill(&frustum[0][0], &frustum[0][0] + 24, 0.0f);
  std::fill(Viewport, Viewport + 4, 0);
}

Camera* Camera::CreateCamera(Entity* parent) {
  Camera* cam = new Camera();
  cam->vwidth = Global::width;
  cam->vheight = Global::height;
  cam->UpdateProjMatrix();
  cam->class_name = "Camera";
  cam->AddParent(parent);
  cam->JoinEntityList();
  cam_list.push_back(cam, &cam->cam_list_pos_);
  cam->UpdateMat();
  cam->UpdateProjMatrix();
  // Until the first pass, projections and frustum tests use the camera's own view.
  cam->LoadViewMatrix();
  cam->ExtractFrustum();
  return cam;
}

Entity* Camera::StartCopy() const { return new Camera(); }

void Camera::FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow&) const {
  Camera* cam = static_cast<Camera*>(&copy);
  cam->CopyEntityBase(*this, new_parent);
  cam_list.push_back(cam, &cam->cam_list_pos_);
  cam->vx = vx, cam->vy = vy, cam->vwidth = vwidth, cam->vheight = vheight;
  cam->cls_r = cls_r, cam->cls_g = cls_g, cam->cls_b = cls_b;
  cam->cls_color = cls_color, cam->cls_zbuffer = cls_zbuffer;
  cam->range_near = range_near, cam->range_far = range_far;
  cam->zoom = zoom;
  cam->proj_mode = proj_mode;
  cam->fog_mode = fog_mode;
  cam->fog_r = fog_r, cam->fog_g = fog_g, cam->fog_b = fog_b;
  cam->fog_range_near = fog_range_near, cam->fog_range_far = fog_range_far;
  cam->UpdateProjMatrix();
  cam->LoadViewMatrix();
  cam->ExtractFrustum();
}

void Camera::EndFree() {
  cam_list.erase(cam_list_pos_);
  // Nothing may go on reading a freed camera as the one in use.
  if (Global::camera_in_use == this) Global::camera_in_use = nullptr;
  delete this;
}

void Camera::SortCamList() {
  std::vector<Camera*> cams;
  cams.reserve(static_cast<size_t>(cam_list.size()));
  for (Camera* cam : cam_list) cams.push_back(cam);
  if (std::is_sorted(cams.begin(), cams.end(), Global::SortCamerasByOrder)) return;
  std::stable_sort(cams.begin(), cams.end(), Global::SortCamerasByOrder);
  cam_list.clear();
  for (Camera* cam : cams) cam_list.push_back(cam, &cam->cam_list_pos_);
}

Camera::Lens Camera::GlLens() const {
  Lens lens;
  // An empty or negative viewport draws nothing; its projection keeps a square view.
  lens.aspect = vwidth > 0 && vheight > 0
                    ? static_cast<double>(static_cast<float>(vwidth) / static_cast<float>(vheight))
                    : 1.0;
  lens.zoom = MagnitudeClamped(OrDefault(zoom, 1), kLeastZoom, kMostZoom);
  lens.near_range = range_near;
  lens.far_range = range_far;
  GlRange(proj_mode, lens.near_range, lens.far_range);
  return lens;
}

int Camera::GlViewportWidth() const { return std::max(vwidth, 0); }
int Camera::GlViewportHeight() const { return std::max(vheight, 0); }

void Camera::CameraViewport(int x, int y, int w, int h) {
  vx = x, vy = y, vwidth = w, vheight = h;
  UpdateProjMatrix();
  if (!view_read_) LoadViewMatrix();
}

void Camera::CameraClsColor(float r, float g, float b) {
  cls_r = ColourUnit(r), cls_g = ColourUnit(g), cls_b = ColourUnit(b);
}

void Camera::CameraClsMode(int color, int zbuffer) {
  cls_color = color != 0;
  cls_zbuffer = zbuffer != 0;
}

void Camera::CameraRange(float near_range, float far_range) {
  range_near = near_range, range_far = far_range;
  UpdateProjMatrix();
}

void Camera::CameraZoom(float new_zoom) {
  zoom = new_zoom;
  UpdateProjMatrix();
}

void Camera::CameraProjMode(int mode) {
  proj_mode = mode;
  UpdateProjMatrix();
}

void Camera::CameraFogMode(int mode) { fog_mode = mode; }

void Camera::CameraFogColor(float r, float g, float b) {
  fog_r = ColourUnit(r), fog_g = ColourUnit(g), fog_b = ColourUnit(b);
}

void Camera::CameraFogRange(float near_range, float far_range) {
  fog_range_near = near_range, fog_range_far = far_range;
}

void Camera::ClearBuffers() const {
  glClearColor(cls_r, cls_g, cls_b, 1.0f);
  GLbitfield mask = 0;
  if (cls_color) mask |= GL_COLOR_BUFFER_BIT;
  if (cls_zbuffer) mask |= GL_DEPTH_BUFFER_BIT;
  if (mask != 0) glClear(mask);
}

void Camera::SetFog() const {
  if (fog_mode < 1) {
    gl_state::Disable(GL_FOG);
    Global::fog_enabled = 0;
    return;
  }
  gl_state::Enable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  Global::fog_enabled = 1;
  glFogf(GL_FOG_START, fog_range_near);
  glFogf(GL_FOG_END, fog_range_far);
  const GLfloat colour[4] = {fog_r, fog_g, fog_b, 1.0f};
  glFogfv(GL_FOG_COLOR, colour);
}

void Camera::LoadViewMatrix() {
  Matrix view;
  mat.GetInverse(view);
  FromMatrix(view, mod_mat);
  if (!view_read_) {
    Viewport[0] = vx, Viewport[1] = vy;
    Viewport[2] = GlViewportWidth(), Viewport[3] = GlViewportHeight();
  }
}

void Camera::Update() {
  glViewport(vx, vy, GlViewportWidth(), GlViewportHeight());
  glScissor(vx, vy, GlViewportWidth(), GlViewportHeight());
  ClearBuffers();
  SetFog();
  const Lens lens = GlLens();
  const double fovy = 2.0 * std::atan(1.0 / (lens.zoom * lens.aspect));
  accPerspective(fovy, lens.aspect, lens.near_range, lens.far_range);
  LoadViewMatrix();
  glLoadMatrixf(mod_mat);
  if (project_enabled != 0) {
    glGetIntegerv(GL_VIEWPORT, Viewport);
    project_enabled = 0;
  }
  view_read_ = true;
  ExtractFrustum();
}

void Camera::UpdateProjMatrix() {
  if (proj_mode != PROJ_PERSPECTIVE && proj_mode != PROJ_ORTHOGRAPHIC) return;
  const Lens lens = GlLens();
  const double aspect = lens.aspect;
  const double h = std::atan(1.0 / (lens.zoom * aspect));
  const double n = lens.near_range, f = lens.far_range;
  const double ymax = n * std::sin(h) / std::cos(h);
  std::fill(proj_mat, proj_mat + 16, 0.0f);
  if (proj_mode == PROJ_PERSPECTIVE) {
    proj_mat[0] = static_cast<float>(n / (aspect * ymax));
    proj_mat[5] = static_cast<float>(n / ymax);
    proj_mat[10] = static_cast<float>((n + f) / (n - f));
    proj_mat[11] = -1.0f;
    proj_mat[14] = static_cast<float>(-2.0 * n * f / (f - n));
  } else {
    proj_mat[0] = static_cast<float>(1.0 / (aspect * ymax));
    proj_mat[5] = static_cast<float>(1.0 / ymax);
    proj_mat[10] = static_cast<float>(-2.0 / (f - n));
    proj_mat[14] = static_cast<float>((n + f) / (n - f));
    proj_mat[15] = 1.0f;
  }
}

void Camera::accPerspective(double fovy, double aspect, double near_range, double far_range) {
  const double ymax = near_range * std::sin(fovy / 2) / std::cos(fovy / 2);
  accFrustum(-aspect * ymax, aspect * ymax, -ymax, ymax, near_range, far_range);
}

void Camera::accFrustum(double left, double right, double bottom, double top, double near_range,
                        double far_range) {
  // Called from outside too: whatever it is given, the GL gets a box it takes.
  for (double* extent : {&left, &right, &bottom, &top}) {
    *extent = AsFloat(Clamped(OrDefault(*extent, 0), -kMostExtent, kMostExtent));
  }
  Part(left, right);
  Part(bottom, top);
  GlRange(proj_mode, near_range, far_range);
  gl_state::MatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (proj_mode == PROJ_PERSPECTIVE) {
    glFrustum(left, right, bottom, top, near_range, far_range);
  } else if (proj_mode == PROJ_ORTHOGRAPHIC) {
    glOrtho(left, right, bottom, top, near_range, far_range);
  }
  gl_state::MatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void Camera::ExtractFrustum() {
  Matrix c = ToMatrix(mod_mat);
  c.Multiply2(ToMatrix(proj_mat));
  const auto col = [&c](int j, int k) { return c.grid[k][j]; };
  // Each plane is column 3 plus or minus one of the other columns.
  static constexpr int kColumn[6] = {0, 0, 1, 1, 2, 2};
  static constexpr float kSign[6] = {-1, 1, 1, -1, -1, 1};
  for (int p = 0; p < 6; ++p) {
    for (int k = 0; k < 4; ++k) frustum[p][k] = col(3, k) + kSign[p] * col(kColumn[p], k);
    Normalise(frustum[p]);
  }
}

float Camera::EntityInFrustum(Entity* ent) {
  float x = ent->EntityX(1), y = ent->EntityY(1), z = ent->EntityZ(1);
  float r = std::fabs(ent->cull_radius);
  if (Mesh* mesh = ent->AsMesh()) {
    const float cx = mesh->min_x + (mesh->max_x - mesh->min_x) / 2;
    const float cy = mesh->min_y + (mesh->max_y - mesh->min_y) / 2;
    const float cz = mesh->min_z + (mesh->max_z - mesh->min_z) / 2;
    Entity::TFormPoint(cx, cy, cz, mesh, nullptr);
    x = tformed_x, y = tformed_y, z = tformed_z;
    const float m = mesh->EntityScaleX(1) * r;
    const float o = mesh->EntityScaleY(1) * r;
    const float q = mesh->EntityScaleZ(1) * r;
    if (m >= o && m >= q) {
      r = std::fabs(m);
    } else if (m <= o && o >= q) {
      r = std::fabs(o);
    } else {
      r = std::fabs(q);
    }
  }
  float s = 0;
  for (const float* plane : frustum) {
    s = plane[0] * x + plane[1] * y + plane[2] * -z + plane[3];
    // Not a number (a place or size beyond reckoning) counts as outside.
    if (!(s > -r)) return 0;
  }
  return s + r;
}

float Camera::EntityInView(Entity* ent) {
  if (Mesh* mesh = ent->AsMesh()) mesh->GetBounds();
  return EntityInFrustum(ent);
}

void Camera::SyncUnrenderedView() {
  if (!view_read_) LoadViewMatrix();
}

void Camera::CameraProject(float x, float y, float z) {
  project_enabled = 1;
  SyncUnrenderedView();
  float wx = 0, wy = 0, wz = 0;
  if (!ProjectPoint(x, y, -z, ToMatrix(mod_mat), ToMatrix(proj_mat), Viewport, wx, wy, wz)) {
    wx = wy = wz = 0;
  }
  projected_x = wx - static_cast<float>(vx);
  projected_y = static_cast<float>(int64_t{vy} + vheight) - wy;  // the viewport top, any ints
  projected_z = wz;
}
