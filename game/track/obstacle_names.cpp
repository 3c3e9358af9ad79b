/*
 * Turns obstacle XML into names grouped by level plus one flat list, both in document order. Bad
 * levels and unknown names are logged and skipped so the rest still loads; only text that cannot
 * be parsed or has no root fails the read.
 */
#include "game/track/obstacle_names.h"

#include <pugixml.hpp>

#include <charconv>

#include "engine/core/log.h"

namespace game {
namespace {

// The whole text must be digits: "12" gives 12, while "", "12a" and " 12" fail, as does a number
// too big for int. "-3" parses but is refused by the last test.
bool ParseLevel(std::string_view s, int& out) {
  const auto* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, out);
  return !s.empty() && r.ec == std::errc() && r.ptr == end && out >= 0;
}

}  // namespace

bool ReadObstacleNames(std::string_view xml, const std::string& cohort,
                       const std::function<bool(const std::string&)>& known, ObstacleNames& out, std::string& error) {
  out = {};
  pugi::xml_document doc;
  const pugi::xml_parse_result r =
      doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration);
  if (!r) {
    error = r.description();
    return false;
  }
  const pugi::xml_node levels = doc.document_element();
  if (!levels) {
    error = "no root element";
    return false;
  }
  for (const pugi::xml_node& level : levels.children()) {
    if (level.type() != pugi::node_element) continue;
    const std::string_view id_text = level.attribute("id").value();
    int id = 0;
    if (!ParseLevel(id_text, id)) {
      engine::Log::ErrorF("Obstacle data: level id \"{}\" is not a whole number from 0 up; the level is skipped",
                          id_text);
      continue;
    }
    for (const pugi::xml_node& o : level.children()) {
      if (o.type() != pugi::node_element) continue;
      const std::string c = o.attribute("cohort").as_string();
      // Tested before `known`, so names meant for other cohorts are dropped without an error in
      // the log.
      if (!c.empty() && c != cohort) continue;
      const std::string name = o.attribute("name").as_string();
      if (name.empty() || (known && !known(name))) {
        engine::Log::ErrorF("Obstacle data: level {} names the obstacle \"{}\", which the track does not have; skipped",
                            id, name);
        continue;
      }
      // The entry is made only here, so a level with no accepted obstacle is absent from the map.
      // Levels repeating an id share one list, and repeated names are kept.
      out.byLevel[id].push_back(name);
      out.all.push_back(name);
    }
  }
  return true;
}

}  // namespace game
