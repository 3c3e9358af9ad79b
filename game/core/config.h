#pragma once
// Configuration assets: JSON files under assets/config, one per kind, read
// through one loader. A missing or malformed required file stops start-up
// with a message naming the file and the field.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace game {

class ConfigError : public std::runtime_error {
 public:
  ConfigError(const std::string& file, const std::string& field, const std::string& problem);
  const std::string& File() const { return file_; }
  const std::string& Field() const { return field_; }

 private:
  std::string file_;
  std::string field_;
};

struct AppSettings {
  std::string crash_reporter_app_id;
};

class Config {
 public:
  // The assets folder (holds config/, xml/, audio/ ...).
  static void SetAssetDir(const std::filesystem::path& dir);
  static const std::filesystem::path& AssetDir();
  // The data folder (saves, settings, caches).
  static void SetDataDir(const std::filesystem::path& dir);
  static const std::filesystem::path& DataDir();

  // assets/config/<name>.json, parsed; throws ConfigError.
  static nlohmann::json Load(const std::string& name);
  static const AppSettings& App();

  // Typed field access that names the file and the field on failure; where
  // is the path of j inside the file ("items[3]"), for the message. Numbers
  // must fit their type: whole numbers within its range, and real numbers
  // finite and within kMaxMagnitude (nothing in the game comes near it, and
  // beyond it products and casts to whole numbers overflow).
  static constexpr double kMaxMagnitude = 1e6;

  template <typename T>
  static T Get(const nlohmann::json& j, const std::string& file, const std::string& field,
               const std::string& where = "") {
    const std::string label = Label(field, where);
    if (!j.is_object() || !j.contains(field)) throw ConfigError(file, label, "is missing");
    return Convert<T>(j.at(field), file, label);
  }
  template <typename T>
  static T GetOr(const nlohmann::json& j, const std::string& file, const std::string& field, T fallback,
                 const std::string& where = "") {
    if (!j.is_object() || !j.contains(field)) return fallback;
    return Get<T>(j, file, field, where);
  }
  // As Get, and the number must lie in [lo, hi].
  template <typename T>
  static T GetIn(const nlohmann::json& j, const std::string& file, const std::string& field, T lo, T hi,
                 const std::string& where = "") {
    return InRange(Get<T>(j, file, field, where), lo, hi, file, Label(field, where));
  }
  template <typename T>
  static T GetOrIn(const nlohmann::json& j, const std::string& file, const std::string& field, T fallback, T lo, T hi,
                   const std::string& where = "") {
    return InRange(GetOr<T>(j, file, field, fallback, where), lo, hi, file, Label(field, where));
  }

  // One JSON value as T, with the checks above; label names it in the message.
  template <typename T>
  static T Convert(const nlohmann::json& v, const std::string& file, const std::string& label) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!v.is_boolean()) throw ConfigError(file, label, "has the wrong type");
      return v.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      return WholeNumber<T>(v, file, label);
    } else if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(RealNumber(v, file, label));
    } else if constexpr (IsNumberList<T>::value) {
      if (!v.is_array()) throw ConfigError(file, label, "has the wrong type");
      T out;
      out.reserve(v.size());
      for (std::size_t i = 0; i < v.size(); ++i)
        out.push_back(Convert<typename T::value_type>(v[i], file, label + "[" + std::to_string(i) + "]"));
      return out;
    } else {
      try {
        return v.get<T>();
      } catch (const nlohmann::json::exception&) {
        throw ConfigError(file, label, "has the wrong type");
      }
    }
  }

 private:
  template <typename T>
  struct IsNumberList : std::false_type {};
  template <typename U>
  struct IsNumberList<std::vector<U>> : std::bool_constant<std::is_arithmetic_v<U> || IsNumberList<U>::value> {};

  static std::string Label(const std::string& field, const std::string& where) {
    return where.empty() ? field : where + "." + field;
  }
  static double RealNumber(const nlohmann::json& v, const std::string& file, const std::string& label);
  [[noreturn]] static void RefuseWhole(const std::string& file, const std::string& label, const std::string& problem);
  static std::string RangeText(double lo, double hi);

  template <typename T>
  static T WholeNumber(const nlohmann::json& v, const std::string& file, const std::string& label) {
    using Limits = std::numeric_limits<T>;
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (std::cmp_greater(u, Limits::max())) RefuseWhole(file, label, "is out of range");
      return static_cast<T>(u);
    }
    if (v.is_number_integer()) {
      const auto s = v.get<std::int64_t>();
      if (std::cmp_less(s, Limits::min()) || std::cmp_greater(s, Limits::max()))
        RefuseWhole(file, label, "is out of range");
      return static_cast<T>(s);
    }
    if (!v.is_number_float()) RefuseWhole(file, label, "has the wrong type");
    // Whole numbers written with a fraction or an exponent ("5.0", "1e3").
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) RefuseWhole(file, label, "must be a whole number");
    const double top = std::ldexp(1.0, Limits::digits);  // one past the largest value
    const double bottom = Limits::is_signed ? -top : 0.0;
    if (d < bottom || d >= top) RefuseWhole(file, label, "is out of range");
    return static_cast<T>(d);
  }

  template <typename T>
  static T InRange(T value, T lo, T hi, const std::string& file, const std::string& label) {
    if (value < lo || value > hi)
      throw ConfigError(file, label, "must lie in " + RangeText(static_cast<double>(lo), static_cast<double>(hi)));
    return value;
  }
};

}  // namespace game
