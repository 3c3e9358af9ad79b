/*
 * Keeps the entries in a vector in insertion order and a hash index from key to vector position,
 * so lookups need no scan and iteration follows the vector. Set, Remove and Clear change both
 * containers together, since a stale position would make Find return another key's value.
 */
#pragma once
// A string-keyed map that keeps insertion order, as the saved dictionaries
// enumerate their entries in the order they were added.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

template <typename V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;

  bool Contains(const std::string& key) const { return index_.count(key) != 0; }
  // The pointer leads into the vector: a Set that adds a key may reallocate it, and a Remove
  // shifts entries, so don't hold it across either.
  const V* Find(const std::string& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  V* Find(const std::string& key) {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  // Adds at the end, or replaces the value in place (order unchanged).
  void Set(const std::string& key, V value) {
    const auto it = index_.find(key);
    if (it != index_.end()) {
      entries_[it->second].second = std::move(value);
      return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
  }
  // Removing position 1 of 4 moves entries 2 and 3 to 1 and 2, so their index positions drop too.
  // The cost grows with the map's size.
  bool Remove(const std::string& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t at = it->second;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    index_.erase(it);
    for (auto& [k, i] : index_)
      if (i > at) --i;
    return true;
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }

  // Order counts: the same pairs added in another order compare unequal.
  bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace game
