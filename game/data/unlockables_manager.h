#pragma once
// The scenes the player unlocks by reaching a level, read once at start-up
// from an XML asset, and the pop-up that announces them when a won level
// moves the player onto such a level.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/init_callback.h"
#include "game/core/singleton.h"

namespace game {

struct UnlockableDetails {
  std::string id;  // also the icon's name
  std::string displayName;
};

class UnlockablesManager final : public KESTO_OSTREL_Singleton<UnlockablesManager>, public IInitCallBack {
 public:
  // The two assets, relative to the assets folder; the second one is read
  // in the "VerticalityV2" cohort.
  std::string m_UnlockablesDataXML = "xml/Unlockables.xml";
  std::string m_VerticalityV2ABUnlockablesXML = "xml/UnlockablesVerticalityV2.xml";

  void Init(std::function<void()> callBack) override;
  // Reads an unlockables text (replacing what was read before); used by Init
  // and by tests. A bad entry is logged and skipped; a text that is no XML
  // is logged and leaves no unlockables: the game plays on without the
  // pop-up.
  void LoadUnlockables(std::string_view text, const std::string& label);

  // The unlockables listed for a level, in file order; empty when none.
  const std::vector<UnlockableDetails>& GetUnlockablesFor(int level) const;
  const std::map<int, std::vector<UnlockableDetails>>& Unlockables() const { return m_unlockablesDict; }

  // Opens "UI_UnlockablesMenu" with the list of the saved player level, when
  // that level has one.
  void CheckForUnlocks();

 private:
  std::map<int, std::vector<UnlockableDetails>> m_unlockablesDict;
};

}  // namespace game
