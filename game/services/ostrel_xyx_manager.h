#pragma once
// The cross-promotion service of the bridge: the host's push lists ("adlist"
// of icons, "videolist" of short videos) and the rotation through them.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/services/ostrel_bases.h"
#include "game/services/ostrel_mono_singleton.h"

namespace game::Ostrel {

struct XYXItem {
  std::string icon;
  std::string image;  // picture or video link
  std::string linkUrl;
  std::string open;  // click action
  std::string param;
  std::string adShowUrl;   // exposure report link
  std::string adClickUrl;  // click report link
};

struct PushDistribute {
  std::vector<int> enablePushList;    // ready to show, in order
  std::vector<int> unEnablePushList;  // taken
  int enCount = 0;
  std::vector<XYXItem> xyxItems;
};

// Reads the host's push XML. Empty text, or one without "root" or "adlist",
// is no data (true, lists empty); any other missing part, or text that is
// not XML, is a failure (false, the reason in error).
bool ParsePushData(const std::string& text, std::map<std::string, std::vector<XYXItem>>& lists, std::string& error);

class XyxManager final : public Extend::MonoSingleton<XyxManager, XyxBase> {
 public:
  std::map<std::string, std::vector<XYXItem>> pushList;
  std::map<std::string, PushDistribute> pushDistributeDt;

  static constexpr const char* kAdList = "adlist";
  static constexpr const char* kVideoList = "videolist";

  bool IsHavePushItemByKey(const std::string& key) const;
  bool IsHaveIconPushItem() const { return IsHavePushItemByKey(kAdList); }
  bool IsHaveHotPushItem() const { return IsHavePushItemByKey(kVideoList); }

  // The next index to show, -1 for none.
  int GetEnablePushIndex(const std::string& key);
  // Null for an index or key it does not have.
  const XYXItem* GetPushData(int index, const std::string& key) const;
  // Gives back an index taken with GetEnablePushIndex; anything else (-1,
  // an index not taken, an unknown key) is refused.
  void PushToEnablePushData(int index, const std::string& key);

  void handleClick(const XYXItem& item);
  void Exposure(const std::string& url, const std::string& id);
  void OpenMiniProgram(const std::string& userName, const std::string& path);
  void DownloadApp(const std::string& url);

  // Loads the push data once, on the first use.
  void init() override;

 private:
  bool loaded_ = false;
};

}  // namespace game::Ostrel
