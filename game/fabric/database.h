#pragma once
// The publisher modules' data store: registries of data lists, one registry
// per data base class, described by the text resource
// "Database/DatabaseInfo" and read at start-up from the built-in resources
// (assets/resources/) or the data folder, written back as JSON or binary
// files when the application pauses or quits. The view framework's boot and
// views wait for its readiness.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/fabric/data.h"

namespace game {

namespace ParsingMasks {
inline constexpr int Json = 1;
inline constexpr int Binary = 2;
inline constexpr int JsonNBin = 3;
inline constexpr int Runtime = 4;
inline constexpr int Editor = 8;
inline constexpr int RuntimeNEditor = 12;
inline constexpr int Any = 15;
inline constexpr int isAtlas = 16;
inline constexpr int isPersistant = 32;
inline constexpr int asTempVersion = 64;
inline constexpr int Force = 128;
}  // namespace ParsingMasks

struct ParsingInfo {
  std::string path;      // folder inside the base folder, ending in "/"
  std::string fileName;  // the registry's one file (isAtlas)
  std::vector<int> readingParams;
  std::vector<int> writingParams;
};

struct DataListInfo {
  std::string parsingName;  // the list's file name
  std::string fullName;     // its data class
  std::string Name;
  bool isDirty = false;
  bool outDated = false;
};

struct DataRegistryInfo {
  std::string baseFullname;
  bool targetEditorAssembly = false;
  bool autoRefreshDataTypes = false;
  ParsingInfo parsingInfo;
  std::vector<DataListInfo> dataLists;
};

struct DatabaseInfo {
  int IdCounter = 0;
  std::vector<DataRegistryInfo> registryInfo;
};

// The records of one data class.
class DataList final {
 public:
  DataListInfo Info;
  std::vector<std::unique_ptr<Data>> data;

  Data* Get(std::size_t index) const { return index < data.size() ? data[index].get() : nullptr; }
  Data* GetById(int id) const;
  // A new record of the list's class with a fresh unique id, appended.
  Data* Create();
  Data* Add(std::unique_ptr<Data> record);
  // A copy of the record under a fresh unique id, appended.
  Data* Duplicate(int id);
  // Replaces the record with the same id (appends when there is none).
  Data* Override(std::unique_ptr<Data> record);
  bool Remove(int id);
};

class DataRegistry final {
 public:
  DataRegistryInfo info;
  std::string dataType;
  // In the order of the registry's description.
  std::vector<std::unique_ptr<DataList>> lists;

  DataList* Find(const std::string& fullName) const;
};

class Database final {
 public:
  static constexpr const char* kIdCounterKey = "databaseId";
  static constexpr const char* kInfoResource = "Database/DatabaseInfo";
  // Write options the boot component uses on pause: JSON, binary, force.
  static constexpr int kPauseWriteOptions = 131;
  // The layout of the files this build writes; a file of a later layout is
  // refused (kept aside) rather than misread.
  static constexpr int kLayout = 1;

  // Subscribes the callback; the first call reads the store and then runs
  // and clears every subscribed callback.
  static void Initialize(std::function<void()> onInitFinished);
  // At once when the store is initialised, else at the end of Initialize.
  static void Subscribe(std::function<void()> callback);
  static bool IsInit();
  // The next unique id; the counter is stored by Write.
  static int UniqueId();
  static void Write(int options);
  // Writes first when asked; the registries go and the store is then
  // uninitialised.
  static void Dispose(bool write);

  static const DatabaseInfo& Info();
  static DataRegistry* GetRegistry(const std::string& baseFullname);
  // The list of a data class, in whichever registry holds it.
  static DataList* GetList(const std::string& fullName);

  // Every record of class T (with subclasses when asked), in list order.
  template <typename T>
  static std::vector<T*> GetData(bool withSubclasses = false) {
    std::vector<T*> out;
    ForEachRecord([&](Data& d) {
      if (withSubclasses ? dynamic_cast<T*>(&d) != nullptr : typeid(d) == typeid(T)) out.push_back(static_cast<T*>(&d));
    });
    return out;
  }
  // The first record of class T with that id, else null.
  template <typename T>
  static T* GetDataAs(int id) {
    for (T* d : GetData<T>(true))
      if (d->id == id) return d;
    return nullptr;
  }
  // The progress records of class P, each with its config of class C (those
  // whose config is missing are left out).
  template <typename P, typename C>
  static std::vector<std::pair<P*, C*>> GetProgressBound() {
    std::vector<std::pair<P*, C*>> out;
    for (P* p : GetData<P>())
      if (C* c = GetDataAs<C>(p->configId)) out.emplace_back(p, c);
    return out;
  }
  // The progress record of class P bound to the config, made (and marked
  // for writing) when there is none and P's list exists; else null.
  template <typename P>
  static P* GetOrCreateProgress(int configId) {
    for (P* p : GetData<P>())
      if (p->configId == configId) return p;
    const DataTypes::Entry* e = DataTypes::Find(typeid(P));
    DataList* list = e ? GetList(e->fullName) : nullptr;
    if (!list) return nullptr;
    auto* p = static_cast<P*>(list->Create());
    p->configId = configId;
    return p;
  }

 private:
  static void ForEachRecord(const std::function<void(Data&)>& visit);
};

}  // namespace game
