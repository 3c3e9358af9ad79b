/*
 * Turns the XML text of one catalogue into items and the ids of challenge rewards, without
 * touching files or the save. ReadCatalogue walks the children of the root element in file order
 * and lets ParseInt judge each price. A bad entry costs only itself, while a text that yields no
 * item fails as a whole.
 */
#include "game/data/catalogue_reader.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdint>

#include "engine/core/log.h"

namespace game {
namespace {

// The number must fill the whole string: "12" passes, while "12 ", "+12", "1.5", an empty string
// and a value beyond 32 bits are refused.
bool ParseInt(std::string_view s, std::int32_t& out) {
  const auto* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, out);
  return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

}  // namespace

bool ReadCatalogue(std::string_view text, InGameItem::ItemType kind, const std::string& label,
                   const std::unordered_set<std::string>& taken, CatalogueContents& out, std::string& error) {
  out = {};
  pugi::xml_document doc;
  if (const auto r = doc.load_buffer(text.data(), text.size()); !r) {
    error = std::string("not XML: ") + r.description();
    return false;
  }
  // Only characters can be challenge rewards; in a platform catalogue a Challenge element is
  // ignored like any unknown one.
  const bool characters = kind == InGameItem::ItemType::Character;
  std::unordered_set<std::string> seen;
  for (const pugi::xml_node& node : doc.document_element().children()) {
    if (node.type() != pugi::node_element) continue;
    const char* id = node.attribute("id").value();
    if (*id == '\0') {
      engine::Log::ErrorF("Catalogue {}: an item without an id is skipped", label);
      continue;
    }
    if (taken.count(id) != 0 || seen.count(id) != 0) {
      engine::Log::ErrorF("Catalogue {}: the id {} is used twice; the later one is skipped", label, id);
      continue;
    }
    InGameItem item(id, 0, kind);
    bool challenge = false;
    bool usable = true;
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      const std::string name = child.name();
      if (characters && name == "Challenge") {
        // A price of -1 keeps the item from counting as free, which is what 0 means to
        // CheckForNewItemStatus.
        item._Cost = -1;
        item._CostType = InGameItem::CostType::challenge;
        challenge = true;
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
      // A price that does not read must not make the item free.
      std::int32_t cost = 0;
      const std::string_view value = child.text().as_string();
      if (!ParseInt(value, cost) || cost < 0) {
        engine::Log::ErrorF("Catalogue {}: {} of {} is \"{}\", not a whole number of at least 0; the item is skipped",
                            label, name, item._ID, value);
        usable = false;
        break;
      }
      // With several price elements the last one read sets both price and type.
      item._Cost = cost;
      item._CostType = type;
    }
    if (!usable) continue;
    // Noted only once the item is accepted, so an entry dropped for its price does not block a
    // later one with the same id.
    seen.insert(item._ID);
    if (challenge) out.endlessReward.push_back(item._ID);
    out.items.push_back(std::move(item));
  }
  if (out.items.empty()) {
    error = "it lists no item";
    return false;
  }
  return true;
}

}  // namespace game
