// The chunked model reader. The file is read once from memory through a cursor that never
// reads outside it: a read past the end yields 0 and leaves the cursor at the end.
//
// The format is tag-driven: a chunk's entries run until the next four bytes spell a known
// tag. Lengths nest NODE chunks (checked against the file and the enclosing node; a node that
// does not fit is skipped whole), and bound the counts that BRUS and VRTS chunks give: a
// count its own chunk cannot hold drops that chunk, and the chunks after it still load.
#include "engine/loading/chunk_model.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/anim/bone.h"
#include "engine/core/brush.h"
#include "engine/core/io/byte_reader.h"
#include "engine/core/io/data_file.h"
#include "engine/core/io/failed_allocation.h"
#include "engine/core/mesh.h"
#include "engine/core/texture.h"

namespace {

constexpr std::array<std::string_view, 10> kTags = {"TEXS", "BRUS", "NODE", "ANIM", "MESH",
                                                    "VRTS", "TRIS", "BONE", "KEYS", "PHYS"};
enum ChunkId { kOther = 0, kTexs, kBrus, kNode, kAnim, kMesh, kVrts, kTris, kBone, kKeys };

constexpr int kMaxLevels = 100;
constexpr int kMaxTextureSlots = 8;
// Key frames (44 bytes of lists each) that one load may give its bones together: one per
// byte of the file beyond this floor, so that memory stays in proportion to the file. A
// bone past the budget gets empty key lists.
constexpr size_t kMinKeyFrameBudget = size_t{1} << 16;

struct NodeRecord {
  std::string name;
  float x = 0, y = 0, z = 0;  // z negated: matrix convention
  float sx = 1, sy = 1, sz = 1;
  float w = 1, qx = 0, qy = 0, qz = 0;  // as read
  float rx = 0, ry = 0, rz = 0;
};

// A surface being filled by a run of TRIS chunks: its triangles in vertex-store numbers
// until the run ends and the used range of the store is copied in.
struct PendingSurface {
  Surface* surface = nullptr;
  std::vector<int> corners;
};

}  // namespace

