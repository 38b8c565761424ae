// The parse works on positions in the text with an explicit stack of calls, so that neither
// the nesting of the text nor the chains of templates that follow one another go into the
// machine stack; closing braces come from the table made while cleaning the text.
#include "engine/loading/x_node_tree.h"

#include <algorithm>

namespace {

bool HoldsNested(const std::string& name) { return name == "frame" || name == "mesh"; }

// The template's own type and instance: the first two words before its brace, split at
// single spaces.
void SplitHeader(std::string_view header, std::string& name, std::string_view& instance) {
  const size_t space = header.find(' ');
  const std::string_view first = header.substr(0, space);
  instance = {};
  if (space != std::string_view::npos) {
    const std::string_view rest = header.substr(space + 1);
    instance = rest.substr(0, rest.find(' '));
  }
  name.assign(first);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

}  // namespace

// One parse of a text for a parent: the node it fills (and returns), the parent, the text
// still to read, and whether the node took a frame or mesh in this call.
struct XNodeTree::Call {
  uint32_t node;
  int64_t parent;
  std::string_view text;
  bool holds = false;
  bool after_list = false;  // a material list's own templates are being read
};

XNodeTree::XNodeTree(std::string_view text, const std::vector<xtext::BracePair>& pairs)
    : text_(text), pairs_(pairs) {
  std::vector<Call> calls;
  calls.push_back({NewNode(), -1, xtext::Trim(text)});
  while (!calls.empty()) {
    if (Step(calls)) continue;
    Join(calls.back());
    calls.pop_back();
  }
}

uint32_t XNodeTree::NewNode() {
  nodes_.emplace_back();
  return static_cast<uint32_t>(nodes_.size() - 1);
}

// The '}' closing the '{' at open, or end when it is not closed before end.
size_t XNodeTree::ClosingBrace(size_t open, size_t end) const {
  const auto it =
      std::lower_bound(pairs_.begin(), pairs_.end(), open,
                       [](const xtext::BracePair& p, size_t at) { return p.open < at; });
  if (it == pairs_.end() || it->open != open || it->close >= end) return end;
  return it->close;
}

bool XNodeTree::Step(std::vector<Call>& calls) {
  Call& c = calls.back();
  if (c.after_list) {
    // The material list is complete: it joins the parent, and a fresh node goes on.
    c.after_list = false;
    Join(c);
    const uint32_t fresh = NewNode();
    calls.back().node = fresh;
    calls.back().holds = false;
    return true;
  }
  const std::string_view text = c.text;
  const size_t b = text.find('{');
  if (text.empty() || b == std::string_view::npos) return false;
  std::string name;
  std::string_view instance;
  SplitHeader(text.substr(0, b), name, instance);
  const uint32_t r = c.node;
  // A template of another kind after a frame or mesh does not take that node over: it and
  // the rest of the text follow as the node's descendants.
  if (c.holds && !HoldsNested(name)) {
    EndWith(calls, text);
    return true;
  }
  const size_t open = static_cast<size_t>(text.data() - text_.data()) + b;
  const size_t end = static_cast<size_t>(text.data() - text_.data()) + text.size();
  const size_t close = ClosingBrace(open, end);
  const std::string_view body = text_.substr(open + 1, close - open - 1);
  c.text = close < end ? text_.substr(close + 1, end - close - 1) : std::string_view();
  XNode& node = nodes_[r];
  node.name = std::move(name);
  node.instance = instance;
  if (HoldsNested(node.name)) {
    const size_t letter = xtext::FindFirstLetter(body);
    node.body = body.substr(0, letter);
    c.holds = true;
    if (letter != std::string_view::npos) {
      const std::string_view nested = xtext::Trim(body.substr(letter));
      calls.push_back({NewNode(), r, nested});
    }
    return true;
  }
  node.body = body;
  if (node.name == "meshmateriallist") {
    const size_t letter = xtext::FindFirstLetter(body);
    c.after_list = true;
    if (letter != std::string_view::npos) {
      const std::string_view nested = xtext::Trim(body.substr(letter));
      calls.push_back({NewNode(), r, nested});
    }
    return true;
  }
  // Any other template: the rest of the text becomes its descendants, and this call ends.
  EndWith(calls, c.text);
  return true;
}

// Ends the call on top and parses text as its node's descendants. The call's node joins its
// parent now rather than after that parse: the order of children plays no part in a search,
// and the stack stays as deep as the nesting, not as long as the chain.
void XNodeTree::EndWith(std::vector<Call>& calls, std::string_view text) {
  const Call done = calls.back();
  calls.pop_back();
  Join(done);
  calls.push_back({NewNode(), static_cast<int64_t>(done.node), xtext::Trim(text)});
}

void XNodeTree::Join(const Call& c) {
  if (c.parent >= 0) nodes_[static_cast<size_t>(c.parent)].children.push_back(c.node);
}

std::vector<uint32_t> XNodeTree::Find(uint32_t start, std::string_view name, size_t& work) const {
  std::vector<uint32_t> found;
  struct Visit {
    uint32_t node;
    bool nested;
  };
  std::vector<Visit> todo{{start, false}};
  while (!todo.empty() && work > 0) {
    const Visit v = todo.back();
    todo.pop_back();
    --work;
    const XNode& n = nodes_[v.node];
    if (n.name == name) found.push_back(v.node);
    if (v.nested && name != "mesh" && n.name == "mesh") continue;
    for (uint32_t child : n.children) todo.push_back({child, true});
  }
  std::sort(found.begin(), found.end());
  return found;
}
