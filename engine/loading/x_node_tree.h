// The template tree of a DirectX .X text: every template becomes a node with its type name,
// its instance name and its own text. Frames and meshes hold the templates nested in them;
// the templates that follow an ordinary template in the same text become its descendants.
//
// The text is taken as the reader cleans it: without characters 0 to 31 and without spaces
// next to a brace. The tree works on the raw text and cleans only what is asked for (names,
// and the bodies a reader reads), so that the text nobody reads costs one scan for braces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct XNode {
  std::string name;      // the type name, lower-cased
  std::string instance;  // as written; empty when none
  // The raw text of the body (frames and meshes: only the part before their first
  // template), and whether a brace follows it.
  size_t body_begin = 0, body_end = 0;
  bool body_before_brace = false;
  std::vector<uint32_t> children;
};

class XNodeTree {
 public:
  // Parses the raw template text, which must outlive the tree.
  explicit XNodeTree(std::string_view raw);

  uint32_t Root() const { return 0; }
  const XNode& Node(uint32_t i) const { return nodes_[i]; }
  size_t Size() const { return nodes_.size(); }
  // A node's body as cleaned text.
  std::string Body(uint32_t i) const;
  // A node's body as it stands in the raw text.
  std::string_view RawBody(uint32_t i) const {
    return raw_.substr(nodes_[i].body_begin, nodes_[i].body_end - nodes_[i].body_begin);
  }

  // The nodes named name at or below start, in the order they were made. Below start, the
  // search does not look inside meshes, except when it looks for meshes. Each node visited
  // costs one unit of work.
  std::vector<uint32_t> Find(uint32_t start, std::string_view name, size_t& work) const;

 private:
  struct Call;
  struct Pair {
    size_t open, close;
  };
  uint32_t NewNode();
  // One step of the template loop of a call; false when the call is over.
  bool Step(std::vector<Call>& calls);
  void EndWith(std::vector<Call>& calls, size_t from);
  void Join(const Call& c);
  void MatchBraces();
  size_t ClosingBrace(size_t open, size_t end) const;
  size_t SkipBlank(size_t from, size_t end) const;
  size_t FirstLetter(size_t from, size_t end) const;

  std::string_view raw_;
  std::vector<Pair> pairs_;  // by opening brace
  std::vector<XNode> nodes_;
};
