// An ordered map from text keys to object references.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace framework {

template <class T>
class TextMap {
 public:
  // Replaces the value of a key that is present.
  void Insert(const std::string& key, std::shared_ptr<T> value) {
    entries_[key] = std::move(value);
  }

  // The null object when the key is missing.
  std::shared_ptr<T> ValueForKey(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
  }

  // A missing key is left alone.
  void Remove(const std::string& key) { entries_.erase(key); }

  bool Contains(const std::string& key) const { return entries_.count(key) != 0; }
  size_t Count() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::map<std::string, std::shared_ptr<T>> entries_;
};

}  // namespace framework
