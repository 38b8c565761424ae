// One mesh template becomes a surface of its vertices and faces, split into one surface per
// material when it carries a material list. Counts, indices and lists are held to what the
// text holds. The data is gathered in plain arrays first and the surfaces made from them once.
#include "engine/loading/x_mesh.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/mesh.h"
#include "engine/core/texture.h"
#include "engine/loading/surface_building.h"
#include "engine/loading/x_node_tree.h"
#include "engine/loading/x_text.h"

namespace {

using xtext::Pieces;
using xtext::ToFloat;
using xtext::ToInt;

constexpr uint32_t kNone = UINT32_MAX;

// Surfaces count for this many vertices of work.
constexpr size_t kSurfaceWork = 64;

void Spend(size_t& work, size_t n) { work = n < work ? work - n : 0; }

// A counted list, "count; piece; piece; ... ;;", read from a body's raw text. The count is
// what comes before the first ';'; the list runs to the first ";;" after it (or the end).
class CountedList {
 public:
  // A body holding a brace is read as cleaned text; anything else straight from the raw.
  CountedList(const XNodeTree& tree, uint32_t node, bool drop_spaces)
      : cleaned_(!drop_spaces && HasBrace(tree.RawBody(node)) ? tree.Body(node) : std::string()),
        pieces_(cleaned_.empty() ? tree.RawBody(node) : std::string_view(cleaned_), drop_spaces) {}

  // The count; false when the text has no ';' (and so no list).
  bool Count(int& count) {
    xtext::RawPieces::Piece piece;
    count = 0;
    if (!pieces_.Next(';', piece) || !piece.ended_by_sep) return false;
    count = std::max(ToInt(pieces_.Cleaned(piece)), 0);
    return true;
  }
  // Calls fn(piece) for the list's pieces while it returns true, then passes the rest of the
  // list. True when a ";;" ended the list; the text goes on after it. A piece comes as a
  // number reader takes it (see RawPieces::WithoutLeadingCommas).
  template <class Fn>
  bool ForEach(Fn fn) {
    xtext::RawPieces::Piece piece;
    bool want = true;
    for (size_t k = 0; pieces_.Next(';', piece); ++k) {
      if (k > 0 && piece.ended_by_sep && piece.empty) return true;
      if (want) want = fn(piece);
      if (!piece.ended_by_sep) return false;
    }
    return false;
  }
  std::string_view Number(const xtext::RawPieces::Piece& piece) {
    return pieces_.WithoutLeadingCommas(piece);
  }

 private:
  static bool HasBrace(std::string_view s) {
    return s.find('{') != std::string_view::npos || s.find('}') != std::string_view::npos;
  }

  std::string cleaned_;
  xtext::RawPieces pieces_;
};

// Reads up to count groups of width numbers from the list, calling fn(i, values) for each
// complete group; returns the number of groups read and whether ";;" ended the list.
template <int width, class Fn>
size_t ReadGroups(CountedList& list, size_t count, bool& ended, Fn fn) {
  float v[width];
  size_t groups = 0;
  int k = 0;
  ended = list.ForEach([&](const xtext::RawPieces::Piece& piece) {
    if (groups == count) return false;
    v[k++] = ToFloat(list.Number(piece));
    if (k == width) {
      fn(groups++, v);
      k = 0;
    }
    return groups < count;
  });
  return groups;
}

// The material references of a list's body: the text from three characters after its first
// ";;" (past the ";;" and the first reference's '{'), without '{', split at '}'.
std::vector<std::string> References(std::string_view body) {
  std::vector<std::string> refs;
  const size_t close = body.find(";;");
  if (close == std::string_view::npos || close + 3 > body.size()) return refs;
  std::string joined;
  for (char c : body.substr(close + 3)) {
    if (c != '{') joined.push_back(c);
  }
  Pieces pieces(joined, '}');
  std::string_view piece;
  while (pieces.Next(piece)) refs.emplace_back(piece);
  return refs;
}

// A piece of the mesh's first surface: which vertices and triangles of the mesh it holds.
struct Piece {
  std::unique_ptr<Surface> surface;
  std::vector<uint32_t> vertex;    // mesh vertex of each of its vertices
  std::vector<uint32_t> triangle;  // mesh triangle of each of its triangles
};

class XMeshBuilder {
 public:
  XMeshBuilder(const XNodeTree& tree, uint32_t node, size_t& work)
      : tree_(tree), node_(node), work_(work) {}

