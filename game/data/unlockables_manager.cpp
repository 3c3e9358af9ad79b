/*
 * Loads one of two XML lists, chosen by cohort, into a map from level to unlockables, then answers
 * lookups and opens the pop-up from that map. Loading clears the map first, so after a failed load
 * the lookups simply find nothing.
 */
#include "game/data/unlockables_manager.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdint>

#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "game/core/config.h"
#include "game/core/object_pool.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/game_data_manager.h"
#include "game/services/ab_test_manager.h"
#include "game/ui/ui_unlockables_menu.h"

namespace game {
namespace {

// The whole text must be one integer: "12" and "-3" pass; "", " 12", "+12", "1.5" and numbers too
// large for int fail. On failure out may still have changed ("12a" leaves 12 in it), so it must
// not be used then.
bool ParseLevel(std::string_view s, int& out) {
  const auto* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, out);
  return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

}  // namespace

void UnlockablesManager::Init(std::function<void()> callBack) {
  const std::string& file =
      ABTestManager::Instance().VerticalityV2() ? m_VerticalityV2ABUnlockablesXML : m_UnlockablesDataXML;
  // Far above any real list.
  constexpr std::size_t kMaxBytes = 1u << 20;
  std::string text;
  std::string error;
  if (engine::ReadRegularFile(Config::AssetDir() / file, text, kMaxBytes, error) == engine::ReadOutcome::Read) {
    LoadUnlockables(text, file);
  } else {
    m_unlockablesDict.clear();
    engine::Log::ErrorF("Unlockables {} cannot be read ({}): no new scenes are announced", file,
                        error.empty() ? "the file is missing" : error);
  }
  // Reached after a failed read as well, so a missing list doesn't hold up the start.
  if (callBack) callBack();
  UISplashScreen::UnRegisterSingleton(Object());
}

void UnlockablesManager::LoadUnlockables(std::string_view text, const std::string& label) {
  m_unlockablesDict.clear();
  pugi::xml_document doc;
  if (const auto r = doc.load_buffer(text.data(), text.size()); !r) {
    engine::Log::ErrorF("Unlockables {} is not XML ({}): no new scenes are announced", label, r.description());
    return;
  }
  for (const pugi::xml_node& node : doc.document_element().children()) {
    if (node.type() != pugi::node_element) continue;
    const std::string id = node.attribute("id").value();
    if (id.empty()) {
      engine::Log::ErrorF("Unlockables {}: an entry without an id is skipped", label);
      continue;
    }
    // Without a level the entry sits under level 0, which no player reaches.
    int level = 0;
    bool usable = true;
    // With several LevelRequired children the last one decides the level, but a bad one met on the
    // way drops the entry.
    for (const pugi::xml_node& child : node.children("LevelRequired")) {
      if (!ParseLevel(child.text().get(), level)) {
        engine::Log::ErrorF("Unlockables {}: {} has a level that is not a whole number; it is skipped", label, id);
        usable = false;
        break;
      }
    }
    if (!usable) continue;
    m_unlockablesDict[level].push_back({id, node.attribute("name").value()});
  }
}

// The reference leads into the map or to a shared empty list; the next LoadUnlockables invalidates
// the former.
const std::vector<UnlockableDetails>& UnlockablesManager::GetUnlockablesFor(int level) const {
  static const std::vector<UnlockableDetails> none;
  const auto it = m_unlockablesDict.find(level);
  return it == m_unlockablesDict.end() ? none : it->second;
}

void UnlockablesManager::CheckForUnlocks() {
  const int level = GameDataManager::Instance().GetPlayerLevel();
  const auto it = m_unlockablesDict.find(level);
  // Leaves before a screen is taken from the pool. The match is exact: at level 5 the entries of
  // level 4 are not shown again.
  if (it == m_unlockablesDict.end()) return;
  engine::SceneObject* screen = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_UnlockablesMenu");
  if (UIUnlockablesMenu* menu = screen ? screen->GetComponent<UIUnlockablesMenu>() : nullptr) menu->Init(it->second);
}

}  // namespace game
