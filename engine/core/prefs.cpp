#include "engine/core/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "engine/core/log.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

struct PrefsState {
  std::filesystem::path file;
  std::map<std::string, Value> values;
  bool dirty = false;
};

PrefsState& State() {
  static PrefsState s;
  return s;
}

void MarkDirty() { State().dirty = true; }

// The file is {"ints": {...}, "floats": {...}, "texts": {...}} so each value
// keeps its type across a restart.
std::string Serialise(const std::map<std::string, Value>& values) {
  nlohmann::json j = {{"ints", nlohmann::json::object()},
                      {"floats", nlohmann::json::object()},
                      {"texts", nlohmann::json::object()}};
  for (const auto& [k, v] : values) {
    if (auto* i = std::get_if<int>(&v)) j["ints"][k] = *i;
    else if (auto* f = std::get_if<float>(&v)) j["floats"][k] = *f;
    else j["texts"][k] = std::get<std::string>(v);
  }
  return j.dump(1);
}

bool Parse(const std::string& text, std::map<std::string, Value>& out, std::string& error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  for (const char* section : {"ints", "floats", "texts"}) {
    if (!j.contains(section)) continue;
    if (!j[section].is_object()) {
      error = std::string("section \"") + section + "\" is not an object";
      return false;
    }
  }
  try {
    if (j.contains("ints"))
      for (auto& [k, v] : j["ints"].items()) {
        if (!v.is_number_integer()) throw std::runtime_error("int \"" + k + "\" is not an integer");
        out[k] = v.get<int>();
      }
    if (j.contains("floats"))
      for (auto& [k, v] : j["floats"].items()) {
        if (!v.is_number()) throw std::runtime_error("float \"" + k + "\" is not a number");
        out[k] = v.get<float>();
      }
    if (j.contains("texts"))
      for (auto& [k, v] : j["texts"].items()) {
        if (!v.is_string()) throw std::runtime_error("text \"" + k + "\" is not a string");
        out[k] = v.get<std::string>();
      }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return static_cast<bool>(in) || in.eof();
}

bool WriteFileAtomic(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path tmp = path.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::ErrorF("Could not write {}: cannot create the temporary file", path.string());
    return false;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      Log::ErrorF("Could not write {}: write failed", path.string());
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(tmp.c_str());
    Log::ErrorF("Could not write {}: flush failed", path.string());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    Log::ErrorF("Could not write {}: rename failed", path.string());
    return false;
  }
  // Make the rename itself durable.
  if (path.has_parent_path()) {
    const int dfd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return true;
}

void Prefs::Open(const std::filesystem::path& file) {
  PrefsState& s = State();
  s.file = file;
  s.values.clear();
  s.dirty = false;
  std::string text;
  if (!std::filesystem::exists(file)) return;
  if (!ReadFile(file, text)) {
    Log::ErrorF("Settings file {} could not be read; using fresh settings", file.string());
    return;
  }
  std::map<std::string, Value> parsed;
  std::string error;
  if (Parse(text, parsed, error)) {
    s.values = std::move(parsed);
    return;
  }
  // Keep the bad file for inspection rather than silently overwriting it.
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  std::filesystem::path aside = file.string() + ".bad-" + std::to_string(stamp);
  for (int n = 2; std::filesystem::exists(aside) && n < 100; ++n)
    aside = file.string() + ".bad-" + std::to_string(stamp) + "-" + std::to_string(n);
  std::error_code ec;
  std::filesystem::copy_file(file, aside, std::filesystem::copy_options::overwrite_existing, ec);
  Log::ErrorF("Settings file {} is malformed ({}); kept a copy as {} and using fresh settings", file.string(), error,
              aside.filename().string());
}

const std::filesystem::path& Prefs::File() { return State().file; }

bool Prefs::HasKey(const std::string& key) { return State().values.count(key) > 0; }

void Prefs::DeleteKey(const std::string& key) {
  if (State().values.erase(key) > 0) MarkDirty();
}

void Prefs::DeleteAll() {
  State().values.clear();
  MarkDirty();
}

int Prefs::GetInt(const std::string& key, int fallback) {
  auto it = State().values.find(key);
  if (it == State().values.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

float Prefs::GetFloat(const std::string& key, float fallback) {
  auto it = State().values.find(key);
  if (it == State().values.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
  auto it = State().values.find(key);
  if (it == State().values.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

void Prefs::SetInt(const std::string& key, int value) {
  State().values[key] = value;
  MarkDirty();
}

void Prefs::SetFloat(const std::string& key, float value) {
  State().values[key] = value;
  MarkDirty();
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  State().values[key] = value;
  MarkDirty();
}

bool Prefs::Dirty() { return State().dirty; }

bool Prefs::Save() {
  PrefsState& s = State();
  if (s.file.empty()) {
    s.dirty = false;
    return true;  // memory-only settings (tests, before the data folder is known)
  }
  if (!WriteFileAtomic(s.file, Serialise(s.values))) return false;
  s.dirty = false;
  return true;
}

}  // namespace engine
