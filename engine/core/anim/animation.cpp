#include "engine/core/anim/animation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/anim/bone.h"
#include "engine/core/anim_time.h"
#include "engine/core/mesh.h"

namespace {

// A position (z in matrix convention) and a rotation quaternion (w, x, y, z) in the keys'
// convention.
struct BonePose {
  float x = 0, y = 0, z = 0;
  float qw = 0, qx = 0, qy = 0, qz = 0;
};

// The last two steps of posing: compose with the parent bone, then the skinning matrix.
void ComposeBone(Bone& bone) {
  if (auto* parent = dynamic_cast<Bone*>(bone.parent)) bone.mat2.Multiply2(parent->mat2);
  bone.tform_mat = bone.inv_mat;
  bone.tform_mat.Multiply2(bone.mat2);
}

void PoseBone(Bone& bone, const BonePose& p) {
  Matrix r;
  Quaternion::QuatToMat(p.qw, p.qx, p.qy, p.qz, r);
  bone.rotmat = r;
  bone.px = p.x;
  bone.py = p.y;
  bone.pz = -p.z;
  bone.mat2 = r;
  bone.mat2.grid[3][0] = p.x;
  bone.mat2.grid[3][1] = p.y;
  bone.mat2.grid[3][2] = p.z;
  ComposeBone(bone);
}

// The keys around frame f within first..last: the last one at or before f and the first one
// after it. Before the range's first key and after its last, that key stands for both, so the
// pose holds it: the fraction between two keys stays within 0..1. False when the range holds
// none.
bool KeysAround(const std::vector<int>& frames, int first, int last, int f, int& prev, int& next) {
  const auto lo = std::lower_bound(frames.begin(), frames.end(), first);
  const auto hi = std::upper_bound(lo, frames.end(), last);
  if (lo == hi) return false;
  const auto after = std::upper_bound(lo, hi, f);
  prev = after != lo ? *(after - 1) : *after;
  next = after != hi ? *after : *(hi - 1);
  return true;
}

void KeyedPosition(const Bone& bone, float t, int first, int last, int f, BonePose& out) {
  const AnimationKeys& k = *bone.keys;
  int a = 0, b = 0;
  if (!KeysAround(k.PositionFrames(), first, last, f, a, b)) {
    out.x = bone.n_px, out.y = bone.n_py, out.z = bone.n_pz;
    return;
  }
  out.x = k.px[a], out.y = k.py[a], out.z = k.pz[a];
  const float d = static_cast<float>(b - a);
  if (d == 0) return;
  const float u = (t - static_cast<float>(a)) / d;
  out.x += (k.px[b] - k.px[a]) * u;
  out.y += (k.py[b] - k.py[a]) * u;
  out.z += (k.pz[b] - k.pz[a]) * u;
}

void KeyedRotation(const Bone& bone, float t, int first, int last, int f, BonePose& out) {
  const AnimationKeys& k = *bone.keys;
  int a = 0, b = 0;
  if (!KeysAround(k.RotationFrames(), first, last, f, a, b)) {
    out.qw = bone.n_qw, out.qx = bone.n_qx, out.qy = bone.n_qy, out.qz = bone.n_qz;
    return;
  }
  const float d = static_cast<float>(b - a);
  if (d == 0) {
    out.qw = k.qw[a], out.qx = k.qx[a], out.qy = k.qy[a], out.qz = k.qz[a];
    return;
  }
  Quaternion::Slerp(k.qw[a], k.qx[a], k.qy[a], k.qz[a], k.qw[b], k.qx[b], k.qy[b], k.qz[b], out.qw,
                    out.qx, out.qy, out.qz, (t - static_cast<float>(a)) / d);
}

// The pose the keys of first..last give at time t, which is taken into that range.
BonePose KeyedPose(const Bone& bone, float t, int first, int last) {
  if (!std::isfinite(t)) t = static_cast<float>(first);
  last = std::max(last, first);
  t = std::max(std::min(t, static_cast<float>(last)), static_cast<float>(first));
  const int f = static_cast<int>(t);
  BonePose p;
  KeyedPosition(bone, t, first, last, f, p);
  KeyedRotation(bone, t, first, last, f, p);
  return p;
}

// Bones that can be posed: listed, alive (freed bones leave a null) and keyed.
template <class Fn>
void ForEachBone(Mesh& mesh, Fn fn) {
  for (Bone* bone : mesh.bones) {
    if (bone && bone->keys) fn(*bone);
  }
}

void FinishPose(Mesh& mesh) {
  mesh.MQ_Update();
  Animation::VertexDeform(&mesh);
}

void AnimateBones(Mesh& mesh, float t, int first, int last) {
  ForEachBone(mesh, [&](Bone& bone) {
    const BonePose p = KeyedPose(bone, t, first, last);
    bone.kx = p.x, bone.ky = p.y, bone.kz = p.z;
    bone.kqw = p.qw, bone.kqx = p.qx, bone.kqy = p.qy, bone.kqz = p.qz;
    PoseBone(bone, p);
  });
  FinishPose(mesh);
}

// The surfaces of surf_list and anim_surf_list walked in step.
template <class Fn>
void ForEachPartner(Mesh& mesh, Fn fn) {
  const int n = std::min(mesh.surf_list.size(), mesh.anim_surf_list.size());
  for (int i = 0; i < n; ++i) fn(*mesh.surf_list.at(i), *mesh.anim_surf_list.at(i));
}

// Vertex count of a partner whose frames can be read from s: frame k of n vertices lies at
// k * 3n in s's coordinates.
size_t PartnerVerts(const Surface& s, const Surface& p) {
  const size_t n = static_cast<size_t>(std::max(p.no_verts, 0));
  if (p.vert_coords.size() < 3 * n || s.vert_coords.size() < 3 * n) return 0;
  return n;
}

size_t StoredFrames(const Surface& s, size_t n) {
  return n == 0 ? 0 : s.vert_coords.size() / (3 * n);
}

void BlendFrames(const Surface& s, Surface& p, size_t n, size_t a, size_t b, float u) {
  const float* fa = s.vert_coords.data() + a * 3 * n;
  const float* fb = s.vert_coords.data() + b * 3 * n;
  for (size_t j = 0; j < 3 * n; ++j) p.vert_coords[j] = fb[j] * u + fa[j] * (1 - u);
}

void AnimateVertices(Mesh& mesh, float t) {
  ForEachPartner(mesh, [t](const Surface& s, Surface& p) {
    p.reset_vbo |= Surface::RESET_COORDS;
    const size_t n = PartnerVerts(s, p);
    const std::vector<float>& times = p.vert_weight4;
    const size_t frames = std::min(StoredFrames(s, n), times.size());
    if (frames == 0) return;
    if (!(t > times[0])) {  // at or before the first time (or not a number)
      BlendFrames(s, p, n, 0, 0, 1);
    } else if (t > times[frames - 1]) {
      BlendFrames(s, p, n, frames - 1, frames - 1, 1);
    } else {
      const size_t b = static_cast<size_t>(
          std::lower_bound(times.begin(), times.begin() + frames, t) - times.begin());
      const size_t a = b - 1;
      const float span = times[b] - times[a];
      BlendFrames(s, p, n, a, b, span > 0 ? (t - times[a]) / span : 1.0f);
    }
  });
}

// Surface swapping: group 0 of anim_surf_list is drawn; groups 1.. are the stored frames,
// from the first frame of the whole animation on. The frame shown is copied into group 0.
void SwapSurfaces(Mesh& mesh, float t) {
  const int k = mesh.surf_list.size();
  if (k <= 0 || !std::isfinite(t)) return;
  const int stored = mesh.anim_surf_list.size() / k - 1;
  const int base = mesh.anim_seqs_first.empty() ? 0 : mesh.anim_seqs_first[0];
  const double g = std::floor(static_cast<double>(t)) - base;
  if (g < 0 || g >= stored) return;
  const int from = (static_cast<int>(g) + 1) * k;
  for (int i = 0; i < k; ++i) {
    Surface* shown = mesh.anim_surf_list.at(i);
    const Surface* frame = mesh.anim_surf_list.at(from + i);
    shown->no_verts = frame->no_verts;
    shown->vert_coords = frame->vert_coords;
    shown->reset_vbo |= Surface::RESET_COORDS;
  }
}

// The blend ends at the pose the playback shows at the frame the sequence starts from.
void BlendBones(Mesh& mesh, float blend, int start, int first, int last) {
  ForEachBone(mesh, [&](Bone& bone) {
    const BonePose target = KeyedPose(bone, static_cast<float>(start), first, last);
    BonePose p;
    p.x = bone.kx + (target.x - bone.kx) * blend;
    p.y = bone.ky + (target.y - bone.ky) * blend;
    p.z = bone.kz + (target.z - bone.kz) * blend;
    Quaternion::Slerp(bone.kqw, bone.kqx, bone.kqy, bone.kqz, target.qw, target.qx, target.qy,
                      target.qz, p.qw, p.qx, p.qy, p.qz, blend);
    PoseBone(bone, p);
  });
  FinishPose(mesh);
}

void BlendVertices(Mesh& mesh, int start) {
  // The remaining transition frames; fewer than one jumps straight to the target.
  const float u = mesh.anim_trans >= 1 ? 1.0f / static_cast<float>(mesh.anim_trans) : 1.0f;
  ForEachPartner(mesh, [u, start](const Surface& s, Surface& p) {
    p.reset_vbo |= Surface::RESET_COORDS;
    const size_t n = PartnerVerts(s, p);
    const std::vector<float>& times = p.vert_weight4;
    const size_t frames = std::min(StoredFrames(s, n), times.size());
    if (frames == 0) return;
    size_t target = static_cast<size_t>(
        std::lower_bound(times.begin(), times.begin() + frames, static_cast<float>(start)) -
        times.begin());
    if (target == frames) target = 0;
    const float* to = s.vert_coords.data() + target * 3 * n;
    for (size_t j = 0; j < 3 * n; ++j) p.vert_coords[j] = p.vert_coords[j] * (1 - u) + to[j] * u;
  });
}

// The key rotation of a rotation matrix, as the keys store it.
void RotationToKey(const Matrix& r, Bone& bone) {
  const float(&m)[4][4] = r.grid;
  float x, y, z, w;
  const float s = m[0][0] + m[1][1] + m[2][2] + 1;
  if (s > 0.0001f) {
    const float c = 1 / (2 * std::sqrt(s));
    x = (m[1][2] - m[2][1]) * c;
    y = (m[2][0] - m[0][2]) * c;
    z = (m[0][1] - m[1][0]) * c;
    w = 0.25f / c;
  } else if (m[0][0] > m[2][2] && m[0][0] > m[1][1]) {
    const float d = std::sqrt(m[0][0] - m[1][1] - m[2][2] + 1);
    const float f = 1 / (2 * d);
    x = d / 2;
    y = (m[1][0] + m[0][1]) * f;
    z = (m[2][0] + m[0][2]) * f;
    w = (m[1][2] - m[2][1]) * f;
  } else if (m[2][2] < m[1][1]) {
    const float d = std::sqrt(m[1][1] - m[0][0] - m[2][2] + 1);
    const float f = 1 / (2 * d);
    y = d / 2;
    x = (m[1][0] + m[0][1]) * f;
    z = (m[2][1] + m[1][2]) * f;
    w = (m[2][0] - m[0][2]) * f;
  } else {
    const float d = std::sqrt(m[2][2] - m[0][0] - m[1][1] + 1);
    const float f = 1 / (2 * d);
    z = d / 2;
    x = (m[2][0] + m[0][2]) * f;
    y = (m[2][1] + m[1][2]) * f;
    w = (m[0][1] - m[1][0]) * f;
  }
  bone.kqw = -w, bone.kqx = x, bone.kqy = y, bone.kqz = z;
}

// One vertex skinned over its bone slots, strongest first; slots naming no live bone of the
// mesh are passed over. False when no slot names one.
bool SkinVertex(const std::vector<Bone*>& bones, const Surface& p, size_t i, const float* r,
                float* out) {
  const std::vector<int32_t>* numbers[4] = {&p.vert_bone1_no, &p.vert_bone2_no, &p.vert_bone3_no,
                                            &p.vert_bone4_no};
  const std::vector<float>* weights[4] = {&p.vert_weight1, &p.vert_weight2, &p.vert_weight3,
                                          &p.vert_weight4};
  float x = 0, y = 0, z = 0;
  bool any = false;
  for (int slot = 0; slot < 4; ++slot) {
    if (i >= numbers[slot]->size() || i >= weights[slot]->size()) break;
    const int32_t b = (*numbers[slot])[i];
    if (b == 0) break;
    if (b < 0 || static_cast<size_t>(b) > bones.size() || !bones[b - 1]) continue;
    const float(&m)[4][4] = bones[b - 1]->tform_mat.grid;
    const float w = (*weights[slot])[i];
    x += w * (r[0] * m[0][0] + r[1] * m[1][0] + r[2] * m[2][0] + m[3][0]);
    y += w * (r[0] * m[0][1] + r[1] * m[1][1] + r[2] * m[2][1] + m[3][1]);
    z += w * (r[0] * m[0][2] + r[1] * m[1][2] + r[2] * m[2][2] + m[3][2]);
    any = true;
  }
  if (!any) return false;
  out[0] = x, out[1] = y, out[2] = z;
  return true;
}

}  // namespace

