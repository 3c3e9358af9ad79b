#pragma once
// List operations of the publisher modules. A null list or an index outside
// it is logged and changes nothing.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {

class ListHelpers final {
 public:
  ListHelpers() = delete;

  // n > 0 moves the last n elements to the front, n < 0 the first |n| to
  // the back.
  template <typename T>
  static void Shift(std::vector<T>* list, int n) {
    if (!list) {
      engine::Log::Error("Can't shift, the list is null");
      return;
    }
    const std::size_t k = static_cast<std::size_t>(n < 0 ? -static_cast<long long>(n) : n);
    if (k >= list->size()) {
      engine::Log::Error("Can't shift, the list does not have enough elements");
      return;
    }
    if (n > 0)
      std::rotate(list->begin(), list->end() - static_cast<std::ptrdiff_t>(k), list->end());
    else
      std::rotate(list->begin(), list->begin() + static_cast<std::ptrdiff_t>(k), list->end());
  }

  // Each index in order swaps with an engine random index of the list.
  template <typename T>
  static void Shuffle(std::vector<T>* list) {
    if (!list) {
      engine::Log::Error("Can't shuffle, the list is null");
      return;
    }
    const int count = static_cast<int>(list->size());
    for (int i = 0; i < count; ++i)
      std::swap((*list)[static_cast<std::size_t>(i)],
                (*list)[static_cast<std::size_t>(engine::Random::Range(0, count))]);
  }

  template <typename T>
  static void Swap(std::vector<T>* list, std::size_t i, std::size_t j) {
    if (!list) {
      engine::Log::Error("Can't swap indexes, the list is null");
      return;
    }
    const std::size_t larger = std::max(i, j);
    if (larger >= list->size()) {
      engine::Log::Error("Can't swap indexes, the list is out of range : " + std::to_string(larger) + " > " +
                         std::to_string(list->size()));
      return;
    }
    std::swap((*list)[i], (*list)[j]);
  }

  // Exchanges the ranges a..b and c..d (first and last index of each); the
  // ranges may differ in length and must not overlap.
  template <typename T>
  static void SwapRange(std::vector<T>* list, std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
    if (!list) {
      engine::Log::Error("Can't swap index range, the list is null");
      return;
    }
    if (b < a || d < c) {
      engine::Log::Error(
          "Can't swap index range, baseFirstIndex < baseSecondIndex OR destFirstIndex < destSecondIndex");
      return;
    }
    const std::size_t largest = std::max({a, b, c, d});
    if (largest >= list->size()) {
      engine::Log::Error("Can't swap index range, the list is out of range : " + std::to_string(largest) + " > " +
                         std::to_string(list->size()));
      return;
    }
    if (a > c) {
      std::swap(a, c);
      std::swap(b, d);
    }
    if (b >= c) return;  // overlapping ranges have no exchange
    std::vector<T>& l = *list;
    std::vector<T> out(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(a));
    out.insert(out.end(), l.begin() + static_cast<std::ptrdiff_t>(c), l.begin() + static_cast<std::ptrdiff_t>(d + 1));
    out.insert(out.end(), l.begin() + static_cast<std::ptrdiff_t>(b + 1), l.begin() + static_cast<std::ptrdiff_t>(c));
    out.insert(out.end(), l.begin() + static_cast<std::ptrdiff_t>(a), l.begin() + static_cast<std::ptrdiff_t>(b + 1));
    out.insert(out.end(), l.begin() + static_cast<std::ptrdiff_t>(d + 1), l.end());
    l = std::move(out);
  }

  // An engine random element; none for an empty list.
  template <typename T>
  static std::optional<T> GetRandomValue(const std::vector<T>& list) {
    if (list.empty()) return std::nullopt;
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  }

  template <typename T>
  static bool ContainsAll(const std::vector<T>& source, const std::vector<T>& values) {
    return std::all_of(values.begin(), values.end(),
                       [&](const T& v) { return std::find(source.begin(), source.end(), v) != source.end(); });
  }
};

}  // namespace game
