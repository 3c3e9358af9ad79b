/*
 * Holds the data store of the current world and moves it between memory and files. Initialize
 * reads the description resource, builds a registry with its lists for each described base class,
 * fills them through ReadDocument and then runs the waiting callbacks. Changes made through
 * DataList mark the list dirty, and Write uses those marks, or the Force option, to decide which
 * files to save. Data classes have to be registered in DataTypes before Initialize, because
 * records are built by class name. Registries own their lists and lists own their records, so
 * pointers handed out end with them.
 */
#include "game/fabric/database.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world_serial.h"
#include "game/core/config.h"
#include "game/data/durable_file.h"
#include "game/fabric/data_file.h"

namespace game {
namespace {

using nlohmann::json;
namespace PM = ParsingMasks;

struct State {
  bool isInit = false;
  DatabaseInfo info;
  std::vector<std::unique_ptr<DataRegistry>> registries;
  std::vector<std::function<void()>> onInitFinishedCallbacks;
};

// Per world, like every static of the game: a new world starts unread.
State& Store() {
  // Resetting the state destroys the registries, so no list or record pointer may be carried from
  // one world into the next. Callbacks still waiting are dropped too.
  static State state;
  static std::uint64_t world = 0;
  if (world != engine::CurrentWorldSerial()) {
    world = engine::CurrentWorldSerial();
    state = State{};
  }
  return state;
}

// Unlike the store, the registered classes outlive a change of world. Entries sit in a vector, so
// a pointer from Find holds only until the next registration or Clear.
std::vector<DataTypes::Entry>& TypeList() {
  static std::vector<DataTypes::Entry> entries;
  return entries;
}

std::filesystem::path BuiltInFolder() { return Config::AssetDir() / "resources"; }
std::filesystem::path PersistentFolder() { return Config::DataDir(); }

// A format bit and a target bit, once limited to the mask.
bool Usable(int params, int mask) {
  // With mask 7 (JsonNBin and Runtime), params 37 (Json, Runtime, isPersistant) leave 5 and are
  // usable. Params 9 (Json, Editor) leave 1, which has no target bit, and are not.
  const int q = params & mask;
  return (q & PM::JsonNBin) != 0 && (q & PM::RuntimeNEditor) != 0;
}

// Json wins when both format bits are set; ReadDocument picks its decoder by the same test, so
// name and content agree.
std::string Extension(int params) { return (params & PM::Json) ? ".json" : ".bytes"; }

// Members read with at() are required and throw when missing, which makes ReadInfo drop the whole
// description; the others fall back to defaults.
DatabaseInfo ParseInfo(const json& j) {
  DatabaseInfo info;
  info.IdCounter = j.value("IdCounter", 0);
  for (const auto& r : j.at("registryInfo")) {
    DataRegistryInfo ri;
    ri.baseFullname = r.at("baseFullname").get<std::string>();
    ri.targetEditorAssembly = r.value("targetEditorAssembly", false);
    ri.autoRefreshDataTypes = r.value("autoRefreshDataTypes", false);
    const json& p = r.at("parsingInfo");
    ri.parsingInfo.path = p.value("path", std::string());
    ri.parsingInfo.fileName = p.value("fileName", std::string());
    ri.parsingInfo.readingParams = p.value("readingParams", std::vector<int>{});
    ri.parsingInfo.writingParams = p.value("writingParams", std::vector<int>{});
    for (const auto& l : r.value("dataLists", json::array())) {
      DataListInfo li;
      li.parsingName = l.at("parsingName").get<std::string>();
      li.fullName = l.at("fullName").get<std::string>();
      li.Name = l.value("Name", li.parsingName);
      ri.dataLists.push_back(std::move(li));
    }
    info.registryInfo.push_back(std::move(ri));
  }
  return info;
}

DatabaseInfo ReadInfo() {
  const std::string resource = std::string(Database::kInfoResource) + ".json";
  std::string text;
  if (!engine::ReadFile(BuiltInFolder() / resource, text)) {
    engine::Log::Warning("Database: the resource " + std::string(Database::kInfoResource) +
                         " is missing; the store starts empty");
    return {};
  }
  try {
    return ParseInfo(json::parse(text));
  } catch (const std::exception& e) {
    engine::Log::Error("Database: the resource " + std::string(Database::kInfoResource) + " does not read (" +
                       e.what() + "); the store starts empty");
    return {};
  }
}

// The records of one list document; throws on a record that does not read.
void FillList(DataList& list, const json& doc) {
  // Records are collected apart and moved in at the end, so a throw halfway leaves the list as it
  // was. The class built is the one in the list's own description, not the fullName in the
  // document.
  const json& data = doc.at("data");
  if (!data.is_array()) throw std::runtime_error("its data is not a list");
  std::vector<std::unique_ptr<Data>> records;
  for (const auto& r : data) {
    std::unique_ptr<Data> d = DataTypes::Make(list.Info.fullName);
    if (!d) throw std::runtime_error("it names the unknown data class " + list.Info.fullName);
    d->FromJson(r);
    records.push_back(std::move(d));
  }
  list.data = std::move(records);
}

json ListDoc(const DataList& list) {
  json doc = {{"layout", Database::kLayout}, {"fullName", list.Info.fullName}, {"data", json::array()}};
  for (const auto& d : list.data) {
    json r = json::object();
    d->ToJson(r);
    doc["data"].push_back(std::move(r));
  }
  return doc;
}

// Reads one file of the store into `doc` through `accept` (which also turns
// the document into records). A persistent file that is missing, corrupt or
// of a later layout gives way to the built-in copy; the bad file is kept
// aside and logged by DurableFile.
bool ReadDocument(const std::string& rel, int params,
                  const std::function<bool(const json& doc, std::string& error)>& accept) {
  const bool binary = (params & PM::Json) == 0;
  const std::string ext = Extension(params);
  // Shared by the data folder's file and the built-in one, so both pass the same layout check and
  // record conversion before they count as read.
  auto decode = [&](const std::string& bytes, std::string& error) {
    json doc;
    if (!DataFile::Decode(bytes, binary, doc, error)) return false;
    return accept(doc, error);
  };
  if (params & PM::isPersistant) {
    DurableFile file(PersistentFolder() / (rel + ext));
    const auto outcome = file.Load(decode, "Database: " + rel + ext + " does not read: ");
    if (outcome == DurableFile::LoadOutcome::Loaded || outcome == DurableFile::LoadOutcome::LoadedBackup) return true;
    if (outcome == DurableFile::LoadOutcome::Unreadable)
      engine::Log::Warning("Database: " + rel + ext + " continues from the built-in data");
  }
  std::string bytes;
  const std::filesystem::path builtIn = BuiltInFolder() / (rel + ext);
  // A missing built-in file is no error and is not logged: ReadRegistry probes the Temp folder
  // first and expects it may be absent.
  if (!engine::ReadFile(builtIn, bytes)) return false;
  std::string error;
  if (decode(bytes, error)) return true;
  engine::Log::Error("Database: the built-in " + rel + ext + " does not read: " + error);
  return false;
}

void ReadRegistry(State& s, const DataRegistryInfo& ri, int mask) {
  // A registry with an unregistered base class is left out entirely, so GetRegistry and GetList do
  // not find it.
  if (!DataTypes::Find(ri.baseFullname)) {
    engine::Log::Warning("Data type " + ri.baseFullname +
                         " is out dated and the deserialization of this is type now impossible");
    return;
  }
  auto reg = std::make_unique<DataRegistry>();
  reg->info = ri;
  reg->dataType = ri.baseFullname;
  for (const DataListInfo& li : ri.dataLists) {
    auto list = std::make_unique<DataList>();
    list->Info = li;
    // The list stays in the registry without being filled from its own file, and the mark keeps
    // WriteRegistry from replacing that file with an empty one.
    if (!DataTypes::Find(li.fullName)) list->Info.outDated = true;
    reg->lists.push_back(std::move(list));
  }
  const int m = mask | PM::Runtime;
  const auto& params = ri.parsingInfo.readingParams;
  // Only the first usable entry is read; later ones are not a fallback. When none is usable, the
  // registry is still added, with empty lists.
  const auto p = std::find_if(params.begin(), params.end(), [m](int q) { return Usable(q, m); });
  if (p != params.end()) {
    const ParsingInfo& pi = ri.parsingInfo;
    // Tested on the raw entry, because the atlas and persistent bits are not part of the mask.
    if (*p & PM::isAtlas) {
      ReadDocument(pi.path + pi.fileName, *p, [&](const json& doc, std::string& error) {
        try {
          // Decode everything first: a bad list leaves the whole file unread.
          std::vector<std::pair<DataList*, DataList>> read;
          // Lists are matched by class name and not by position, and the first match in the file
          // counts. A list the file does not have stays empty.
          for (auto& list : reg->lists) {
            for (const auto& l : doc.at("lists")) {
              if (l.value("fullName", std::string()) != list->Info.fullName) continue;
              DataList tmp;
              tmp.Info = list->Info;
              FillList(tmp, l);
              read.emplace_back(list.get(), std::move(tmp));
              break;
            }
          }
          for (auto& [list, tmp] : read) list->data = std::move(tmp.data);
          return true;
        } catch (const std::exception& e) {
          error = e.what();
          return false;
        }
      });
    } else {
      for (auto& list : reg->lists) {
        if (list->Info.outDated) continue;
        auto accept = [&](const json& doc, std::string& error) {
          try {
            FillList(*list, doc);
            return true;
          } catch (const std::exception& e) {
            error = e.what();
            return false;
          }
        };
        const std::string name = list->Info.parsingName;
        // For a persistent entry the order is Temp in the data folder, Temp built in, Release in
        // the data folder, Release built in. The first one that reads wins.
        if (!ReadDocument(pi.path + "Temp/" + name, *p, accept)) ReadDocument(pi.path + "Release/" + name, *p, accept);
      }
    }
  }
  // An earlier registry of the same base class is replaced.
  std::erase_if(s.registries, [&](const auto& r) { return r->dataType == reg->dataType; });
  s.registries.push_back(std::move(reg));
}

void WriteRegistry(DataRegistry& reg, int options) {
  const ParsingInfo& pi = reg.info.parsingInfo;
  const int m = options | PM::Runtime;
  for (const int p : pi.writingParams) {
    // Adds the caller's flags above the format and target bits to the entry. With options 131 and
    // an entry of 38 (Binary, Runtime, isPersistant), the mask is 135, the entry is usable through
    // 6, and composed is 166, which includes Force.
    const int composed = p | (options & ~PM::Any);
    if (!Usable(p, m)) continue;
    // The built-in resources are the shipped, read-only copy: only the data
    // folder is written.
    if ((composed & PM::isPersistant) == 0) continue;
    const bool force = (composed & PM::Force) != 0;
    // Uses the masked entry, so an entry with both formats is written as binary when the caller
    // asked for Binary alone.
    const bool binary = ((p & m) & PM::Json) == 0;
    const std::string ext = binary ? ".bytes" : ".json";
    if (composed & PM::isAtlas) {
      // All lists share one file, so one dirty list rewrites every list of the registry.
      const bool dirty = std::any_of(reg.lists.begin(), reg.lists.end(), [](const auto& l) { return l->Info.isDirty; });
      if (!force && !dirty) continue;
      json doc = {{"layout", Database::kLayout}, {"baseFullname", reg.dataType}, {"lists", json::array()}};
      for (const auto& l : reg.lists) doc["lists"].push_back(ListDoc(*l));
      // The marks are cleared only after a successful write, so a failed one is tried again at the
      // next Write.
      if (DurableFile(PersistentFolder() / (pi.path + pi.fileName + ext)).Write(DataFile::Encode(doc, binary)))
        for (auto& l : reg.lists) l->Info.isDirty = false;
      continue;
    }
    for (auto& l : reg.lists) {
      // Force overrides a missing dirty mark but not outDated.
      if (l->Info.outDated || (!force && !l->Info.isDirty)) continue;
      const std::string rel =
          pi.path + ((composed & PM::asTempVersion) ? "Temp/" : "Release/") + l->Info.parsingName + ext;
      if (DurableFile(PersistentFolder() / rel).Write(DataFile::Encode(ListDoc(*l), binary))) l->Info.isDirty = false;
    }
  }
}

void RunCallbacks(State& s) {
  // The callbacks are moved out first, because one of them may call Initialize and add to the
  // stored vector while this loop runs.
  auto callbacks = std::move(s.onInitFinishedCallbacks);
  s.onInitFinishedCallbacks.clear();
  for (auto& cb : callbacks) cb();
}

}  // namespace

// ---- DataTypes

void DataTypes::Add(Entry e) {
  if (Find(e.fullName)) return;
  TypeList().push_back(std::move(e));
}

const DataTypes::Entry* DataTypes::Find(const std::string& fullName) {
  for (const Entry& e : TypeList())
    if (e.fullName == fullName) return &e;
  return nullptr;
}

const DataTypes::Entry* DataTypes::Find(std::type_index type) {
  for (const Entry& e : TypeList())
    if (e.type == type) return &e;
  return nullptr;
}

std::unique_ptr<Data> DataTypes::Make(const std::string& fullName) {
  const Entry* e = Find(fullName);
  // Null both for an unknown name and for a base class registered without a maker.
  return e && e->make ? e->make() : nullptr;
}

void DataTypes::Clear() { TypeList().clear(); }

// ---- DataList

Data* DataList::GetById(int id) const {
  for (const auto& d : data)
    if (d->id == id) return d.get();
  return nullptr;
}

Data* DataList::Create() {
  std::unique_ptr<Data> d = DataTypes::Make(Info.fullName);
  if (!d) return nullptr;
  // The id is taken only once the record exists, so an unknown class uses none up.
  d->id = Database::UniqueId();
  return Add(std::move(d));
}

Data* DataList::Add(std::unique_ptr<Data> record) {
  if (!record) return nullptr;
  Info.isDirty = true;
  data.push_back(std::move(record));
  // Records live on the heap, so this pointer stays good when the vector grows. It ends when the
  // record is removed or overridden, or when the store is disposed.
  return data.back().get();
}

Data* DataList::Duplicate(int id) {
  const Data* source = GetById(id);
  if (!source) return nullptr;
  // Everything but the id is copied, so the copy of a progress record stays bound to the same
  // config.
  std::unique_ptr<Data> copy = source->Clone();
  copy->id = Database::UniqueId();
  return Add(std::move(copy));
}

Data* DataList::Override(std::unique_ptr<Data> record) {
  if (!record) return nullptr;
  for (auto& d : data) {
    if (d->id != record->id) continue;
    // Destroys the old record, so pointers to it must not be used afterwards; the position in the
    // list is kept.
    d = std::move(record);
    Info.isDirty = true;
    return d.get();
  }
  return Add(std::move(record));
}

bool DataList::Remove(int id) {
  const auto n = std::erase_if(data, [id](const auto& d) { return d->id == id; });
  if (n > 0) Info.isDirty = true;
  return n > 0;
}

DataList* DataRegistry::Find(const std::string& fullName) const {
  for (const auto& l : lists)
    if (l->Info.fullName == fullName) return l.get();
  return nullptr;
}

// ---- Database

void Database::Initialize(std::function<void()> onInitFinished) {
  State& s = Store();
  if (onInitFinished) s.onInitFinishedCallbacks.push_back(std::move(onInitFinished));
  if (s.isInit) {
    // Already read: the new subscriber still hears of it.
    RunCallbacks(s);
    return;
  }
  s.info = ReadInfo();
  // Has to follow ReadInfo, which replaces the whole description including its counter. The saved
  // counter takes over, or 0 when none was saved.
  s.info.IdCounter = engine::Prefs::GetInt(kIdCounterKey, 0);
  s.registries.clear();
  for (const DataRegistryInfo& ri : s.info.registryInfo) ReadRegistry(s, ri, ParsingMasks::JsonNBin);
  // Set before the callbacks run, so that one calling Subscribe is served at once and one calling
  // Initialize does not read the store again.
  s.isInit = true;
  RunCallbacks(s);
}

void Database::Subscribe(std::function<void()> callback) {
  if (!callback) return;
  State& s = Store();
  if (s.isInit) {
    callback();
    return;
  }
  s.onInitFinishedCallbacks.push_back(std::move(callback));
}

bool Database::IsInit() { return Store().isInit; }

// Returns the current value and then advances: at 7 it gives 7 and leaves 8. Initialize replaces
// the counter, so ids are to be taken only after it.
int Database::UniqueId() { return Store().info.IdCounter++; }

void Database::Write(int options) {
  State& s = Store();
  // Before initialisation the counter is not loaded yet, and storing it would overwrite the saved
  // one.
  if (!s.isInit) return;
  for (auto& reg : s.registries) WriteRegistry(*reg, options);
  engine::Prefs::SetInt(kIdCounterKey, s.info.IdCounter);
}

void Database::Dispose(bool write) {
  // Has to come before the reset below, since Write does nothing once isInit is false.
  if (write) Write(kPauseWriteOptions);
  State& s = Store();
  // Frees every record, including those that objects built on the store still refer to, so such
  // objects must be gone or unused by now. A later Initialize reads everything again.
  s.registries.clear();
  s.isInit = false;
}

const DatabaseInfo& Database::Info() { return Store().info; }

DataRegistry* Database::GetRegistry(const std::string& baseFullname) {
  for (auto& r : Store().registries)
    if (r->dataType == baseFullname) return r.get();
  return nullptr;
}

DataList* Database::GetList(const std::string& fullName) {
  for (auto& r : Store().registries)
    if (DataList* l = r->Find(fullName)) return l;
  return nullptr;
}

// Walks the live vectors, so the visitor must not add or remove records. GetData only collects
// pointers here, which lets its callers change the lists afterwards.
void Database::ForEachRecord(const std::function<void(Data&)>& visit) {
  for (auto& r : Store().registries)
    for (auto& l : r->lists)
      for (auto& d : l->data) visit(*d);
}

}  // namespace game