void Animation::AnimateMesh(Mesh* mesh, float time, int first, int last) {
  if (!mesh || mesh->anim <= 0) return;
  mesh->anim_render = 1;
  if (mesh->anim == ANIM_BONES) {
    AnimateBones(*mesh, time, first, last);
  } else if (mesh->anim == ANIM_SURFACE_SWAP) {
    SwapSurfaces(*mesh, time);
  } else {
    AnimateVertices(*mesh, time);
  }
}

void Animation::AnimateMesh2(Mesh* mesh, float blend, int first, int last) {
  if (!mesh) return;
  const int start = StartFrame(mesh->anim_speed, first, last);
  if (mesh->anim == ANIM_BONES) {
    mesh->anim_render = 1;
    BlendBones(*mesh, blend, start, first, last);
  } else if (mesh->anim == ANIM_VERTEX) {
    mesh->anim_render = 1;
    BlendVertices(*mesh, start);
  }
}

void Animation::AnimateMesh3(Mesh* mesh) {
  if (!mesh || mesh->anim != ANIM_BONES) return;
  mesh->anim_render = 1;
  ForEachBone(*mesh, [](Bone& bone) {
    bone.mat2 = bone.rotmat;
    bone.mat2.grid[3][0] = bone.px;
    bone.mat2.grid[3][1] = bone.py;
    bone.mat2.grid[3][2] = -bone.pz;
    bone.kx = bone.px, bone.ky = bone.py, bone.kz = -bone.pz;
    RotationToKey(bone.rotmat, bone);
    ComposeBone(bone);
  });
  FinishPose(*mesh);
}

void Animation::VertexDeform(Mesh* mesh) {
  if (!mesh) return;
  const std::vector<Bone*>& bones = mesh->bones;
  ForEachPartner(*mesh, [&bones](const Surface& s, Surface& p) {
    p.reset_vbo |= Surface::RESET_COORDS;
    const size_t n = PartnerVerts(s, p);
    const float* rest = s.vert_coords.data();
    float* posed = p.vert_coords.data();
    for (size_t i = 0; i < n; ++i) SkinVertex(bones, p, i, rest + 3 * i, posed + 3 * i);
  });
}
