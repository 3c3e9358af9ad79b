#pragma once
// Records of the publisher modules' data store. Every record has an id; a
// config has a name; a progress record is bound to the config whose id it
// keeps. Records write and read themselves as flat JSON objects (numbers,
// booleans, texts and lists of numbers), which is also what the binary file
// form carries, so one description serves both formats.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace game {

// The record bases keep their own namespace: game::Config is the loader of
// configuration assets.
namespace Records {

class Data {
 public:
  virtual ~Data() = default;
  int id = 0;

  int Id() const { return id; }
  // A member-wise copy.
  virtual std::unique_ptr<Data> Clone() const = 0;
  virtual void ToJson(nlohmann::json& j) const { j["id"] = id; }
  // Missing members keep their defaults; a member of the wrong kind throws
  // (nlohmann::json::exception), so the file that holds it is refused.
  virtual void FromJson(const nlohmann::json& j) { id = j.value("id", id); }
};

class Config : public Data {
 public:
  std::string name;

  const std::string& Name() const { return name; }
  std::string ToString() const { return name; }
  void ToJson(nlohmann::json& j) const override {
    Data::ToJson(j);
    j["name"] = name;
  }
  void FromJson(const nlohmann::json& j) override {
    Data::FromJson(j);
    name = j.value("name", name);
  }
};

// Bound to the config with the id configId.
class Progress : public Data {
 public:
  int configId = 0;

  void ToJson(nlohmann::json& j) const override {
    Data::ToJson(j);
    j["configId"] = configId;
  }
  void FromJson(const nlohmann::json& j) override {
    Data::FromJson(j);
    configId = j.value("configId", configId);
  }
};

// The copy every concrete record class needs.
template <typename T, typename Base>
class DataOf : public Base {
 public:
  std::unique_ptr<Data> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

}  // namespace Records

using Records::Data;
using Records::DataOf;
using Records::Progress;

// The data classes data files may name, found by their full names (a file
// can never make us build a class that is not listed here).
class DataTypes final {
 public:
  DataTypes() = delete;

  struct Entry {
    std::string fullName;
    std::string baseFullName;  // empty for a base class itself
    std::type_index type;
    std::function<std::unique_ptr<Data>()> make;  // null for an abstract class
  };

  // A concrete class; registering a name again changes nothing.
  template <typename T>
  static void Register(const std::string& fullName, const std::string& baseFullName) {
    Add(Entry{fullName, baseFullName, typeid(T), [] { return std::unique_ptr<Data>(std::make_unique<T>()); }});
  }
  // A base class that registries are kept for.
  template <typename T>
  static void RegisterBase(const std::string& fullName) {
    Add(Entry{fullName, "", typeid(T), nullptr});
  }
  static const Entry* Find(const std::string& fullName);
  static const Entry* Find(std::type_index type);
  static std::unique_ptr<Data> Make(const std::string& fullName);
  static void Clear();

 private:
  static void Add(Entry e);
};

// The classes of the game's own records (the shop, the collectibles, the
// trade), registered at start-up.
void RegisterGameDataTypes();

}  // namespace game
