#include "game/data/character_data_manager.h"

#include <pugixml.hpp>

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/core/config.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/game_data_manager.h"
#include "game/data/game_statistics.h"
#include "game/data/virtual_storage.h"

namespace game {
namespace {

bool ParseInt(const char* text, std::int32_t& out) {
  const std::string_view s(text);
  const auto* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end && !s.empty();
}

// The unlock rule: the first item of a kind is always unlocked, any other
// by its saved flag.
bool Unlocked(const std::vector<std::string>& ids, const std::string& id, const SkinSelectionData* saved) {
  if (!ids.empty() && ids.front() == id) return true;
  if (saved == nullptr) return false;
  const bool* v = saved->UnlockDict.Find(id);
  return v != nullptr && *v;
}

const SkinSelectionData* SavedCharacters() {
  GameDataManager& g = GameDataManager::Instance();
  return g.GetPlayerCharacterData().get();
}
const SkinSelectionData* SavedPlatforms() {
  GameDataManager& g = GameDataManager::Instance();
  return g.GetPlayerPlatformData().get();
}

}  // namespace

engine::Event<>& CharacterDataManager::onItemStatusChecked() {
  static engine::Event<> e;
  return e;
}

void CharacterDataManager::Init(std::function<void()> callBack) {
  std::string characters;
  std::string platforms;
  if (!engine::ReadFile(Config::AssetDir() / CharactersXML, characters)) engine::Log::ErrorF("Catalogue {} could not be read", CharactersXML);
  if (!engine::ReadFile(Config::AssetDir() / PlatformsXML, platforms)) engine::Log::ErrorF("Catalogue {} could not be read", PlatformsXML);
  LoadCatalogue(characters, platforms);
  if (callBack) callBack();
  UISplashScreen::UnRegisterSingleton(Object());
}

void CharacterDataManager::LoadCatalogue(const std::string& characters_xml, const std::string& platforms_xml) {
  characterList_.clear();
  platformsList_.clear();
  characterIDS_.clear();
  platformIDS_.clear();
  charactersDataDict_.clear();
  platformsDataDict_.clear();
  inGameItemsDict_.clear();
  endlessReward_.clear();
  Read(characters_xml, InGameItem::ItemType::Character, CharactersXML);
  Read(platforms_xml, InGameItem::ItemType::Platform, PlatformsXML);
}

void CharacterDataManager::Read(const std::string& text, InGameItem::ItemType kind, const std::string& label) {
  pugi::xml_document doc;
  if (const auto r = doc.load_buffer(text.data(), text.size()); !r) {
    engine::Log::ErrorF("Catalogue {} is not XML: {}", label, r.description());
    return;
  }
  const bool characters = kind == InGameItem::ItemType::Character;
  for (const pugi::xml_node& node : doc.document_element().children()) {
    if (node.type() != pugi::node_element) continue;
    const char* id = node.attribute("id").value();
    if (*id == '\0') {
      engine::Log::ErrorF("Catalogue {}: an item without an id is skipped", label);
      continue;
    }
    if (inGameItemsDict_.count(id) != 0) {
      engine::Log::ErrorF("Catalogue {}: the id {} is used twice; the later one is skipped", label, id);
      continue;
    }
    InGameItem item(id, 0, kind);
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      const std::string name = child.name();
      if (characters && name == "Challenge") {
        item._Cost = -1;
        item._CostType = InGameItem::CostType::challenge;
        endlessReward_.push_back(item._ID);
        continue;
      }
      InGameItem::CostType type;
      if (name == "Cost") {
        type = InGameItem::CostType::Gems;
      } else if (name == "WordsRequired") {
        type = InGameItem::CostType::Words;
      } else if (name == "ScoreRequired") {
        type = InGameItem::CostType::Score;
      } else if (name == "LevelRequired") {
        type = InGameItem::CostType::Level;
      } else {
        continue;
      }
      std::int32_t cost = 0;
      if (!ParseInt(child.text().as_string(), cost)) {
        engine::Log::ErrorF("Catalogue {}: {} of {} is not a whole number; ignored", label, name, item._ID);
        continue;
      }
      item._Cost = cost;
      item._CostType = type;
    }
    (characters ? characterList_ : platformsList_).push_back(item);
    (characters ? characterIDS_ : platformIDS_).push_back(item._ID);
    (characters ? charactersDataDict_ : platformsDataDict_).emplace(item._ID, item);
    inGameItemsDict_.emplace(item._ID, kind);
  }
}

const InGameItem* CharacterDataManager::GetCharacterData(const std::string& id) const {
  const auto it = charactersDataDict_.find(id);
  return it == charactersDataDict_.end() ? nullptr : &it->second;
}

const InGameItem* CharacterDataManager::GetPlatformData(const std::string& id) const {
  const auto it = platformsDataDict_.find(id);
  return it == platformsDataDict_.end() ? nullptr : &it->second;
}

std::vector<std::string> CharacterDataManager::GetAllItemIDS() const {
  std::vector<std::string> ids = characterIDS_;
  ids.insert(ids.end(), platformIDS_.begin(), platformIDS_.end());
  return ids;
}

bool CharacterDataManager::IsCharacterUnlocked(const std::string& id) const { return Unlocked(characterIDS_, id, SavedCharacters()); }
bool CharacterDataManager::IsPlatformUnlocked(const std::string& id) const { return Unlocked(platformIDS_, id, SavedPlatforms()); }

bool CharacterDataManager::IsCharacterUnlocked(int index) const {
  if (index < 0 || index >= GetTotalCharactersCount()) return false;
  return IsCharacterUnlocked(characterIDS_[static_cast<std::size_t>(index)]);
}

