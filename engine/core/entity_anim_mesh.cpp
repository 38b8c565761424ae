// Animation calls that reach into a mesh: the frame shown, new sequences and key frames.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/anim/animation.h"
#include "engine/core/anim/bone.h"
#include "engine/core/anim_time.h"
#include "engine/core/mesh.h"
#include "engine/core/subsystems.h"

namespace {

// Every key list of the bone gets exactly frames + 1 entries; new frames hold no key.
void SizeKeys(AnimationKeys& k, int frames) { k.Resize(frames); }

// A key frame's number: frame truncated toward zero; false for a frame that is not a number
// or whose truncation no int holds.
bool KeyFrameNumber(float frame, int& k) {
  if (!(frame > -2147483649.0 && frame < 2147483648.0)) return false;
  k = static_cast<int>(frame);
  return true;
}

bool KeyFrameInRange(const AnimationKeys& k, int frame) {
  if (frame < 0) return false;
  const size_t f = static_cast<size_t>(frame);
  for (size_t size :
       {k.flags.size(), k.px.size(), k.py.size(), k.pz.size(), k.sx.size(), k.sy.size(),
        k.sz.size(), k.qw.size(), k.qx.size(), k.qy.size(), k.qz.size()}) {
    if (f >= size) return false;
  }
  return true;
}

void SetBoneKey(Bone& bone, int k, int pos_key, int rot_key, int scale_key) {
  AnimationKeys& keys = *bone.keys;
  if (!KeyFrameInRange(keys, k)) return;
  if (rot_key != 0) {
    keys.flags[k] = 4;
    float x = 0, y = 0, z = 0, w = 1;
    bone.rotmat.ToQuat(x, y, z, w);
    keys.qw[k] = -w, keys.qx[k] = x, keys.qy[k] = y, keys.qz[k] = z;
  } else {
    keys.flags[k] = 0;
  }
  if (pos_key != 0) {
    keys.flags[k] |= 1;
    keys.px[k] = bone.px, keys.py[k] = bone.py, keys.pz[k] = -bone.pz;
  }
  if (scale_key != 0) {
    keys.flags[k] |= 2;
    keys.sx[k] = bone.sx, keys.sy[k] = bone.sy, keys.sz[k] = bone.sz;
  }
  keys.Touch();
}

// A stored frame at time, after the last one and a copy of it: the frames before keep their
// times and coordinates. Nothing when the frames already reach that time.
void AddVertexFrame(Surface& surf, Surface& partner, float time) {
  const size_t n = static_cast<size_t>(std::max(partner.no_verts, 0));
  std::vector<float>& times = partner.vert_weight4;
  const size_t blocks = n == 0 ? 0 : surf.vert_coords.size() / (3 * n);
  const size_t frames = std::min(blocks, times.size());
  if (frames == 0 || !(time > times[frames - 1])) return;
  const auto end = surf.vert_coords.begin() + static_cast<std::ptrdiff_t>(3 * n * frames);
  const std::vector<float> last(end - static_cast<std::ptrdiff_t>(3 * n), end);
  surf.vert_coords.insert(end, last.begin(), last.end());
  times.insert(times.begin() + static_cast<std::ptrdiff_t>(frames), time);
}

}  // namespace

void Entity::SetAnimTime(float time, int seq) {
  if (!ValidSeq(seq)) return;
  anim_seq = seq;
  anim_mode = -1;
  anim_trans = 0;
  anim_update = 0;
  anim_speed = 0;
  const int first = anim_seqs_first[seq], last = anim_seqs_last[seq];
  // A sequence of one frame shows that frame whatever the time.
  const float t =
      last > first ? WrapAnimTime(double{time} + first, first, last) : static_cast<float>(first);
  if (auto* mesh = dynamic_cast<Mesh*>(this)) Animation::AnimateMesh(mesh, t, first, last);
  anim_time = t;
}

void Entity::EntityBlend(int mode, int recursive) {
  const auto set = [mode](Entity& e) {
    e.brush.blend = mode;
    if (auto* mesh = dynamic_cast<Mesh*>(&e)) {
      for (Surface* surf : mesh->surf_list) surf->brush.blend = mode;
    }
  };
  set(*this);
  if (recursive == 1) ForEachDescendant(set);
}

int Entity::AddAnimSeq(int n) {
  const int total = anim != 0 ? anim_seqs_last[0] : 0;
  if (n < 0 || int64_t{total} + n > kMaxAnimFrames) return no_seqs;
  auto* mesh = dynamic_cast<Mesh*>(this);
  if (anim != 0) {
    ExtractAnimSeq(0, 0, 0);  // a new entry, set below
    anim_seqs_first[no_seqs] = total;
    anim_seqs_last[no_seqs] = total + n;
    anim_seqs_last[0] = total + n;
    if (!mesh) return no_seqs;
    if (anim == ANIM_BONES) {
      for (Bone* bone : mesh->bones) {
        if (bone && bone->keys) SizeKeys(*bone->keys, total + n);
      }
    } else if (anim == ANIM_VERTEX) {
      const int count = std::min(mesh->surf_list.size(), mesh->anim_surf_list.size());
      for (int s = 0; s < count; ++s) {
        AddVertexFrame(*mesh->surf_list.at(s), *mesh->anim_surf_list.at(s),
                       static_cast<float>(total + n));
      }
    }
    return no_seqs;
  }
  if (!mesh) return no_seqs;
  anim = 2;
  anim_render = 1;
  anim_seqs_first[0] = 0;
  anim_seqs_last[0] = n;
  for (Surface* surf : mesh->surf_list) {
    auto partner = std::make_unique<Surface>();
    partner->no_verts = surf->no_verts;
    partner->vert_coords = surf->vert_coords;
    partner->vert_weight4 = {0.0f, static_cast<float>(n)};
    partner->vmin = surf->vmin;
    partner->vmax = surf->vmax;
    // The surface now holds two blocks: the poses of time 0 and time n.
    surf->vert_coords.insert(surf->vert_coords.end(), partner->vert_coords.begin(),
                             partner->vert_coords.end());
    mesh->anim_surf_list.push_back(std::move(partner));
  }
  return no_seqs;
}

