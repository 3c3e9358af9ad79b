#pragma once
// The skin catalogue (characters and platforms), read once at start-up from
// two XML assets, and the unlock questions of the skin screens, answered on
// top of the unlock maps in the save file.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/data/in_game_item.h"

namespace game {

class CharacterDataManager final : public KESTO_OSTREL_Singleton<CharacterDataManager>, public IInitCallBack {
 public:
  // The two catalogue assets, relative to the assets folder.
  std::string CharactersXML = "xml/Characters.xml";
  std::string PlatformsXML = "xml/Platforms.xml";

  static engine::Event<>& onItemStatusChecked();

  void Init(std::function<void()> callBack) override;
  // Reads the two catalogue texts; used by Init and by tests. A bad entry is
  // logged and skipped. A text that is no catalogue (not XML, no item left)
  // stops start-up: logged naming the file, the world is asked to quit, and
  // false is returned.
  bool LoadCatalogue(const std::string& characters_xml, const std::string& platforms_xml);

  const InGameItem* GetCharacterData(const std::string& id) const;
  const InGameItem* GetPlatformData(const std::string& id) const;
  std::vector<InGameItem> GetAllCharactersData() const { return characterList_; }
  std::vector<InGameItem> GetAllPlatformsData() const { return platformsList_; }
  const std::vector<std::string>& CharacterIDs() const { return characterIDS_; }
  const std::vector<std::string>& PlatformIDs() const { return platformIDS_; }
  std::vector<std::string> GetAllItemIDS() const;
  const std::vector<std::string>& EndlessReward() const { return endlessReward_; }

  bool IsCharacterUnlocked(const std::string& id) const;
  bool IsPlatformUnlocked(const std::string& id) const;
  bool IsCharacterUnlocked(int index) const;
  bool IsPlatformUnlocked(int index) const;
  bool IsItemUnlocked(const std::string& id) const;
  void SetItemUnlocked(const std::string& id);

  std::string isNewCharacterAvailableToCheck() const;
  std::string isNewPlatformAvailableToCheck() const;
  int GetIndexForCharacter(const std::string& id) const;
  int GetIndexForPlatform(const std::string& id) const;
  std::string GetCharacterIdForIndex(int i) const;
  std::string GetPlatformIdForIndex(int i) const;
  int GetUnlockedCharactersCount() const;
  int GetUnlockedPlatformCount() const;
  int GetTotalCharactersCount() const { return static_cast<int>(characterList_.size()); }
  int GetTotalPlatformsCount() const { return static_cast<int>(platformsList_.size()); }
  int GetNextUnlockedCharacterIndex(int index) const;
  int GetNextUnlockedPlatformIndex(int index) const;
  std::string ReturnUnlockEndlessID() const;
  std::vector<std::string> CheckForNewItemStatus();

 private:
  void Fail(const std::string& file, const std::string& reason);
  void Clear();

  std::vector<InGameItem> characterList_;
  std::vector<InGameItem> platformsList_;
  std::vector<std::string> characterIDS_;
  std::vector<std::string> platformIDS_;
  std::unordered_map<std::string, InGameItem> charactersDataDict_;
  std::unordered_map<std::string, InGameItem> platformsDataDict_;
  std::unordered_map<std::string, InGameItem::ItemType> inGameItemsDict_;
  std::vector<std::string> endlessReward_;
};

}  // namespace game