namespace {

// The four bytes of a tag as one number, so that a peek is matched by integer compares.
constexpr uint32_t TagCode(std::string_view tag) {
  return uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 |
         uint32_t(uint8_t(tag[2])) << 16 | uint32_t(uint8_t(tag[3])) << 24;
}

constexpr std::array<uint32_t, kTags.size()> TagCodes() {
  std::array<uint32_t, kTags.size()> codes{};
  for (size_t i = 0; i < kTags.size(); ++i) codes[i] = TagCode(kTags[i]);
  return codes;
}
constexpr std::array<uint32_t, kTags.size()> kTagCodes = TagCodes();

// The position of tag in kTags, or -1.
int TagIndex(std::string_view tag) {
  if (tag.size() != 4) return -1;
  const uint32_t code = TagCode(tag);
  for (size_t i = 0; i < kTagCodes.size(); ++i) {
    if (kTagCodes[i] == code) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int ModelIsChunkTag(std::string_view tag) { return TagIndex(tag) >= 0 ? 1 : 0; }

int ModelChunkId(std::string_view tag) {
  const int i = TagIndex(tag);
  return i >= 0 && i < 9 ? i + 1 : kOther;
}

class ChunkModelReader {
 public:
  ChunkModelReader(const std::vector<uint8_t>& bytes, Entity* parent)
      : in_(bytes.data(), bytes.size()),
        parent_(parent),
        key_frame_budget_(std::max(kMinKeyFrameBudget, bytes.size())) {}

  // The model, or null; a load that runs out of memory frees what it made.
  Mesh* Read();

 private:
  // Main loop.
  void ReadChunks();
  bool NextIsTag(std::string_view tag) const { return in_.Peek(4) == tag; }
  bool EntriesLeft() const { return !in_.AtEnd() && !ModelIsChunkTag(in_.Peek(4)); }
  bool EnterNode(int32_t length);
  void SetChunkEnd(int32_t length);
  // Whether count entries of size bytes fit in what is left of the current chunk.
  bool FitsChunk(uint64_t count, uint64_t size) const;
  void SkipChunk() { SkipNodeTo(chunk_end_); }
  void SkipNodeTo(size_t end);
  void SetLevelParent(int z);
  void Handle(int id);
  Mesh* Finish();
  void Discard();

  // Chunks.
  void ReadTexs();
  void ReadBrus();
  void ReadNode();
  void ReadAnim();
  void ReadMesh();
  void ReadVrts();
  void ReadTris();
  void ReadBone();
  void ReadKeys();

  // Entities.
  bool CanMakeEntity() const { return level_ >= 0 && (!root_ || level_ > 0); }
  Entity* ParentForNew() const;
  void Adopt(Entity* e);
  Mesh* MakeNodeMesh();
  Bone* MakeBone();
  void RegisterBone();
  void InsertWeight(int vertex, float weight);

  // Surfaces.
  const Brush* BrushAt(int id) const;
  void ReserveStore(uint64_t vertex_bytes);
  void StartSurface();
  void ReclaimStore();
  void FillFromStore(Surface& s, size_t lo, size_t hi);
  void FinishSurface();
  void AddTriangle(int a, int b, int c);

  ByteReader in_;
  Entity* parent_;
  size_t key_frame_budget_;
  size_t chunk_end_ = 0;  // end of the current chunk as its length gives it, within the file
  bool broken_ = false;
  int tag_ = kOther, prev_tag_ = kOther;

  std::vector<Texture*> textures_;
  std::vector<Brush> brushes_;
  NodeRecord node_;
  size_t ends_[kMaxLevels] = {};
  int level_ = -1;
  Entity* level_parent_ = nullptr;

  Entity* root_ = nullptr;
  Entity* last_made_ = nullptr;
  Mesh* mesh_ = nullptr;          // made by the last MESH chunk
  Bone* bone_ = nullptr;          // made by the BONE chunk of the current node
  Bone* unregistered_ = nullptr;  // waiting for the end of its KEYS run
  int bone_count_ = 0;
  size_t key_frames_ = 0;

  std::unique_ptr<Surface> store_;  // vertices of the last VRTS chunk
  Surface* lent_to_ = nullptr;      // the surface holding the store's arrays, if one does
  PendingSurface pending_;
  int tris_brush_ = -1, mesh_brush_ = -1, vrts_flags_ = 0;
  int frames_ = 0;

  float nx_ = 0, ny_ = 0, nz_ = 0;
  float red_ = 0, green_ = 0, blue_ = 0, alpha_ = 0;
  float u_ = 0, v_ = 0, w_ = 0;
};

Mesh* ChunkModelReader::Read() {
  return UnlessAllocationFails(
      [this] {
        ReadChunks();
        return Finish();
      },
      [this] { Discard(); });
}

void ChunkModelReader::ReadChunks() {
  in_.Skip(12);  // tag, length and version: not checked
  while (!in_.AtEnd() && !broken_) {
    const std::string_view peek = in_.Peek(4);
    if (ModelIsChunkTag(peek)) {
      prev_tag_ = tag_;
      tag_ = ModelChunkId(peek);
      const bool node = peek == "NODE";
      in_.Skip(4);
      const int32_t length = in_.ReadInt();
      SetChunkEnd(length);
      if (node && !EnterNode(length)) {
        tag_ = kOther;
        continue;
      }
    } else {
      tag_ = kOther;
    }
    Handle(tag_);
  }
}

// Nesting by position: a node that starts after the end of the level above it closes
// that level. False when the node is refused (and skipped, or the file is broken).
bool ChunkModelReader::EnterNode(int32_t length) {
  const size_t p = in_.Pos();
  const bool fits_file = length >= 0 && static_cast<size_t>(length) <= in_.Size() - p;
  if (unregistered_) RegisterBone();
  bone_ = nullptr;
  if (level_ < 0) {
    if (!fits_file) {
      broken_ = true;
      return false;
    }
    ends_[0] = p + static_cast<size_t>(length);
    level_ = 0;
    level_parent_ = nullptr;
    return true;
  }
  int z = level_ + 1;
  while (z > 0 && p > ends_[z - 1] + 7) --z;
  if (z == 0) {
    // A second top-level node would hang nowhere: it and its content are skipped.
    SkipNodeTo(fits_file ? p + static_cast<size_t>(length) : in_.Size());
    return false;
  }
  const size_t parent_end = ends_[z - 1];
  if (!fits_file || p + static_cast<size_t>(length) > parent_end) {
    SkipNodeTo(parent_end);
    return false;
  }
  if (z >= kMaxLevels) {
    SkipNodeTo(p + static_cast<size_t>(length));
    return false;
  }
  SetLevelParent(z);
  ends_[z] = p + static_cast<size_t>(length);
  level_ = z;
  return true;
}

// A length that runs past the file, or is negative, ends the chunk at the end of the file.
void ChunkModelReader::SetChunkEnd(int32_t length) {
  const size_t p = std::min(in_.Pos(), in_.Size());
  const bool fits = length >= 0 && static_cast<size_t>(length) <= in_.Size() - p;
  chunk_end_ = fits ? p + static_cast<size_t>(length) : in_.Size();
}

bool ChunkModelReader::FitsChunk(uint64_t count, uint64_t size) const {
  const size_t left = chunk_end_ > in_.Pos() ? chunk_end_ - in_.Pos() : 0;
  return size == 0 || count <= left / size;
}

void ChunkModelReader::SkipNodeTo(size_t end) {
  if (end > in_.Pos()) in_.Seek(std::min(end, in_.Size()));
}

void ChunkModelReader::SetLevelParent(int z) {
  if (z > level_) {
    level_parent_ = last_made_;
  } else if (z < level_) {
    // The node closed levels: its parent is the last entity along the root's last children.
    Entity* e = root_;
    for (int i = 1; i < z && e && !e->child_list.empty(); ++i) e = e->child_list.back();
    level_parent_ = e;
  }
}

void ChunkModelReader::Handle(int id) {
  switch (id) {
    case kTexs: ReadTexs(); break;
    case kBrus: ReadBrus(); break;
    case kNode: ReadNode(); break;
    case kAnim: ReadAnim(); break;
    case kMesh: ReadMesh(); break;
    case kVrts: ReadVrts(); break;
    case kTris: ReadTris(); break;
    case kBone: ReadBone(); break;
    case kKeys: ReadKeys(); break;
    default: in_.Skip(1); break;
  }
}

Mesh* ChunkModelReader::Finish() {
  if (pending_.surface) FinishSurface();
  if (unregistered_) RegisterBone();
  auto* mesh = dynamic_cast<Mesh*>(root_);
  if (broken_ || !mesh) {
    Discard();
    return nullptr;
  }
  return mesh;
}

// Everything made hangs below the root, which is linked under the parent argument.
void ChunkModelReader::Discard() {
  if (root_) root_->FreeEntity();
  root_ = nullptr;
}

void ChunkModelReader::ReadTexs() {
  while (EntriesLeft()) {
    const std::string file = in_.ReadString();
    int flags = in_.ReadInt();
    const int blend = in_.ReadInt();
    const float x = in_.ReadFloat(), y = in_.ReadFloat();
    const float su = in_.ReadFloat(), sv = in_.ReadFloat();
    const float angle = in_.ReadFloat();
    int coords = 0;
    if (flags & 0x10000) {
      flags &= ~0x10000;
      coords = 1;
    }
    Texture* t = Texture::LoadTexture(file, flags);
    t->coords = coords;
    t->blend = blend;
    t->u_pos = x;
    t->v_pos = y;
    t->u_scale = su;
    t->v_scale = sv;
    t->angle = static_cast<float>(angle * 57.29577791868205);
    textures_.push_back(t);
  }
}

// A slot count that its chunk cannot hold for one brush drops the chunk, not the file.
void ChunkModelReader::ReadBrus() {
  const int32_t slots = std::max(in_.ReadInt(), 0);
  if (!FitsChunk(static_cast<uint64_t>(slots), 4)) {
    SkipChunk();
    return;
  }
  while (EntriesLeft()) {
    Brush b;
    b.no_texs = std::min(slots, kMaxTextureSlots);
    b.name = in_.ReadString();
    b.red = in_.ReadFloat();
    b.green = in_.ReadFloat();
    b.blue = in_.ReadFloat();
    b.alpha = in_.ReadFloat();
    b.shine = in_.ReadFloat();
    b.blend = in_.ReadInt();
    b.fx = in_.ReadInt();
    for (int32_t i = 0; i < slots && !in_.AtEnd(); ++i) {
      const int32_t id = in_.ReadInt();
      if (i >= kMaxTextureSlots || id < 0 || static_cast<size_t>(id) >= textures_.size()) continue;
      Texture* t = textures_[static_cast<size_t>(id)];
      b.tex[i] = t->shared_from_this();
      b.cache_frame[i] = t->texture;
    }
    brushes_.push_back(std::move(b));
  }
}

void ChunkModelReader::ReadNode() {
  node_.name = in_.ReadString();
  node_.x = in_.ReadFloat();
  node_.y = in_.ReadFloat();
  node_.z = -in_.ReadFloat();
  node_.sx = in_.ReadFloat();
  node_.sy = in_.ReadFloat();
  node_.sz = in_.ReadFloat();
  node_.w = in_.ReadFloat();
  node_.qx = in_.ReadFloat();
  node_.qy = in_.ReadFloat();
  node_.qz = in_.ReadFloat();
  float pitch = 0, yaw = 0, roll = 0;
  Quaternion::QuatToEuler(node_.w, node_.qx, node_.qy, -node_.qz, pitch, yaw, roll);
  node_.rx = -pitch, node_.ry = yaw, node_.rz = roll;
  if ((NextIsTag("NODE") || NextIsTag("ANIM")) && CanMakeEntity()) MakeNodeMesh();
}

void ChunkModelReader::ReadAnim() {
  in_.ReadInt();  // flags
  const int32_t frames = in_.ReadInt();
  in_.ReadFloat();  // frames per second
  // A frame count the file could not hold one key entry per frame for is refused.
  if (frames < 0 || static_cast<size_t>(frames) > in_.Size() / 4) return;
  frames_ = frames;
  if (!mesh_) return;
  mesh_->anim = 1;
  mesh_->anim_seqs_first[0] = 0;
  mesh_->anim_seqs_last[0] = frames;
  // Partners for the surfaces that have none yet, so that a second ANIM keeps them in step.
  for (int i = mesh_->anim_surf_list.size(); i < mesh_->surf_list.size(); ++i) {
    const Surface* s = mesh_->surf_list.at(i);
    auto p = std::make_unique<Surface>();
    p->no_verts = s->no_verts;
    p->vert_coords = s->vert_coords;
    p->vmin = s->vmin;
    p->vmax = s->vmax;
    const size_t n = static_cast<size_t>(s->no_verts) + 1;
    for (auto* v : {&p->vert_bone1_no, &p->vert_bone2_no, &p->vert_bone3_no, &p->vert_bone4_no}) {
      v->assign(n, 0);
    }
    for (auto* v : {&p->vert_weight1, &p->vert_weight2, &p->vert_weight3, &p->vert_weight4}) {
      v->assign(n, 0.0f);
    }
    mesh_->anim_surf_list.push_back(std::move(p));
  }
}

void ChunkModelReader::ReadMesh() {
  mesh_brush_ = in_.ReadInt();
  if (pending_.surface) FinishSurface();
  mesh_ = CanMakeEntity() ? MakeNodeMesh() : nullptr;
}

// Texture coordinate counts that its chunk cannot hold for one vertex drop the chunk.
void ChunkModelReader::ReadVrts() {
  if (pending_.surface) FinishSurface();
  store_ = std::make_unique<Surface>();
  lent_to_ = nullptr;
  vrts_flags_ = in_.ReadInt();
  const int32_t sets = std::max(in_.ReadInt(), 0);
  const int32_t size = std::max(in_.ReadInt(), 0);
  const uint64_t coord_bytes =
      uint64_t{4} * static_cast<uint64_t>(sets) * static_cast<uint64_t>(size);
  if (!FitsChunk(coord_bytes, 1)) {
    SkipChunk();
    if (!mesh_) store_.reset();
    return;
  }
  ReserveStore(12 + (vrts_flags_ & 1 ? 12 : 0) + (vrts_flags_ & 2 ? 16 : 0) + coord_bytes);
  while (EntriesLeft()) {
    const float x = in_.ReadFloat(), y = in_.ReadFloat(), z = in_.ReadFloat();
    if (vrts_flags_ & 1) nx_ = in_.ReadFloat(), ny_ = in_.ReadFloat(), nz_ = in_.ReadFloat();
    if (vrts_flags_ & 2) {
      red_ = in_.ReadFloat() * 255;
      green_ = in_.ReadFloat() * 255;
      blue_ = in_.ReadFloat() * 255;
      alpha_ = in_.ReadFloat();
    }
    const int i = store_->AddVertex(x, y, z, 0, 0, 0);
    store_->VertexColor(i, red_, green_, blue_, alpha_);
    store_->VertexNormal(i, nx_, ny_, nz_);
    // Sets without components read nothing: only the two stored ones need a visit.
    const int32_t visits = size > 0 ? sets : std::min(sets, 2);
    for (int32_t s = 0; s < visits && !in_.AtEnd(); ++s) {
      // Components past the third are skipped so that the next vertex lines up.
      for (int32_t c = 0; c < size && !in_.AtEnd(); ++c) {
        const float f = in_.ReadFloat();
        if (c == 0) u_ = f;
        if (c == 1) v_ = f;
        if (c == 2) w_ = f;
      }
      if (s < 2) store_->VertexTexCoords(i, u_, v_, w_, s);
    }
  }
  if (!mesh_) store_.reset();  // vertices outside a mesh serve nothing
}

void ChunkModelReader::ReadTris() {
  const int32_t brush = in_.ReadInt();
  const bool usable = mesh_ && store_;
  if (usable && !(prev_tag_ == kTris && brush == tris_brush_ && pending_.surface)) {
    if (pending_.surface) FinishSurface();
    StartSurface();
  }
  tris_brush_ = brush;
  if (usable) {
    const size_t left = chunk_end_ > in_.Pos() ? chunk_end_ - in_.Pos() : 0;
    pending_.corners.reserve(pending_.corners.size() + left / 4);
  }
  while (EntriesLeft()) {
    const int a = in_.ReadInt(), b = in_.ReadInt(), c = in_.ReadInt();
    if (usable) AddTriangle(a, b, c);
  }
  if (!usable) return;
  const bool run_ends = !NextIsTag("TRIS");
  if (run_ends) FinishSurface();
  if (!(vrts_flags_ & 1) && run_ends) mesh_->UpdateNormals();
}

void ChunkModelReader::ReadBone() {
  Bone* bone = mesh_ && CanMakeEntity() ? MakeBone() : nullptr;
  const int number = bone_count_ + 1;
  while (EntriesLeft()) {
    const int32_t vertex = in_.ReadInt();
    const float weight = in_.ReadFloat();
    if (bone) InsertWeight(vertex, weight);
  }
  bone_ = bone;
  if (!bone) return;
  unregistered_ = bone;
  bone_count_ = number;
  if (!NextIsTag("KEYS")) RegisterBone();
}

void ChunkModelReader::ReadKeys() {
  const int32_t flags = in_.ReadInt();
  while (EntriesLeft()) {
    const int32_t frame = in_.ReadInt();
    float x = 0, y = 0, z = 0, sx = 0, sy = 0, sz = 0, w = 0, qx = 0, qy = 0, qz = 0;
    if (flags & KEY_POSITION) x = in_.ReadFloat(), y = in_.ReadFloat(), z = in_.ReadFloat();
    if (flags & KEY_SCALE) sx = in_.ReadFloat(), sy = in_.ReadFloat(), sz = in_.ReadFloat();
    if (flags & KEY_ROTATION) {
      w = in_.ReadFloat(), qx = in_.ReadFloat(), qy = in_.ReadFloat(), qz = in_.ReadFloat();
    }
    // Keys belong to the bone of their own node, within its key lists.
    if (!bone_ || frame < 0 || frame > bone_->keys->frames) continue;
    AnimationKeys& k = *bone_->keys;
    const size_t f = static_cast<size_t>(frame);
    k.flags[f] |= flags;
    if (flags & KEY_POSITION) k.px[f] = x, k.py[f] = y, k.pz[f] = -z;
    if (flags & KEY_SCALE) k.sx[f] = sx, k.sy[f] = sy, k.sz[f] = sz;
    if (flags & KEY_ROTATION) k.qw[f] = -w, k.qx[f] = qx, k.qy[f] = qy, k.qz[f] = -qz;
    k.Touch();
  }
  if (!NextIsTag("KEYS") && unregistered_) RegisterBone();
}

Entity* ChunkModelReader::ParentForNew() const {
  if (!root_) return parent_;
  return level_parent_ ? level_parent_ : root_;
}

void ChunkModelReader::Adopt(Entity* e) {
  if (!root_) root_ = e;
  last_made_ = e;
}

// Meshes keep rotmat, scale and position in the entity transform's own convention, so that
// a later transform update rebuilds the matrix the file gives.
Mesh* ChunkModelReader::MakeNodeMesh() {
  Mesh* m = Mesh::CreateMesh(ParentForNew());
  m->name = node_.name;
  m->class_name = "Mesh";
  m->px = node_.x, m->py = node_.y, m->pz = -node_.z;
  m->sx = node_.sx, m->sy = node_.sy, m->sz = node_.sz;
  m->rx = node_.rx, m->ry = node_.ry, m->rz = node_.rz;
  m->qw = node_.w, m->qx = node_.qx, m->qy = node_.qy, m->qz = node_.qz;
  Matrix r;
  Quaternion::QuatToMat(-node_.w, node_.qx, node_.qy, -node_.qz, r);
  m->rotmat = r;
  m->MQ_GetMatrix(m->mat);
  Adopt(m);
  return m;
}

Bone* ChunkModelReader::MakeBone() {
  Bone* b = new Bone();
  b->AddParent(ParentForNew());
  b->name = node_.name;
  b->px = node_.x, b->py = node_.y, b->pz = -node_.z;
  b->sx = node_.sx, b->sy = node_.sy, b->sz = node_.sz;
  b->rx = node_.rx, b->ry = node_.ry, b->rz = node_.rz;
  b->qw = node_.w, b->qx = node_.qx, b->qy = node_.qy, b->qz = node_.qz;
  b->n_px = node_.x, b->n_py = node_.y, b->n_pz = node_.z;
  b->n_sx = node_.sx, b->n_sy = node_.sy, b->n_sz = node_.sz;
  b->n_rx = node_.rx, b->n_ry = node_.ry, b->n_rz = node_.rz;
  // The rest rotation in the keys' convention, like the matrices built from it.
  b->n_qw = -node_.w, b->n_qx = node_.qx, b->n_qy = node_.qy, b->n_qz = -node_.qz;
  // Until it is first posed, the current key pose is the rest pose.
  b->kx = b->n_px, b->ky = b->n_py, b->kz = b->n_pz;
  b->kqw = b->n_qw, b->kqx = b->n_qx, b->kqy = b->n_qy, b->kqz = b->n_qz;
  b->keys = std::make_unique<AnimationKeys>();
  const bool within_budget = key_frames_ + static_cast<size_t>(frames_) + 1 <= key_frame_budget_;
  const int frames = within_budget ? frames_ : 0;
  b->keys->Resize(frames);
  key_frames_ += static_cast<size_t>(frames) + 1;

  Matrix r;
  Quaternion::QuatToMat(b->n_qw, b->n_qx, b->n_qy, b->n_qz, r);
  b->rotmat = r;
  b->mat = r;
  b->mat.grid[3][0] = node_.x;
  b->mat.grid[3][1] = node_.y;
  b->mat.grid[3][2] = node_.z;
  // Bone matrices are relative to the mesh: only a parent bone's matrix is composed.
  if (auto* pb = dynamic_cast<Bone*>(b->parent)) b->mat.Multiply2(pb->mat);
  const float(&m)[4][4] = b->mat.grid;
  Matrix inv;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) inv.grid[i][j] = m[j][i];
    inv.grid[3][i] = -(m[3][0] * m[i][0] + m[3][1] * m[i][1] + m[3][2] * m[i][2]);
  }
  b->inv_mat = inv;
  Adopt(b);
  return b;
}

void ChunkModelReader::RegisterBone() {
  Bone* b = unregistered_;
  unregistered_ = nullptr;
  b->JoinEntityList();
  if (!mesh_) return;
  const size_t n = static_cast<size_t>(bone_count_);
  if (mesh_->bones.size() < n) mesh_->bones.resize(n, nullptr);
  mesh_->bones[n - 1] = b;
  b->JoinMesh(mesh_);
}

// Up to four (bone, weight) slots per vertex, strongest first; a weight that beats no slot
// is dropped.
void ChunkModelReader::InsertWeight(int vertex, float weight) {
  const int32_t number = bone_count_ + 1;
  for (Surface* p : mesh_->anim_surf_list) {
    if (vertex < p->vmin || vertex > p->vmax) continue;
    const size_t k = static_cast<size_t>(vertex - p->vmin);
    std::vector<int32_t>* nos[4] = {&p->vert_bone1_no, &p->vert_bone2_no, &p->vert_bone3_no,
                                    &p->vert_bone4_no};
    std::vector<float>* ws[4] = {&p->vert_weight1, &p->vert_weight2, &p->vert_weight3,
                                 &p->vert_weight4};
    bool fits = true;
    for (int s = 0; s < 4; ++s) fits = fits && k < nos[s]->size() && k < ws[s]->size();
    if (!fits) continue;
    int slot = 0;
    while (slot < 4 && !(weight > (*ws[slot])[k])) ++slot;
    if (slot == 4) continue;
    for (int s = 3; s > slot; --s) {
      (*nos[s])[k] = (*nos[s - 1])[k];
      (*ws[s])[k] = (*ws[s - 1])[k];
    }
    (*nos[slot])[k] = number;
    (*ws[slot])[k] = weight;
  }
}

const Brush* ChunkModelReader::BrushAt(int id) const {
  if (id < 0 || static_cast<size_t>(id) >= brushes_.size()) return nullptr;
  return &brushes_[static_cast<size_t>(id)];
}

// Room for the vertices the chunk can hold, so that the store does not grow vertex by vertex.
void ChunkModelReader::ReserveStore(uint64_t vertex_bytes) {
  const size_t left = chunk_end_ > in_.Pos() ? chunk_end_ - in_.Pos() : 0;
  const size_t n = static_cast<size_t>(left / vertex_bytes);
  Surface& v = *store_;
  v.vert_coords.reserve(3 * n);
  v.vert_norm.reserve(3 * n);
  v.vert_col.reserve(4 * n);
  v.vert_tex_coords0.reserve(2 * n);
  v.vert_tex_coords1.reserve(2 * n);
}

void ChunkModelReader::StartSurface() {
  pending_.surface = mesh_->CreateSurface();
  pending_.corners.clear();
}

// A surface that uses every vertex of the store takes its arrays instead of a copy; a later
// run that needs the store takes them back. Normals are the one array the reader changes in
// between, and only when the file gives none, in which case every run recomputes them.
void ChunkModelReader::FillFromStore(Surface& s, size_t lo, size_t hi) {
  ReclaimStore();
  Surface& v = *store_;
  if (lo == 0 && hi == static_cast<size_t>(v.no_verts)) {
    s.vert_coords = std::move(v.vert_coords);
    s.vert_norm = std::move(v.vert_norm);
    s.vert_col = std::move(v.vert_col);
    s.vert_tex_coords0 = std::move(v.vert_tex_coords0);
    s.vert_tex_coords1 = std::move(v.vert_tex_coords1);
    lent_to_ = &s;
    return;
  }
  s.vert_coords.assign(v.vert_coords.begin() + 3 * lo, v.vert_coords.begin() + 3 * hi);
  s.vert_norm.assign(v.vert_norm.begin() + 3 * lo, v.vert_norm.begin() + 3 * hi);
  s.vert_col.assign(v.vert_col.begin() + 4 * lo, v.vert_col.begin() + 4 * hi);
  s.vert_tex_coords0.assign(v.vert_tex_coords0.begin() + 2 * lo,
                            v.vert_tex_coords0.begin() + 2 * hi);
  s.vert_tex_coords1.assign(v.vert_tex_coords1.begin() + 2 * lo,
                            v.vert_tex_coords1.begin() + 2 * hi);
}

void ChunkModelReader::ReclaimStore() {
  if (!lent_to_) return;
  Surface& v = *store_;
  v.vert_coords = lent_to_->vert_coords;
  v.vert_norm = lent_to_->vert_norm;
  v.vert_col = lent_to_->vert_col;
  v.vert_tex_coords0 = lent_to_->vert_tex_coords0;
  v.vert_tex_coords1 = lent_to_->vert_tex_coords1;
  lent_to_ = nullptr;
}

// Copies the store's vertices vmin..vmax into the surface and adds its triangles numbered
// from vmin: the surface holds only the range its triangles use. Then the brushes.
void ChunkModelReader::FinishSurface() {
  Surface* s = pending_.surface;
  pending_.surface = nullptr;
  if (!s) return;
  if (store_ && !pending_.corners.empty()) {
    const size_t lo = static_cast<size_t>(s->vmin), hi = static_cast<size_t>(s->vmax) + 1;
    FillFromStore(*s, lo, hi);
    s->no_verts = static_cast<int>(hi - lo);
    // As AddTriangle stores them: the corners of each triangle in reverse order.
    const std::vector<int>& c = pending_.corners;
    s->tris.reserve(s->tris.size() + c.size());
    for (size_t i = 0; i + 2 < c.size(); i += 3) {
      for (size_t k : {i + 2, i + 1, i}) s->tris.push_back(static_cast<uint16_t>(c[k] - s->vmin));
    }
    s->no_tris = static_cast<int>(s->tris.size() / 3);
    s->reset_vbo = Surface::RESET_ALL;
    s->MarkMeshStale();
  }
  pending_.corners.clear();
  if (const Brush* b = BrushAt(mesh_brush_)) mesh_->PaintEntity(*b);
  if (const Brush* b = BrushAt(tris_brush_)) s->PaintSurface(*b);
}

// A triangle naming a vertex outside the store is dropped. A surface addresses 65,536
// vertices: a triangle that would widen it past that starts a further surface.
void ChunkModelReader::AddTriangle(int a, int b, int c) {
  const int n = store_->no_verts;
  if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return;
  if (std::max({a, b, c}) - std::min({a, b, c}) >= Surface::kMaxVertices) return;
  Surface* s = pending_.surface;
  const int lo = std::min({s->vmin, a, b, c}), hi = std::max({s->vmax, a, b, c});
  if (!pending_.corners.empty() && hi - lo >= Surface::kMaxVertices) {
    FinishSurface();
    StartSurface();
    s = pending_.surface;
  }
  s->vmin = std::min({s->vmin, a, b, c});
  s->vmax = std::max({s->vmax, a, b, c});
  pending_.corners.insert(pending_.corners.end(), {a, b, c});
}

Mesh* LoadChunkModel(const std::string& file, Entity* parent) {
  std::string name = file;
  DataFilePtr f(DataFile::OpenResource(name));
  if (!f) return nullptr;
  ChunkModelReader reader(f->Bytes(), parent);
  return reader.Read();
}
