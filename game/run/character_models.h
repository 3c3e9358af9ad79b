#pragma once
// The character models, one template per character of the catalogue, built
// from primitives after the looks in config/characters.json. Each model
// carries an animator playing CharacterModel's controller.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace game {

// The pool tag and template path of a character model; its pool name is the
// character id.
inline constexpr const char* kCharacterPoolTag = "Character";
inline constexpr const char* kDefaultCharacterId = "StickmanDefault";
std::string CharacterTemplatePath(const std::string& id);

// Reads the looks (once per process; a malformed file stops start-up) and
// registers a template for each.
void RegisterCharacterTemplates(engine::World& world);
// The ids that have a look, in file order.
const std::vector<std::string>& CharacterLookIds();

// A character seen from the front, flattened: one shape per model piece, for
// the screens that show a picture of a skin. Positions and sizes are in model
// units (y up, the feet at 0); shapes come back to front.
struct PortraitShape {
  enum class Kind { Rect, Round, Ellipse };
  Kind kind = Kind::Rect;
  glm::vec2 centre{0.0f};
  glm::vec2 size{0.0f};
  float angle = 0.0f;  // degrees about the view axis
  glm::vec4 color{1.0f};
  bool suit = false;  // worn in the run's colour
};
// Empty for an id without a look.
std::vector<PortraitShape> CharacterPortrait(const std::string& id);

}  // namespace game
