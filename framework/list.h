// A linked list of object references. A walk (range-for or a held iterator) survives removal
// of the element it has just returned, and of any other element: removed links are skipped.
//
// A removed link that a walk still stands on leads straight to the first link after it that
// is still in the list, never to another removed one: the links removed while a walk is held
// are released as they go, and none of them keeps a chain of others alive.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace framework {

template <class T>
class List {
  struct Node {
    std::shared_ptr<T> value;
    std::shared_ptr<Node> next;  // kept after removal, so a walk standing here can go on
    Node* prev = nullptr;
    bool linked = true;
    // Removed links whose next is this one, to be handed on when this one is removed too.
    std::vector<std::weak_ptr<Node>> behind;
  };

 public:
  // A handle to one link: removes that link in constant time while it is in the list.
  class Link {
   public:
    Link() = default;
    bool InList() const {
      auto node = node_.lock();
      return node && node->linked;
    }

   private:
    friend class List;
    explicit Link(const std::shared_ptr<Node>& node) : node_(node) {}
    std::weak_ptr<Node> node_;
  };

  class Iterator {
   public:
    const std::shared_ptr<T>& operator*() const { return node_->value; }
    Iterator& operator++() {
      node_ = SkipRemoved(node_->next);
      return *this;
    }
    bool operator==(const Iterator& other) const { return node_ == other.node_; }

   private:
    friend class List;
    explicit Iterator(std::shared_ptr<Node> node) : node_(SkipRemoved(std::move(node))) {}
    static std::shared_ptr<Node> SkipRemoved(std::shared_ptr<Node> node) {
      while (node && !node->linked) node = node->next;
      return node;
    }
    std::shared_ptr<Node> node_;
  };

  List() = default;
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  ~List() { Clear(); }

  Link Append(std::shared_ptr<T> value) {
    auto node = std::make_shared<Node>();
    node->value = std::move(value);
    node->prev = tail_;
    if (tail_) {
      tail_->next = node;
    } else {
      head_ = node;
    }
    tail_ = node.get();
    ++count_;
    return Link(node);
  }

  // Removes the first link that holds the object; nothing when it is absent.
  void Remove(const std::shared_ptr<T>& value) {
    for (Node* n = head_.get(); n; n = n->next.get()) {
      if (n->value == value) {
        Unlink(n);
        return;
      }
    }
  }

  void RemoveLink(const Link& link) {
    auto node = link.node_.lock();
    if (node && node->linked) Unlink(node.get());
  }

  bool Contains(const std::shared_ptr<T>& value) const {
    for (Node* n = head_.get(); n; n = n->next.get()) {
      if (n->value == value) return true;
    }
    return false;
  }

  size_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  void Clear() {
    // Iteratively, so that a long list cannot exhaust the stack through nested destructors.
    std::shared_ptr<Node> node = std::move(head_);
    while (node) {
      node->linked = false;
      node->prev = nullptr;
      node->behind.clear();
      std::shared_ptr<Node> next = std::move(node->next);
      node = std::move(next);
    }
    tail_ = nullptr;
    count_ = 0;
  }

  Iterator begin() const { return Iterator(head_); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  void Unlink(Node* n) {
    std::shared_ptr<Node> keep = n->prev ? n->prev->next : head_;  // n lives to the end
    if (n->next) {
      n->next->prev = n->prev;
    } else {
      tail_ = n->prev;
    }
    if (n->prev) {
      n->prev->next = n->next;
    } else {
      head_ = n->next;
    }
    n->prev = nullptr;
    n->linked = false;
    --count_;
    // Only a walk (or a removed link a walk stands on) can still reach n.
    if (keep.use_count() > 1) HandOn(n, keep);
    n->behind.clear();
  }

  // The removed links that lead to n, and n itself, lead to n's successor from now on.
  static void HandOn(Node* n, const std::shared_ptr<Node>& self) {
    Node* successor = n->next.get();
    for (const std::weak_ptr<Node>& w : n->behind) {
      if (std::shared_ptr<Node> r = w.lock()) {
        r->next = n->next;
        if (successor) Behind(*successor, r);
      }
    }
    if (successor && self.use_count() > 1) Behind(*successor, self);
  }

  static void Behind(Node& successor, const std::shared_ptr<Node>& removed) {
    std::vector<std::weak_ptr<Node>>& b = successor.behind;
    // Links released since they came are dropped before the vector grows.
    if (b.size() == b.capacity()) {
      b.erase(std::remove_if(b.begin(), b.end(), [](const auto& w) { return w.expired(); }),
              b.end());
    }
    b.push_back(removed);
  }

  std::shared_ptr<Node> head_;
  Node* tail_ = nullptr;
  size_t count_ = 0;
};

}  // namespace framework
