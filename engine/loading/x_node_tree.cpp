// The parse works on positions in the raw text with an explicit stack of calls, so that
// neither the nesting of the text nor the chains of templates that follow one another go into
// the machine stack. Closing braces come from one scan of the whole text.
#include "engine/loading/x_node_tree.h"

#include <algorithm>
#include <cstring>

#include "engine/loading/x_text.h"

namespace {

bool HoldsNested(const std::string& name) { return name == "frame" || name == "mesh"; }
bool IsControl(char c) { return static_cast<unsigned char>(c) < 32; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The template's own type and instance: the first two words before its brace, split at
// single spaces.
void SplitHeader(std::string_view header, std::string& name, std::string& instance) {
  const size_t space = header.find(' ');
  name.assign(header.substr(0, space));
  instance.clear();
  if (space != std::string_view::npos) {
    const std::string_view rest = header.substr(space + 1);
    instance.assign(rest.substr(0, rest.find(' ')));
  }
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

}  // namespace

// One parse of a text for a parent: the node it fills (and returns), the parent, the raw
// range still to read, and whether the node took a frame or mesh in this call.
struct XNodeTree::Call {
  uint32_t node;
  int64_t parent;
  size_t from, end;
  bool holds = false;
  bool after_list = false;  // a material list's own templates are being read
};

XNodeTree::XNodeTree(std::string_view raw) : raw_(raw) {
  MatchBraces();
  std::vector<Call> calls;
  calls.push_back({NewNode(), -1, 0, raw_.size()});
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

void XNodeTree::MatchBraces() {
  std::vector<size_t> open;
  const char* const base = raw_.data();
  const char* const end = base + raw_.size();
  // Both kinds of brace in order, each a memchr away.
  const char* next_open = static_cast<const char*>(std::memchr(base, '{', raw_.size()));
  const char* next_close = static_cast<const char*>(std::memchr(base, '}', raw_.size()));
  while (next_open || next_close) {
    if (next_open && (!next_close || next_open < next_close)) {
      open.push_back(pairs_.size());
      pairs_.push_back({static_cast<size_t>(next_open - base), std::string_view::npos});
      ++next_open;
      next_open = static_cast<const char*>(
          std::memchr(next_open, '{', static_cast<size_t>(end - next_open)));
    } else {
      if (!open.empty()) {
        pairs_[open.back()].close = static_cast<size_t>(next_close - base);
        open.pop_back();
      }
      ++next_close;
      next_close = static_cast<const char*>(
          std::memchr(next_close, '}', static_cast<size_t>(end - next_close)));
    }
  }
}

// The '}' closing the '{' at open, or end when it is not closed before end.
size_t XNodeTree::ClosingBrace(size_t open, size_t end) const {
  const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), open,
                                   [](const Pair& p, size_t at) { return p.open < at; });
  if (it == pairs_.end() || it->open != open || it->close >= end) return end;
  return it->close;
}

// Past the spaces and control characters: where the cleaned text's trimmed part starts.
size_t XNodeTree::SkipBlank(size_t from, size_t end) const {
  while (from < end && (raw_[from] == ' ' || IsControl(raw_[from]))) ++from;
  return from;
}

// The first letter in from..end that is not the exponent of a number, with the neighbours
// taken as the cleaned text has them (control characters dropped).
size_t XNodeTree::FirstLetter(size_t from, size_t end) const {
  const std::string_view range = raw_.substr(0, end);
  for (size_t i = from; i < end; ++i) {
    i = xtext::SkipBelowLetters(range, i);
    if (i == end) break;
    const char c = raw_[i];
    if (!IsLetter(c)) continue;
    if (c != 'e' && c != 'E') return i;
    size_t before = i;
    while (before > from && IsControl(raw_[before - 1])) --before;
    if (before == from || !(IsDigit(raw_[before - 1]) || raw_[before - 1] == '.')) return i;
    size_t after = i + 1;
    while (after < end && IsControl(raw_[after])) ++after;
    if (after < end && (raw_[after] == '+' || raw_[after] == '-')) {
      ++after;
      while (after < end && IsControl(raw_[after])) ++after;
    }
    if (after >= end || !IsDigit(raw_[after])) return i;
  }
  return std::string_view::npos;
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
  const size_t from = SkipBlank(c.from, c.end);
  const void* brace = from < c.end ? std::memchr(raw_.data() + from, '{', c.end - from) : nullptr;
  if (!brace) return false;
  const size_t open = static_cast<size_t>(static_cast<const char*>(brace) - raw_.data());
  std::string name, instance;
  SplitHeader(xtext::CleanSegment(raw_.substr(from, open - from), false, true), name, instance);
  const uint32_t r = c.node;
  // A template of another kind after a frame or mesh does not take that node over: it and
  // the rest of the text follow as the node's descendants.
  if (c.holds && !HoldsNested(name)) {
    EndWith(calls, from);
    return true;
  }
  const size_t close = ClosingBrace(open, c.end);
  const bool closed = close < c.end;
  const bool brace_after = closed || (c.end < raw_.size() && raw_[c.end] == '}');
  c.from = closed ? close + 1 : c.end;
  XNode& node = nodes_[r];
  node.name = std::move(name);
  node.instance = std::move(instance);
  node.body_begin = open + 1;
  node.body_end = close;
  node.body_before_brace = brace_after;
  if (HoldsNested(node.name)) {
    const size_t letter = FirstLetter(open + 1, close);
    c.holds = true;
    if (letter != std::string_view::npos) {
      node.body_end = letter;
      node.body_before_brace = false;
      calls.push_back({NewNode(), r, letter, close});
    }
    return true;
  }
  if (node.name == "meshmateriallist") {
    const size_t letter = FirstLetter(open + 1, close);
    c.after_list = true;
    if (letter != std::string_view::npos) calls.push_back({NewNode(), r, letter, close});
    return true;
  }
  // Any other template: the rest of the text becomes its descendants, and this call ends.
  EndWith(calls, c.from);
  return true;
}

// Ends the call on top and parses the rest of its text from from as its node's
// descendants. The call's node joins its parent now rather than after that parse: the order
// of children plays no part in a search, and the stack stays as deep as the nesting, not as
// long as the chain.
void XNodeTree::EndWith(std::vector<Call>& calls, size_t from) {
  const Call done = calls.back();
  calls.pop_back();
  Join(done);
  calls.push_back({NewNode(), static_cast<int64_t>(done.node), from, done.end});
}

void XNodeTree::Join(const Call& c) {
  if (c.parent >= 0) nodes_[static_cast<size_t>(c.parent)].children.push_back(c.node);
}

std::string XNodeTree::Body(uint32_t i) const {
  const XNode& n = nodes_[i];
  return xtext::CleanSegment(raw_.substr(n.body_begin, n.body_end - n.body_begin), true,
                             n.body_before_brace);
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
