/*
 * Parses the host's push XML into item lists and hands the items out in rotation. init fills
 * pushList and, from it, one PushDistribute per key, whose indexes move between a ready and a
 * taken list. A caller takes an index with GetEnablePushIndex, looks the item up with GetPushData
 * and returns the index with PushToEnablePushData; an index kept back stays out of the rotation.
 * Reports and click actions go on to the platform interface or to the core and pay managers.
 */
#include "game/services/ostrel_xyx_manager.h"

#include <pugixml.hpp>

#include <algorithm>

#include "engine/core/random.h"
#include "game/services/ostrel_managers.h"

namespace game::Ostrel {

bool ParsePushData(const std::string& text, std::map<std::string, std::vector<XYXItem>>& lists, std::string& error) {
  lists.clear();
  if (text.empty()) return true;
  pugi::xml_document doc;
  // No document type processing: the text comes from outside the game.
  const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
  if (!r) {
    error = std::string("not XML (") + r.description() + " at byte " + std::to_string(r.offset) + ")";
    return false;
  }
  const pugi::xml_node root = doc.child("root");
  if (!root || !root.child(XyxManager::kAdList)) return true;
  const pugi::xml_node extra = root.child("extraparam");
  if (!root.child(XyxManager::kVideoList)) return error = "\"videolist\" is missing", false;
  if (!extra) return error = "\"extraparam\" is missing", false;
  if (!extra.child("adShow")) return error = "\"extraparam\" has no \"adShow\"", false;
  if (!extra.child("adClick")) return error = "\"extraparam\" has no \"adClick\"", false;
  const std::string show = extra.child("adShow").text().as_string();
  const std::string click = extra.child("adClick").text().as_string();
  // Filled apart and moved into lists only at the end, so a failure halfway leaves lists empty
  // rather than partly filled.
  std::map<std::string, std::vector<XYXItem>> out;
  for (const char* key : {XyxManager::kAdList, XyxManager::kVideoList}) {
    auto& list = out[key];
    int n = 0;
    for (pugi::xml_node item = root.child(key).first_child(); item; item = item.next_sibling()) {
      // Nodes that are not elements are skipped and do not count in n, which numbers from 0: the
      // second adlist element without "open" is reported as item 1.
      if (item.type() != pugi::node_element) continue;
      XYXItem x;
      for (auto [name, field] :
           {std::pair{"icon", &x.icon}, std::pair{"image", &x.image}, std::pair{"linkUrl", &x.linkUrl},
            std::pair{"open", &x.open}, std::pair{"param", &x.param}}) {
        const pugi::xml_attribute a = item.attribute(name);
        // One missing attribute rejects the whole text, while an attribute that is present but
        // empty passes.
        if (!a) return error = std::string(key) + " item " + std::to_string(n) + " has no \"" + name + "\"", false;
        *field = a.value();
      }
      x.adShowUrl = show;
      x.adClickUrl = click;
      list.push_back(std::move(x));
      ++n;
    }
  }
  lists = std::move(out);
  return true;
}

void XyxManager::init() {
  // The base makes sure mInterface exists; without it, Interface() below would call this init
  // again.
  MonoSingleton::init();
  if (loaded_) return;
  // Set before the text is read, so a list that failed to parse is not asked for again when init
  // runs once more.
  loaded_ = true;
  pushDistributeDt.clear();
  const std::string text = Interface().NativeGetConfigString();
  engine::Log::Info(" configStr : " + text);
  std::string error;
  if (!ParsePushData(text, pushList, error)) {
    engine::Log::WarningF("The cross-promotion list is not valid ({}); no cross-promotion", error);
    pushList.clear();
    return;
  }
  for (const auto& [key, items] : pushList) {
    PushDistribute d;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) d.enablePushList.push_back(i);
    d.enCount = static_cast<int>(items.size());
    d.xyxItems = items;
    pushDistributeDt[key] = std::move(d);
  }
}

bool XyxManager::IsHavePushItemByKey(const std::string& key) const {
  auto it = pushList.find(key);
  return it != pushList.end() && !it->second.empty();
}

int XyxManager::GetEnablePushIndex(const std::string& key) {
  auto it = pushDistributeDt.find(key);
  // Checked before the countdown, so a call that finds nothing ready does not use up a step of the
  // first round.
  if (it == pushDistributeDt.end() || it->second.enablePushList.empty()) return -1;
  PushDistribute& d = it->second;
  // With 3 items, each given back before the next call, enCount goes from 3 to 0 while 0, 1 and 2
  // are handed out. The fourth call brings it to -1, where it stays, and draws from the first two
  // places of [0, 1, 2], so 2 does not come twice running.
  if (d.enCount >= 0) --d.enCount;
  std::size_t pos = 0;
  // The first round goes in order; later ones at random among the ready
  // indexes but the one given back last (it sits at the end).
  if (d.enCount < 0) {
    const int count = static_cast<int>(d.enablePushList.size());
    pos = count > 1 ? static_cast<std::size_t>(engine::Random::Range(0, count - 1)) : 0;
  }
  const int index = d.enablePushList[pos];
  engine::Log::Info("GetEnablePushIndex index: " + std::to_string(index));
  d.enablePushList.erase(d.enablePushList.begin() + static_cast<std::ptrdiff_t>(pos));
  d.unEnablePushList.push_back(index);
  return index;
}

const XYXItem* XyxManager::GetPushData(int index, const std::string& key) const {
  auto it = pushDistributeDt.find(key);
  if (it == pushDistributeDt.end() || index < 0 || index >= static_cast<int>(it->second.xyxItems.size()))
    return nullptr;
  // Points into the stored list and holds only while that list is unchanged; PushItem copies the
  // item for this reason.
  return &it->second.xyxItems[static_cast<std::size_t>(index)];
}

void XyxManager::PushToEnablePushData(int index, const std::string& key) {
  auto it = pushDistributeDt.find(key);
  if (it == pushDistributeDt.end()) return;
  PushDistribute& d = it->second;
  auto taken = std::find(d.unEnablePushList.begin(), d.unEnablePushList.end(), index);
  // Only an index that was taken comes back, so none is ever ready twice.
  if (taken == d.unEnablePushList.end()) {
    engine::Log::WarningF("Cross-promotion index {} of {} was not taken; not given back", index, key);
    return;
  }
  d.unEnablePushList.erase(taken);
  // Joining at the end keeps the first round in order and lets the random draw leave this index
  // out.
  d.enablePushList.push_back(index);
}

void XyxManager::handleClick(const XYXItem& item) {
  // Reported before the action is chosen, so an item with an unknown open value still counts its
  // click.
  Exposure(item.adClickUrl, item.icon);
  if (item.open == "url") {
    if (CoreManager* core = CoreManager::Instance()) core->OpenInnerUrl(item.linkUrl);
  } else if (item.open == "miniProgram") {
    OpenMiniProgram(item.linkUrl, item.param);
  } else if (item.open == "market") {
    if (PayManager* pay = PayManager::Instance()) pay->OpenMarket(item.linkUrl);
  } else if (item.open == "download") {
    DownloadApp(item.linkUrl);
  }
  // "image" and anything else: the click report only.
}

void XyxManager::Exposure(const std::string& url, const std::string& id) { Interface().Exposure(url, id); }
// handleClick passes the item's linkUrl as userName and its param as path.
void XyxManager::OpenMiniProgram(const std::string& userName, const std::string& path) {
  Interface().OpenMiniProgram(userName, path);
}
void XyxManager::DownloadApp(const std::string& url) { Interface().DownloadApp(url); }

}  // namespace game::Ostrel
