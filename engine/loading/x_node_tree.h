// The template tree of a DirectX .X text: every template becomes a node with its type name,
// its instance name and its own text. Frames and meshes hold the templates nested in them;
// the templates that follow an ordinary template in the same text become its descendants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/loading/x_text.h"

struct XNode {
  std::string name;           // the type name, lower-cased
  std::string_view instance;  // as written; empty when none
  std::string_view body;      // frames and meshes: only the text before their first template
  std::vector<uint32_t> children;
};

class XNodeTree {
 public:
  // Parses a cleaned text (xtext::Clean) with its brace pairs; both must outlive the tree.
  XNodeTree(std::string_view text, const std::vector<xtext::BracePair>& pairs);

  uint32_t Root() const { return 0; }
  const XNode& Node(uint32_t i) const { return nodes_[i]; }
  size_t Size() const { return nodes_.size(); }

  // The nodes named name at or below start, in the order they were made. Below start, the
  // search does not look inside meshes, except when it looks for meshes. Each node visited
  // costs one unit of work.
  std::vector<uint32_t> Find(uint32_t start, std::string_view name, size_t& work) const;

 private:
  struct Call;
  uint32_t NewNode();
  // One step of the template loop of a call; false when the call is over.
  bool Step(std::vector<Call>& calls);
  void EndWith(std::vector<Call>& calls, std::string_view text);
  void Join(const Call& c);
  size_t ClosingBrace(size_t open, size_t end) const;

  std::string_view text_;
  const std::vector<xtext::BracePair>& pairs_;
  std::vector<XNode> nodes_;
};