bool CharacterDataManager::IsPlatformUnlocked(int index) const {
  if (index < 0 || index >= GetTotalPlatformsCount()) return false;
  return IsPlatformUnlocked(platformIDS_[static_cast<std::size_t>(index)]);
}

bool CharacterDataManager::IsItemUnlocked(const std::string& id) const {
  const auto it = inGameItemsDict_.find(id);
  if (it == inGameItemsDict_.end()) return false;
  return it->second == InGameItem::ItemType::Character ? IsCharacterUnlocked(id) : IsPlatformUnlocked(id);
}

void CharacterDataManager::SetItemUnlocked(const std::string& id) {
  const auto it = inGameItemsDict_.find(id);
  if (it == inGameItemsDict_.end()) return;
  if (it->second == InGameItem::ItemType::Character) {
    GameDataManager::Instance().SetCharacterBought(id);
  } else {
    GameDataManager::Instance().SetPlatformBought(id);
  }
}

std::string CharacterDataManager::isNewCharacterAvailableToCheck() const {
  for (const std::string& id : characterIDS_)
    if (GameDataManager::Instance().GetGameItemStatus(id) == NewItemStatus::New) return id;
  return "";
}

std::string CharacterDataManager::isNewPlatformAvailableToCheck() const {
  for (const std::string& id : platformIDS_)
    if (GameDataManager::Instance().GetGameItemStatus(id) == NewItemStatus::New) return id;
  return "";
}

int CharacterDataManager::GetIndexForCharacter(const std::string& id) const {
  for (std::size_t i = 0; i < characterIDS_.size(); ++i)
    if (characterIDS_[i] == id) return static_cast<int>(i);
  return -1;
}

int CharacterDataManager::GetIndexForPlatform(const std::string& id) const {
  for (std::size_t i = 0; i < platformIDS_.size(); ++i)
    if (platformIDS_[i] == id) return static_cast<int>(i);
  return -1;
}

std::string CharacterDataManager::GetCharacterIdForIndex(int i) const {
  return i >= 0 && i < GetTotalCharactersCount() ? characterIDS_[static_cast<std::size_t>(i)] : "";
}

std::string CharacterDataManager::GetPlatformIdForIndex(int i) const {
  return i >= 0 && i < GetTotalPlatformsCount() ? platformIDS_[static_cast<std::size_t>(i)] : "";
}

int CharacterDataManager::GetUnlockedCharactersCount() const {
  int n = 0;
  for (const std::string& id : characterIDS_) n += IsCharacterUnlocked(id) ? 1 : 0;
  return n;
}

int CharacterDataManager::GetUnlockedPlatformCount() const {
  int n = 0;
  for (const std::string& id : platformIDS_) n += IsPlatformUnlocked(id) ? 1 : 0;
  return n;
}

int CharacterDataManager::GetNextUnlockedCharacterIndex(int index) const {
  for (int i = std::max(index + 1, 0); i < GetTotalCharactersCount(); ++i)
    if (IsCharacterUnlocked(i)) return i;
  return -1;
}

int CharacterDataManager::GetNextUnlockedPlatformIndex(int index) const {
  int result = -1;
  for (int i = std::max(index + 1, 0); i < GetTotalPlatformsCount(); ++i)
    if (IsPlatformUnlocked(i)) {
      result = i;
      break;
    }
  engine::Log::InfoF("Next index : {}", result);
  return result;
}

std::string CharacterDataManager::ReturnUnlockEndlessID() const {
  const SkinSelectionData* saved = SavedCharacters();
  for (const std::string& id : endlessReward_) {
    const bool* v = saved ? saved->UnlockDict.Find(id) : nullptr;
    if (v != nullptr && !*v) return id;
  }
  return "";
}

std::vector<std::string> CharacterDataManager::CheckForNewItemStatus() {
  std::vector<std::string> listed;
  GameDataManager& data = GameDataManager::Instance();
  for (const std::string& id : GetAllItemIDS()) {
    const InGameItem& item = inGameItemsDict_.at(id) == InGameItem::ItemType::Character ? charactersDataDict_.at(id) : platformsDataDict_.at(id);
    if (item._Cost == 0) {
      data.SetGameItemStatus(id, NewItemStatus::Checked);
      continue;
    }
    const bool checked = data.GetGameItemStatus(id) == NewItemStatus::Checked;
    std::int64_t reached = 0;
    switch (item._CostType) {
      case InGameItem::CostType::Gems:
        reached = KESTOVirtualStorage::VirtualStorage::GetItemBalance(KESTOVirtualStorage::VirtualAssets::GEMS_ITEM_ID);
        if (reached >= item._Cost && !checked) {
          data.SetGameItemStatus(id, NewItemStatus::New);
          listed.push_back(id);
        }
        continue;
      case InGameItem::CostType::Words:
        reached = GameStatistics::Instance().GetStatValue(GameStatistics::WORDS_COLLECTED);
        break;
      case InGameItem::CostType::Score:
        reached = GameStatistics::Instance().GetStatValue(GameStatistics::HIGHSCORE);
        break;
      case InGameItem::CostType::Level:
        reached = data.GetPlayerLevel();
        break;
      case InGameItem::CostType::challenge:
        continue;
    }
    if (reached >= item._Cost && !checked) {
      SetItemUnlocked(id);
      data.SetGameItemStatus(id, NewItemStatus::New);
      listed.push_back(id);
    }
  }
  onItemStatusChecked().Raise();
  return listed;
}

}  // namespace game