  void Build(Mesh& mesh, const float m[16], const std::vector<XMaterial>& global);

 private:
  uint32_t FirstNode(std::string_view name) const;
  bool ReadVertices(CountedList& text, const float m[16]);
  void ReadFaces(CountedList& text);
  void AddFace(std::string_view indices);
  bool ReadNormals();
  void ReadTexCoords();
  void MakePieces();
  void SplitByMaterial(uint32_t list, const std::vector<XMaterial>& global);
  void KeepUnmoved(bool drop_empty);
  static const Brush* MaterialBrush(size_t m, const std::vector<XMaterial>& local,
                                    const std::vector<std::string>& refs,
                                    const std::vector<XMaterial>& global);

  const XNodeTree& tree_;
  uint32_t node_;
  size_t& work_;

  size_t verts_ = 0;
  std::vector<float> coords_;   // x, y, -z
  std::vector<float> normals_;  // nx, ny, -nz
  std::vector<float> uv_;
  std::vector<uint32_t> tris_;  // corners in the order given
  std::vector<Piece> pieces_;
  std::vector<uint8_t> moved_;  // per triangle
  std::vector<std::unique_ptr<Surface>> painted_;
};

uint32_t XMeshBuilder::FirstNode(std::string_view name) const {
  const std::vector<uint32_t> found = tree_.Find(node_, name, work_);
  return found.empty() ? kNone : found.front();
}

void XMeshBuilder::Build(Mesh& mesh, const float m[16], const std::vector<XMaterial>& global) {
  Spend(work_, tree_.RawBody(node_).size());
  CountedList text(tree_, node_, true);
  if (ReadVertices(text, m)) ReadFaces(text);
  const bool given_normals = ReadNormals();
  ReadTexCoords();
  MakePieces();
  if (!given_normals) {
    // Welded across the pieces, as if they were the one surface they stand for.
    std::vector<Surface*> surfaces;
    for (Piece& p : pieces_) surfaces.push_back(p.surface.get());
    Surface::UpdateNormals(surfaces);
    for (Piece& p : pieces_) {
      const std::vector<float>& n = p.surface->vert_norm;
      for (size_t i = 0; i < p.vertex.size(); ++i) {
        std::copy_n(&n[3 * i], 3, &normals_[3 * static_cast<size_t>(p.vertex[i])]);
      }
    }
  }
  const uint32_t list = FirstNode("meshmateriallist");
  if (list != kNone) SplitByMaterial(list, global);
  KeepUnmoved(list != kNone);
  size_t made = 0;
  for (Piece& p : pieces_) {
    if (!p.surface) continue;
    made += static_cast<size_t>(p.surface->no_verts) + kSurfaceWork;
    AttachSurface(mesh, std::move(p.surface));
  }
  for (auto& s : painted_) {
    made += static_cast<size_t>(s->no_verts) + kSurfaceWork;
    AttachSurface(mesh, std::move(s));
  }
  Spend(work_, made);
}

// The vertex count, then x; y; z; per vertex, up to the first ";;". True when that ";;"
// ends the list, so that the faces follow.
bool XMeshBuilder::ReadVertices(CountedList& text, const float m[16]) {
  int count = 0;
  if (!text.Count(count)) return false;
  // A vertex takes at least two characters of the text: no count can ask for more.
  const size_t n = std::min(static_cast<size_t>(count), tree_.RawBody(node_).size() / 2 + 1);
  coords_.reserve(3 * n);
  bool ended = false;
  verts_ = ReadGroups<3>(text, n, ended, [&](size_t, const float* v) {
    const float x = v[0] * m[0] + v[1] * m[4] + v[2] * m[8] + m[12];
    const float y = v[0] * m[1] + v[1] * m[5] + v[2] * m[9] + m[13];
    const float z = v[0] * m[2] + v[1] * m[6] + v[2] * m[10] + m[14];
    coords_.insert(coords_.end(), {x, y, -z});
  });
  normals_.assign(3 * verts_, 0.0f);
  uv_.assign(2 * verts_, 0.0f);
  return ended;
}

// The face count, then per face a corner count and its corners, up to the next ";;".
void XMeshBuilder::ReadFaces(CountedList& text) {
  int count = 0;
  if (text.Count(count) && count > 0) {
    int faces = 0;
    size_t i = 0;
    text.ForEach([&](const xtext::RawPieces::Piece& piece) {
      if (i++ % 2 == 0) return true;  // the corner count, not used
      AddFace(text.Number(piece));
      return ++faces < count;
    });
  }
  moved_.assign(tris_.size() / 3, 0);
}

// Three corners make a triangle, four two; other counts and triangles naming a vertex that
// does not exist make none.
void XMeshBuilder::AddFace(std::string_view indices) {
  int64_t c[5];
  int n = 0;
  Pieces pieces(indices, ',');
  std::string_view piece;
  while (n < 5 && pieces.Next(piece)) c[n++] = ToInt(piece);
  if (n == 5) return;
  const auto add = [&](int64_t a, int64_t b, int64_t d) {
    const auto fits = [&](int64_t v) { return v >= 0 && static_cast<uint64_t>(v) < verts_; };
    if (!fits(a) || !fits(b) || !fits(d)) return;
    tris_.insert(tris_.end(),
                 {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(d)});
  };
  if (n == 3) add(c[0], c[1], c[2]);
  if (n == 4) add(c[0], c[1], c[2]), add(c[2], c[3], c[0]);
}

bool XMeshBuilder::ReadNormals() {
  const uint32_t node = FirstNode("meshnormals");
  if (node == kNone) return false;
  CountedList list(tree_, node, false);
  int count = 0;
  if (!list.Count(count)) return true;
  bool ended = false;
  ReadGroups<3>(list, std::min(static_cast<size_t>(count), verts_), ended,
                [&](size_t i, const float* v) {
                  normals_[3 * i] = v[0], normals_[3 * i + 1] = v[1], normals_[3 * i + 2] = -v[2];
                });
  return true;
}

void XMeshBuilder::ReadTexCoords() {
  const uint32_t node = FirstNode("meshtexturecoords");
  if (node == kNone) return;
  CountedList list(tree_, node, false);
  int count = 0;
  if (!list.Count(count)) return;
  bool ended = false;
  ReadGroups<2>(list, std::min(static_cast<size_t>(count), verts_), ended,
                [&](size_t i, const float* v) { uv_[2 * i] = v[0], uv_[2 * i + 1] = v[1]; });
}

// The first surface holds every vertex and every triangle. A mesh of more than 65,536
// vertices continues in further surfaces, each holding the vertices its triangles use.
void XMeshBuilder::MakePieces() {
  const size_t tris = tris_.size() / 3;
  if (verts_ <= static_cast<size_t>(Surface::kMaxVertices)) {
    Piece p;
    p.vertex.resize(verts_);
    for (size_t i = 0; i < verts_; ++i) p.vertex[i] = static_cast<uint32_t>(i);
    p.triangle.resize(tris);
    for (size_t t = 0; t < tris; ++t) p.triangle[t] = static_cast<uint32_t>(t);
    pieces_.push_back(std::move(p));
  } else {
    std::vector<int32_t> local(verts_, -1);
    Piece p;
    for (size_t t = 0; t < tris; ++t) {
      const uint32_t* c = &tris_[3 * t];
      int fresh = 0;
      for (int k = 0; k < 3; ++k) fresh += local[c[k]] < 0 ? 1 : 0;
      if (p.vertex.size() + static_cast<size_t>(fresh) >
          static_cast<size_t>(Surface::kMaxVertices)) {
        for (uint32_t v : p.vertex) local[v] = -1;
        pieces_.push_back(std::move(p));
        p = Piece();
      }
      for (int k = 0; k < 3; ++k) {
        if (local[c[k]] >= 0) continue;
        local[c[k]] = static_cast<int32_t>(p.vertex.size());
        p.vertex.push_back(c[k]);
      }
      p.triangle.push_back(static_cast<uint32_t>(t));
    }
    pieces_.push_back(std::move(p));
  }
  for (Piece& p : pieces_) {
    auto s = std::make_unique<Surface>();
    const size_t n = p.vertex.size();
    s->no_verts = static_cast<int>(n);
    s->vert_coords.resize(3 * n);
    s->vert_norm.resize(3 * n);
    s->vert_tex_coords0.resize(2 * n);
    s->vert_tex_coords1.assign(2 * n, 0.0f);
    s->vert_col.assign(4 * n, 1.0f);
    std::vector<int32_t> local;
    if (n != verts_) local.assign(verts_, -1);
    for (size_t i = 0; i < n; ++i) {
      const size_t v = p.vertex[i];
      std::copy_n(&coords_[3 * v], 3, &s->vert_coords[3 * i]);
      std::copy_n(&normals_[3 * v], 3, &s->vert_norm[3 * i]);
      std::copy_n(&uv_[2 * v], 2, &s->vert_tex_coords0[2 * i]);
      if (!local.empty()) local[v] = static_cast<int32_t>(i);
    }
    s->tris.reserve(3 * p.triangle.size());
    for (uint32_t t : p.triangle) {
      const uint32_t* c = &tris_[3 * static_cast<size_t>(t)];
      const auto at = [&](uint32_t v) {
        return static_cast<uint16_t>(local.empty() ? v : static_cast<uint32_t>(local[v]));
      };
      s->tris.insert(s->tris.end(), {at(c[2]), at(c[1]), at(c[0])});
    }
    s->no_tris = static_cast<int>(p.triangle.size());
    p.surface = std::move(s);
  }
}

// Material m receives a surface of its own with copies of the corners of every triangle
// whose material index is m, painted with the mesh's own material m, or else with the
// global materials named by reference m.
void XMeshBuilder::SplitByMaterial(uint32_t list, const std::vector<XMaterial>& global) {
  const std::string body_text = tree_.Body(list);
  const std::string_view body = body_text;
  const size_t first = body.find(';');
  if (first == std::string_view::npos) return;
  const size_t second = body.find(';', first + 1);
  const int materials = std::max(ToInt(body.substr(0, first)), 0);
  const int indexed =
      second == std::string_view::npos ? 0 : std::max(ToInt(body.substr(first + 1)), 0);

  // Triangles by material index: within what the list holds and the triangles that exist.
  const size_t tris = tris_.size() / 3;
  std::vector<int> index;
  if (second != std::string_view::npos) {
    Pieces pieces(body.substr(second + 1), ',');
    std::string_view piece;
    while (index.size() < static_cast<size_t>(indexed) && index.size() < tris &&
           pieces.Next(piece)) {
      index.push_back(ToInt(piece));
    }
  }
  const std::vector<std::string> refs = References(body);
  const std::vector<XMaterial> local = XParseMaterials(tree_, tree_.Find(node_, "material", work_));

  // Every material the list names gets its surface, used or not; beyond those, only the
  // materials some face uses do, so that a count or an index cannot ask for more surfaces
  // than the text holds.
  const size_t named = std::min(static_cast<size_t>(materials),
                                std::max(local.size(), refs.empty() ? 0 : refs.size() - 1));
  std::vector<std::pair<int, uint32_t>> uses;  // material, triangle
  for (size_t t = 0; t < index.size(); ++t) {
    if (index[t] >= 0 && index[t] < materials) uses.push_back({index[t], static_cast<uint32_t>(t)});
  }
  std::stable_sort(uses.begin(), uses.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  auto use = uses.begin();
  for (size_t m = 0;; ++m) {
    if (m >= named) {
      if (use == uses.end()) break;
      m = static_cast<size_t>(use->first);
    }
    PaintedRun run(MaterialBrush(m, local, refs, global));
    for (; use != uses.end() && static_cast<size_t>(use->first) == m; ++use) {
      const uint32_t* c = &tris_[3 * static_cast<size_t>(use->second)];
      run.CopyTriangle(coords_.data(), normals_.data(), uv_.data(), c[0], c[1], c[2]);
      moved_[use->second] = 1;
    }
    for (auto& s : run.Surfaces()) painted_.push_back(std::move(s));
  }
}

// Material m of a list: the mesh's own m-th material when it has any, else the last global
// material named by reference m.
const Brush* XMeshBuilder::MaterialBrush(size_t m, const std::vector<XMaterial>& local,
                                         const std::vector<std::string>& refs,
                                         const std::vector<XMaterial>& global) {
  if (!local.empty()) return m < local.size() ? &local[m].brush : nullptr;
  const Brush* brush = nullptr;
  if (m < refs.size()) {
    for (const XMaterial& g : global) {
      if (g.name == refs[m]) brush = &g.brush;
    }
  }
  return brush;
}

// Takes the moved triangles out of the first surface in one pass. With a material list, a
// piece left without triangles is dropped.
void XMeshBuilder::KeepUnmoved(bool drop_empty) {
  for (Piece& p : pieces_) {
    Surface& s = *p.surface;
    size_t kept = 0;
    for (size_t i = 0; i < p.triangle.size(); ++i) {
      if (moved_[p.triangle[i]]) continue;
      std::copy_n(&s.tris[3 * i], 3, &s.tris[3 * kept]);
      ++kept;
    }
    s.tris.resize(3 * kept);
    s.no_tris = static_cast<int>(kept);
    if (drop_empty && kept == 0) p.surface.reset();
  }
}

}  // namespace

std::vector<XMaterial> XParseMaterials(const XNodeTree& tree, const std::vector<uint32_t>& nodes) {
  std::vector<XMaterial> out;
  out.reserve(nodes.size());
  for (uint32_t i : nodes) {
    const XNode& node = tree.Node(i);
    const std::string body_text = tree.Body(i);
    const std::string_view body = body_text;
    XMaterial m;
    m.name = node.instance;
    float c[4] = {0, 0, 0, 0};
    Pieces pieces(body.substr(0, body.find(";;")), ';');
    std::string_view piece;
    for (int k = 0; k < 4 && pieces.Next(piece); ++k) c[k] = ToFloat(piece);
    m.brush.BrushColor(static_cast<float>(255.0 * c[0]), static_cast<float>(255.0 * c[1]),
                       static_cast<float>(255.0 * c[2]));
    m.brush.BrushAlpha(c[3]);
    const size_t open = body.find('"');
    const size_t close = open == std::string_view::npos ? open : body.find('"', open + 1);
    if (close != std::string_view::npos) {
      const std::string file(body.substr(open + 1, close - open - 1));
      m.brush.BrushTexture(Texture::LoadTexture(file, 0), 0, 0);
    }
    out.push_back(std::move(m));
  }
  return out;
}

void XIdentity(float m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void XReadMatrix(std::string_view body, float m[16]) {
  XIdentity(m);
  Pieces pieces(body, ',');
  std::string_view piece;
  for (int i = 0; i < 16 && pieces.Next(piece); ++i) m[i] = ToFloat(piece);
}

void XBuildMesh(Mesh& mesh, const XNodeTree& tree, uint32_t node, const float m[16],
                const std::vector<XMaterial>& global, size_t& work) {
  XMeshBuilder(tree, node, work).Build(mesh, m, global);
}
