/*
 * Loads both skin catalogues at start-up and answers from them, together with the save data, which
 * skins are unlocked. Init reads the two files, LoadCatalogue fills the lists and lookup maps, and
 * only then does start-up move on to the next manager; a failure goes through Fail, which empties
 * everything and asks the world to quit. The unlock state itself is not kept here: questions read
 * it from GameDataManager, and SetItemUnlocked passes changes back there. CheckForNewItemStatus
 * compares prices with the player's progress and marks what has come within reach.
 */
#include "game/data/character_data_manager.h"

#include <pugixml.hpp>

#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/core/config.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/catalogue_reader.h"
#include "game/data/game_data_manager.h"
#include "game/data/game_statistics.h"
#include "game/data/virtual_storage.h"

namespace game {
namespace {

// The unlock rule: the first item of a kind is always unlocked, any other
// by its saved flag.
bool Unlocked(const std::vector<std::string>& ids, const std::string& id, const SkinSelectionData* saved) {
  if (!ids.empty() && ids.front() == id) return true;
  // Without saved data only the first item of the kind is unlocked; an id the save does not list
  // counts as locked.
  if (saved == nullptr) return false;
  const bool* v = saved->UnlockDict.Find(id);
  return v != nullptr && *v;
}

// Fetched anew for each question instead of being kept, and may be null, which the callers check
// for.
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

// Both files are read before either is parsed. On failure the callback is not called and the
// registration stays, so the splash screen neither starts the next manager nor loads the main
// scene.
void CharacterDataManager::Init(std::function<void()> callBack) {
  // Far above any real catalogue.
  constexpr std::size_t kMaxBytes = 4u << 20;
  std::string texts[2];
  const std::string* names[2] = {&CharactersXML, &PlatformsXML};
  for (int i = 0; i < 2; ++i) {
    std::string error;
    if (engine::ReadRegularFile(Config::AssetDir() / *names[i], texts[i], kMaxBytes, error) !=
        engine::ReadOutcome::Read) {
      Fail(*names[i], error.empty() ? "the file is missing" : error);
      return;
    }
  }
  // LoadCatalogue has already called Fail when it returns false, so there is nothing left to
  // report.
  if (!LoadCatalogue(texts[0], texts[1])) return;
  if (callBack) callBack();
  // The splash screen loads the main scene once its registry is empty, so this has to happen as
  // well as the callback, which only lets the next Init run.
  UISplashScreen::UnRegisterSingleton(Object());
}

void CharacterDataManager::Fail(const std::string& file, const std::string& reason) {
  // Without the catalogue no save can be merged or built: the managers after
  // this one (the save data among them) must not run, so start-up stops here
  // and nothing is written.
  engine::Log::ErrorF("The game cannot start: catalogue {} cannot be used ({})", file, reason);
  Clear();  // so that nothing can build a save from half a catalogue
  GetWorld().Quit(1);
}

// The containers are emptied together because lookups go from one to another: an id left in a list
// but gone from its map would make at() throw in CheckForNewItemStatus.
void CharacterDataManager::Clear() {
  characterList_.clear();
  platformsList_.clear();
  characterIDS_.clear();
  platformIDS_.clear();
  charactersDataDict_.clear();
  platformsDataDict_.clear();
  inGameItemsDict_.clear();
  endlessReward_.clear();
}

// Can be called again, as the old contents are dropped first. Characters are read before platforms
// and share the set of taken ids, so a platform reusing a character's id is skipped and an id
// belongs to one kind only.
bool CharacterDataManager::LoadCatalogue(const std::string& characters_xml, const std::string& platforms_xml) {
  Clear();
  std::unordered_set<std::string> taken;
  for (const bool characters : {true, false}) {
    const InGameItem::ItemType kind = characters ? InGameItem::ItemType::Character : InGameItem::ItemType::Platform;
    const std::string& label = characters ? CharactersXML : PlatformsXML;
    CatalogueContents read;
    std::string error;
    if (!ReadCatalogue(characters ? characters_xml : platforms_xml, kind, label, taken, read, error)) {
      Fail(label, error);
      return false;
    }
    for (InGameItem& item : read.items) {
      taken.insert(item._ID);
      (characters ? characterIDS_ : platformIDS_).push_back(item._ID);
      (characters ? charactersDataDict_ : platformsDataDict_).emplace(item._ID, item);
      // The list takes the item by move and so comes last; the steps before it still need the id
      // and the data.
      inGameItemsDict_.emplace(item._ID, kind);
      (characters ? characterList_ : platformsList_).push_back(std::move(item));
    }
    if (characters) endlessReward_ = std::move(read.endlessReward);
  }
  return true;
}

// The pointer leads into the map and holds until the next Clear. An id that is unknown or belongs
// to a platform gives null.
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

bool CharacterDataManager::IsCharacterUnlocked(const std::string& id) const {
  return Unlocked(characterIDS_, id, SavedCharacters());
}
bool CharacterDataManager::IsPlatformUnlocked(const std::string& id) const {
  return Unlocked(platformIDS_, id, SavedPlatforms());
}

// The count comes from the item list but guards the id list; the two are filled in step, so an
// index means the same item in both. The -1 of a failed index search gives false.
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

// An id in neither catalogue is ignored, so it does not reach the save.
void CharacterDataManager::SetItemUnlocked(const std::string& id) {
  const auto it = inGameItemsDict_.find(id);
  if (it == inGameItemsDict_.end()) return;
  if (it->second == InGameItem::ItemType::Character) {
    GameDataManager::Instance().SetCharacterBought(id);
  } else {
    GameDataManager::Instance().SetPlatformBought(id);
  }
}

// Gives the first new character in catalogue order, or an empty string when there is none.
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

// The first character counts even without a save, so a loaded catalogue gives at least 1.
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

// Looks strictly after the given index and does not wrap round. With 0 and 3 unlocked out of five,
// index 0 gives 3 and index 3 gives -1; passing -1 starts the search at the first character.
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

// Gives the first challenge reward the save lists as locked. Unlike in Unlocked, an id the save
// does not list is passed over, so without a save the result is empty.
std::string CharacterDataManager::ReturnUnlockEndlessID() const {
  const SkinSelectionData* saved = SavedCharacters();
  for (const std::string& id : endlessReward_) {
    const bool* v = saved ? saved->UnlockDict.Find(id) : nullptr;
    if (v != nullptr && !*v) return id;
  }
  return "";
}

// Returns the ids that are within reach and not yet Checked. An item still marked New is therefore
// listed again on each call until its status becomes Checked.
std::vector<std::string> CharacterDataManager::CheckForNewItemStatus() {
  std::vector<std::string> listed;
  GameDataManager& data = GameDataManager::Instance();
  for (const std::string& id : GetAllItemIDS()) {
    const InGameItem& item = inGameItemsDict_.at(id) == InGameItem::ItemType::Character ? charactersDataDict_.at(id)
                                                                                        : platformsDataDict_.at(id);
    // Free items go straight to Checked, so they are not announced as new.
    if (item._Cost == 0) {
      data.SetGameItemStatus(id, NewItemStatus::Checked);
      continue;
    }
    const bool checked = data.GetGameItemStatus(id) == NewItemStatus::Checked;
    std::int64_t reached = 0;
    switch (item._CostType) {
      case InGameItem::CostType::Gems:
        reached = KESTOVirtualStorage::VirtualStorage::GetItemBalance(KESTOVirtualStorage::VirtualAssets::GEMS_ITEM_ID);
        // Enough gems only makes the item New, without unlocking it: at a price of 50 and a
        // balance of 60 it is listed but stays locked. The other price types unlock below as soon
        // as the value is reached.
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
      case InGameItem::CostType::Level: reached = data.GetPlayerLevel(); break;
      // Must skip the comparison below: with a price of -1, even a reached value of 0 would unlock
      // the reward. The continue moves the loop on to the next id.
      case InGameItem::CostType::challenge: continue;
    }
    // An item asking for 100 words is unlocked and listed at 120 collected; once Checked it is
    // left alone.
    if (reached >= item._Cost && !checked) {
      SetItemUnlocked(id);
      data.SetGameItemStatus(id, NewItemStatus::New);
      listed.push_back(id);
    }
  }
  // Raised once after the whole pass, even if nothing new was found, so listeners see the final
  // statuses.
  onItemStatusChecked().Raise();
  return listed;
}

}  // namespace game
