#pragma once
// The full type name of a game class as the log and object names show it:
// namespaces joined by dots, the game's own namespace left out
// ("GameManager", "Ostrel.ADManager").
#include <string>
#include <string_view>

namespace game {

template <typename T>
constexpr std::string_view RawTypeName() {
  std::string_view p = __PRETTY_FUNCTION__;
  const std::string_view key = "T = ";
  const auto start = p.find(key) + key.size();
  const auto end = p.find_first_of(";]", start);
  return p.substr(start, end - start);
}

template <typename T>
std::string FullTypeName() {
  std::string s(RawTypeName<T>());
  if (s.rfind("game::", 0) == 0) s.erase(0, 6);
  for (std::size_t i; (i = s.find("::")) != std::string::npos;) s.replace(i, 2, ".");
  return s;
}

}  // namespace game
