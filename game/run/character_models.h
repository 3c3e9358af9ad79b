#pragma once
// The character models, one template per character of the catalogue, built
// from primitives after the looks in config/characters.json. Each model
// carries an animator playing CharacterModel's controller.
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

}  // namespace game
