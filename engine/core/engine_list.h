// The engine's list of plain pointers: appends at the end, iterates first to last, and
// removes an entry in constant time through a remembered position.
//
// An owner that keeps the position of its entry passes the address of a Pos slot to
// push_back; the list writes the position there and resets it to null whenever the entry
// leaves the list (erase, remove, clear or the list's end), so the slot never dangles.
// Iteration reaches entries appended while it runs. Erasing the entry an iterator stands on
// invalidates that iterator, as with std::list.
//
// Indexing remembers the last entry it reached, so that a walk by index (the next index, the
// same one or the one before) costs one step per call; appending keeps that entry where it
// is, and removing any entry makes the list forget it. A list is read from one thread.
#pragma once

#include <cstddef>

template <class T>
class EngineList {
 public:
  struct Node {
    T value;
    Node* prev;
    Node* next;
    Node** slot;
  };
  using Pos = Node*;

  class iterator {
   public:
    explicit iterator(Node* n = nullptr) : node_(n) {}
    T& operator*() const { return node_->value; }
    iterator& operator++() {
      node_ = node_->next;
      return *this;
    }
    bool operator==(const iterator& o) const { return node_ == o.node_; }
    bool operator!=(const iterator& o) const { return node_ != o.node_; }
    Pos pos() const { return node_; }

   private:
    Node* node_;
  };

  constexpr EngineList() noexcept = default;
  ~EngineList() { clear(); }
  EngineList(const EngineList&) = delete;
  EngineList& operator=(const EngineList&) = delete;

  Pos push_back(T value, Pos* slot = nullptr) {
    Node* n = new Node{value, tail_, nullptr, slot};
    if (tail_) {
      tail_->next = n;
    } else {
      head_ = n;
    }
    tail_ = n;
    ++size_;
    if (slot) *slot = n;
    return n;
  }

  // Removes one entry in constant time; a null position is ignored.
  void erase(Pos n) {
    if (!n) return;
    (n->prev ? n->prev->next : head_) = n->next;
    (n->next ? n->next->prev : tail_) = n->prev;
    if (n->slot) *n->slot = nullptr;
    seen_ = nullptr;
    --size_;
    delete n;
  }

  // Removes every entry that holds value.
  void remove(const T& value) {
    for (Node* n = head_; n;) {
      Node* next = n->next;
      if (n->value == value) erase(n);
      n = next;
    }
  }

  void clear() {
    while (head_) erase(head_);
  }

  bool contains(const T& value) const {
    for (Node* n = head_; n; n = n->next) {
      if (n->value == value) return true;
    }
    return false;
  }

  // The entry at a 0-based index, or a value-initialised T out of range. The walk starts
  // from whichever known place is nearest: the head, the tail or the last entry reached.
  T at(int index) const {
    const T* value = value_at(index);
    return value ? *value : T{};
  }
  // As at, without copying the entry: null out of range.
  const T* value_at(int index) const {
    if (index < 0 || index >= size_) return nullptr;
    Node* n = head_;
    int from = 0;
    if (size_ - 1 - index < index) n = tail_, from = size_ - 1;
    if (seen_ && Distance(seen_index_, index) < Distance(from, index)) {
      n = seen_, from = seen_index_;
    }
    for (; from < index; ++from) n = n->next;
    for (; from > index; --from) n = n->prev;
    seen_ = n;
    seen_index_ = index;
    return &n->value;
  }

  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T front() const { return head_ ? head_->value : T{}; }
  T back() const { return tail_ ? tail_->value : T{}; }
  iterator begin() const { return iterator(head_); }
  iterator end() const { return iterator(nullptr); }

 private:
  static int Distance(int a, int b) { return a < b ? b - a : a - b; }

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int size_ = 0;
  // The entry at seen_index_ that at() reached last; null when none is known.
  mutable Node* seen_ = nullptr;
  mutable int seen_index_ = 0;
};