int Entity::LoadAnimSeq(const std::string& file) {
  // Sequences come in the chunked format, whatever the file name ends in.
  const auto read = Subsystems::Table().fallback_reader;
  Entity* model = read ? read(file, nullptr) : nullptr;
  if (!model) return 0;
  if (anim == 0 || model->anim == 0 || !ValidSeq(0) || !model->ValidSeq(0)) {
    model->FreeEntity();
    return 0;
  }
  const int total = anim_seqs_last[0];
  const int added = model->anim_seqs_last[0];
  ExtractAnimSeq(0, 0, 0);
  anim_seqs_first[no_seqs] = total;
  anim_seqs_last[no_seqs] = total + added;
  anim_seqs_last[0] = total + added;
  if (auto* mesh = dynamic_cast<Mesh*>(this)) {
    for (Bone* bone : mesh->bones) {
      if (!bone || !bone->keys) continue;
      AnimationKeys& keys = *bone->keys;
      // The loaded frame k lands at total + k; its frame 0 takes the old last frame's place.
      // A bone the file lacks keeps its keys as they were.
      auto* found = dynamic_cast<Bone*>(model->FindChild(bone->name));
      if (!found || !found->keys) continue;
      SizeKeys(keys, total - 1);
      AnimationKeys& more = *found->keys;
      keys.flags.insert(keys.flags.end(), more.flags.begin(), more.flags.end());
      const std::vector<float>* from[] = {&more.px, &more.py, &more.pz, &more.sx, &more.sy,
                                          &more.sz, &more.qw, &more.qx, &more.qy, &more.qz};
      std::vector<float>* to[] = {&keys.px, &keys.py, &keys.pz, &keys.sx, &keys.sy,
                                  &keys.sz, &keys.qw, &keys.qx, &keys.qy, &keys.qz};
      for (int i = 0; i < 10; ++i) to[i]->insert(to[i]->end(), from[i]->begin(), from[i]->end());
      // Key lists shorter or longer than the loaded animation are made to fit it.
      SizeKeys(keys, total + added);
    }
  }
  model->FreeEntity();
  return no_seqs;
}

void Entity::SetAnimKey(float frame, int pos_key, int rot_key, int scale_key) {
  int k = 0;
  auto* mesh = dynamic_cast<Mesh*>(this);
  if (!mesh || !KeyFrameNumber(frame, k)) return;
  if (anim == ANIM_BONES) {
    for (Bone* bone : mesh->bones) {
      if (bone && bone->keys) SetBoneKey(*bone, k, pos_key, rot_key, scale_key);
    }
    return;
  }
  if (anim != ANIM_VERTEX) return;
  const int count = std::min(mesh->surf_list.size(), mesh->anim_surf_list.size());
  for (int s = 0; s < count; ++s) {
    Surface* surf = mesh->surf_list.at(s);
    Surface* partner = mesh->anim_surf_list.at(s);
    const size_t n = static_cast<size_t>(std::max(partner->no_verts, 0));
    std::vector<float>& times = partner->vert_weight4;
    const size_t i =
        static_cast<size_t>(std::lower_bound(times.begin(), times.end(), frame) - times.begin());
    // Both the first block and the place of the new one must lie within the coordinates.
    if (surf->vert_coords.size() < 3 * n || surf->vert_coords.size() < 3 * i * n) continue;
    std::vector<float> block(3 * n);
    for (size_t j = 0; j < n; ++j) {
      float x = surf->vert_coords[3 * j], y = surf->vert_coords[3 * j + 1],
            z = surf->vert_coords[3 * j + 2];
      if (pos_key != 0) x += px, y += py, z -= pz;
      if (scale_key != 0) x *= sx, y *= sy, z *= sz;
      if (rot_key != 0) {
        float rx_ = x, ry_ = y, rz_ = -z;
        x = rx_ * rotmat.grid[0][0] + ry_ * rotmat.grid[1][0] + rz_ * rotmat.grid[2][0];
        y = rx_ * rotmat.grid[0][1] + ry_ * rotmat.grid[1][1] + rz_ * rotmat.grid[2][1];
        z = -(rx_ * rotmat.grid[0][2] + ry_ * rotmat.grid[1][2] + rz_ * rotmat.grid[2][2]);
      }
      block[3 * j] = x, block[3 * j + 1] = y, block[3 * j + 2] = z;
    }
    times.insert(times.begin() + static_cast<std::ptrdiff_t>(i), frame);
    surf->vert_coords.insert(surf->vert_coords.begin() + static_cast<std::ptrdiff_t>(3 * i * n),
                             block.begin(), block.end());
  }
}
