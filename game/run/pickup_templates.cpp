/*
 * Registers builders that assemble coins, diamonds, letters, power-up pickups and power-up effects
 * from primitive meshes. Meshes and most materials are made once during registration and captured
 * by the builders, while letters create a material for each copy. Every pickup builder follows one
 * pattern: tag the root, hang the visible parts below it, then put the trigger box and the game
 * component on the root. The small helpers at the top do the repeated work, and the kLooks table
 * drives both the power-up pickups and their effects.
 */
#include "game/run/pickup_templates.h"

#include <array>
#include <cctype>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "game/core/tags.h"
#include "game/run/alphabet_pickup.h"
#include "game/run/pickup.h"
#include "game/run/power_ups_manager.h"

namespace game {

namespace {

// Letters as 5 x 5 cubes: 25 cells a letter, top row first, A to Z.
constexpr const char* kLetters[26] = {
    ".###.#...#######...##...#", "####.#...#####.#...#####.", ".#####....#....#.....####", "####.#...##...##...#####.",
    "######....####.#....#####", "######....####.#....#....", ".#####....#.####...#.###.", "#...##...#######...##...#",
    "#####..#....#....#..#####", "..###...#....#.#..#.##...", "#...##..#.###..#..#.#...#", "#....#....#....#....#####",
    "#...###.###.#.##...##...#", "#...###..##.#.##..###...#", ".###.#...##...##...#.###.", "####.#...#####.#....#....",
    ".###.#...##.#.##..#..##.#", "####.#...#####.#..#.#...#", ".#####.....###.....#####.", "#####..#....#....#....#..",
    "#...##...##...##...#.###.", "#...##...#.#.#..#.#...#..", "#...##...##.#.##.#.#.#.#.", "#...#.#.#...#...#.#.#...#",
    "#...#.#.#...#....#....#..", "#####...#...#...#...#####",
};

// Fetches the library's material for a path, creating it if needed. The colour is a fallback: a
// material that already exists under that path keeps its own, but an alpha below 1 in the request
// switches blending on in either case.
std::shared_ptr<engine::Material> Shared(const char* path, const glm::vec4& colour,
                                         engine::ShaderKind kind = engine::ShaderKind::Lit) {
  // Must be asked before GetOrCreate, after which the path would exist in any case.
  const bool authored = engine::MaterialLibrary::Has(path);
  auto m = engine::MaterialLibrary::GetOrCreate(path, kind);
  if (!authored) m->SetColor(colour);
  if (colour.a < 1.0f) m->SetBlend(engine::BlendMode::Transparent);
  return m;
}

// Creates a child with a local pose and a renderer. The child is returned so that a caller can
// scale it or hang further parts on it, as the coin does with its face.
engine::SceneObject& Part(engine::SceneObject& parent, const char* name, const std::shared_ptr<engine::Mesh>& mesh,
                          const std::shared_ptr<engine::Material>& mat, const glm::vec3& at,
                          const glm::vec3& euler = glm::vec3(0.0f)) {
  auto& o = parent.GetWorld().CreateObject(name, &parent.GetTransform());
  o.GetTransform().SetLocalPosition(at);
  o.GetTransform().SetLocalEulerAngles(euler);
  o.AddComponent<engine::MeshRenderer>(mesh, mat);
  return o;
}

// The box goes on the root, beside the component that handles the contact, and not on a visual
// child that may be turned or scaled.
void Trigger(engine::SceneObject& root, const glm::vec3& size, const glm::vec3& centre) {
  auto* box = root.AddComponent<engine::BoxCollider>(size);
  box->SetCenter(centre);
  box->SetTrigger(true);
}

// At 24 sparks a second living at most 0.9 s, about 22 are alive at once, well under the limit of
// 40. The negative gravity lets them drift upward, and local space makes them travel with the
// object they hang on.
engine::ParticleSettings Sparkle(const glm::vec4& colour, float radius) {
  engine::ParticleSettings s;
  s.duration = 1.0f;
  s.looping = true;
  s.play_on_enable = true;
  s.max_particles = 40;
  s.rate_over_time = 24.0f;
  s.start_lifetime = {0.5f, 0.9f};
  s.start_speed = {0.5f, 1.5f};
  s.start_size = {0.15f, 0.3f};
  s.start_color = colour;
  s.gravity_modifier = -0.1f;
  s.shape = engine::ParticleShape::Sphere;
  s.shape_radius = radius;
  s.world_space = false;
  return s;
}

// The name is used three times: for the pickup template, for the material path and, through
// PowerUpEffectName, for the effect template.
struct PowerUpLook {
  const char* name;
  PowerUpType type;
  glm::vec4 colour;
};
// Each row yields one pickup and one effect. A new kind needs a row here and a case in BuildSign,
// or its bubble stays empty.
constexpr PowerUpLook kLooks[] = {
    {"PowerUpMagnet", PowerUpType::Magnet, {0.93f, 0.16f, 0.2f, 1.0f}},
    {"PowerUpX2", PowerUpType::X2, {1.0f, 0.62f, 0.05f, 1.0f}},
    {"PowerUpSizeUp", PowerUpType::SizeUp, {0.2f, 0.85f, 0.25f, 1.0f}},
    {"PowerUpShield", PowerUpType::Shield, {0.15f, 0.55f, 1.0f, 1.0f}},
};

// The sign inside the bubble, one shape per kind, about 1.4 high.
void BuildSign(engine::SceneObject& icon, PowerUpType type, const std::shared_ptr<engine::Material>& mat,
               const std::shared_ptr<engine::Material>& light) {
  // The bars share one depth of 0.3, so a sign is drawn by width and height alone.
  const auto bar = [](float x, float y) { return engine::Mesh::MakeBox({x, y, 0.3f}); };
  switch (type) {
    case PowerUpType::Magnet: {
      // A horseshoe: two legs, the bend, and silver poles.
      Part(icon, "LegL", bar(0.32f, 0.9f), mat, {-0.45f, 0.15f, 0.0f});
      Part(icon, "LegR", bar(0.32f, 0.9f), mat, {0.45f, 0.15f, 0.0f});
      // The width of 1.22 reaches exactly to the outer sides of the legs: 0.45 + 0.32 / 2 = 0.61
      // to either side.
      Part(icon, "Bend", bar(1.22f, 0.32f), mat, {0.0f, -0.45f, 0.0f});
      // The poles are 0.02 wider than the legs and start at 0.58, just below the leg tops at 0.6,
      // so they cover the ends like caps.
      Part(icon, "PoleL", bar(0.34f, 0.28f), light, {-0.45f, 0.72f, 0.0f});
      Part(icon, "PoleR", bar(0.34f, 0.28f), light, {0.45f, 0.72f, 0.0f});
      break;
    }
    case PowerUpType::X2: {
      // A cross and a smaller "2" of bars beside it.
      Part(icon, "X1", bar(0.26f, 1.1f), mat, {-0.3f, 0.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
      Part(icon, "X2", bar(0.26f, 1.1f), mat, {-0.3f, 0.0f, 0.0f}, {0.0f, 0.0f, -40.0f});
      Part(icon, "TwoTop", bar(0.45f, 0.14f), light, {0.5f, 0.38f, 0.0f});
      // The right bar joins the upper two strokes and the left bar the lower two; swapping them
      // would show a 5.
      Part(icon, "TwoRight", bar(0.14f, 0.3f), light, {0.66f, 0.22f, 0.0f});
      Part(icon, "TwoMid", bar(0.45f, 0.14f), light, {0.5f, 0.05f, 0.0f});
      Part(icon, "TwoLeft", bar(0.14f, 0.3f), light, {0.34f, -0.12f, 0.0f});
      Part(icon, "TwoBottom", bar(0.45f, 0.14f), light, {0.5f, -0.3f, 0.0f});
      break;
    }
    case PowerUpType::SizeUp: {
      // An arrow pointing up.
      Part(icon, "Shaft", bar(0.36f, 0.8f), mat, {0.0f, -0.25f, 0.0f});
      // Each head bar leans toward the middle, so the two meet at the top near y = 0.57 and form
      // the arrow's tip.
      Part(icon, "HeadL", bar(0.3f, 0.75f), mat, {-0.22f, 0.3f, 0.0f}, {0.0f, 0.0f, -45.0f});
      Part(icon, "HeadR", bar(0.3f, 0.75f), mat, {0.22f, 0.3f, 0.0f}, {0.0f, 0.0f, 45.0f});
      break;
    }
    case PowerUpType::Shield: {
      // A shield: a broad plate, its point below, a light cross.
      Part(icon, "Plate", bar(1.0f, 0.8f), mat, {0.0f, 0.15f, 0.0f});
      // A square turned on its corner. Its half diagonal, about 0.51, matches the plate's half
      // width of 0.5, and its centre lies on the plate's lower edge (0.15 - 0.4 = -0.25), so the
      // lower half continues the plate down to a point.
      Part(icon, "Point", bar(0.72f, 0.72f), mat, {0.0f, -0.25f, 0.0f}, {0.0f, 0.0f, 45.0f});
      // The cross is 0.34 deep against the plate's 0.3, so it stands out 0.02 on both faces and
      // does not lie flush with them.
      Part(icon, "CrossV", engine::Mesh::MakeBox({0.16f, 0.9f, 0.34f}), light, {0.0f, 0.05f, 0.0f});
      Part(icon, "CrossH", engine::Mesh::MakeBox({0.7f, 0.16f, 0.34f}), light, {0.0f, 0.25f, 0.0f});
      break;
    }
  }
}

}  // namespace

// Both 'b' and 'B' give "B_Letter". The cast to unsigned char is required because toupper is
// undefined for negative character values.
std::string LetterPickupName(char c) {
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c)))) + "_Letter";
}

// "PowerUpMagnet" becomes "FX_PowerUpMagnet". Registration builds the template name through this
// function as well, so a lookup should use it and not spell the prefix out.
std::string PowerUpEffectName(const std::string& pickupName) { return "FX_" + pickupName; }

// The builders capture by value because the locals here end with this function, while the
// registered builders need the tags, meshes and materials whenever a copy is made.
void RegisterPickupTemplates(engine::World& world) {
  const std::string pickupTag = Tags::GetTagFor(Tags::GameTags::Pickup);

  // Coins: upright gold discs facing the runner, a darker rim inside.
  auto coinMat = Shared("Materials/Pickups/Coin", {1.0f, 0.78f, 0.1f, 1.0f});
  auto coinInner = Shared("Materials/Pickups/CoinInner", {0.9f, 0.55f, 0.05f, 1.0f});
  auto coinMesh = engine::Mesh::MakeCylinder(0.6f, 0.16f, 24);
  // Thicker than the coin (0.2 against 0.16), so the inner disc shows 0.02 proud on both sides.
  auto coinFace = engine::Mesh::MakeCylinder(0.38f, 0.2f, 24);
  world.RegisterTemplate(std::string("Prefabs/Pickups/") + Pickup::kCoinName, [=](engine::SceneObject& root) {
    root.SetTag(pickupTag);
    // The quarter turn about x stands the disc upright. The face is a child of this part and
    // inherits the turn.
    auto& visual = Part(root, "Visual", coinMesh, coinMat, glm::vec3(0.0f), {90.0f, 0.0f, 0.0f});
    Part(visual, "Face", coinFace, coinInner, glm::vec3(0.0f));
    // Much larger than the coin's radius of 0.6, so passing close is enough to collect it.
    Trigger(root, {2.0f, 3.0f, 2.0f}, glm::vec3(0.0f));
    // With the visual set apart from the root, Pickup can shift it sideways while the root carries
    // the bob and the pull.
    root.AddComponent<Pickup>()->pickupObj = &visual;
  });

  // Diamonds: a cyan eight-faced gem, taller than wide.
  auto gemMat = Shared("Materials/Pickups/Diamond", {0.25f, 0.95f, 1.0f, 1.0f});
  // Four segments round and two rings give the eight flat faces.
  auto gemMesh = engine::Mesh::MakeSphere(0.55f, 4, 2);
  world.RegisterTemplate(std::string("Prefabs/Pickups/") + Pickup::kDiamondName, [=](engine::SceneObject& root) {
    root.SetTag(pickupTag);
    auto& visual = Part(root, "Visual", gemMesh, gemMat, glm::vec3(0.0f), {0.0f, 45.0f, 0.0f});
    visual.GetTransform().SetLocalScale({1.0f, 1.5f, 1.0f});
    Trigger(root, {2.0f, 3.0f, 2.0f}, glm::vec3(0.0f));
    root.AddComponent<Pickup>()->pickupObj = &visual;
  });

  // Letters: 5 x 5 cubes standing on the road, each copy with its own
  // material (the fade when it is taken is the copy's own).
  const std::string letterTag = Tags::GetTagFor(Tags::GameTags::Alphabet);
  auto cube = engine::Mesh::MakeBox(glm::vec3(0.34f));
  for (int k = 0; k < 26; ++k) {
    const char letter = static_cast<char>('A' + k);
    const std::string cells = kLetters[k];
    world.RegisterTemplate("Prefabs/Letters/" + LetterPickupName(letter), [=](engine::SceneObject& root) {
      root.SetTag(letterTag);
      auto mat = std::make_shared<engine::Material>("LetterPickup", engine::ShaderKind::Lit);
      mat->SetColor({0.72f, 0.2f, 0.95f, 1.0f});
      // Blending is on from the start although the colour is opaque, so lowering the alpha is
      // enough to fade the letter.
      mat->SetBlend(engine::BlendMode::Transparent);
      auto& glyph = root.GetWorld().CreateObject("Glyph", &root.GetTransform());
      // The second test stops the loop early should a letter's string hold fewer than 25 cells.
      for (int c = 0; c < 25 && c < static_cast<int>(cells.size()); ++c) {
        if (cells[static_cast<std::size_t>(c)] != '#') continue;
        // Cell 7 is column 2 of row 1, so x = 0 and y = 3 * 0.36 + 0.6 = 1.68. The step of 0.36
        // leaves a gap of 0.02 between cubes 0.34 wide, and the bottom row is centred at 0.6.
        const float x = (static_cast<float>(c % 5) - 2.0f) * 0.36f;
        const float y = (4.0f - static_cast<float>(c / 5)) * 0.36f + 0.6f;
        Part(glyph, "Cell", cube, mat, {x, y, 0.0f});
      }
      auto& sparkle = root.GetWorld().CreateObject("FX", &root.GetTransform());
      sparkle.GetTransform().SetLocalPosition({0.0f, 1.3f, 0.0f});
      sparkle.AddComponent<engine::ParticleEffect>(Sparkle({1.0f, 0.9f, 1.0f, 0.9f}, 1.0f));
      Trigger(root, {2.2f, 3.0f, 1.5f}, {0.0f, 1.5f, 0.0f});
      auto* a = root.AddComponent<AlphabetPickup>();
      // The cells were built with this same material, which gives the component one handle on the
      // whole glyph.
      a->mat = mat;
    });
  }

  // Power-up pickups: the kind's sign in a clear bubble above the road,
  // and the effect the kind shows on the character.
  auto bubbleMat = Shared("Materials/Pickups/PowerUpBubble", {1.0f, 1.0f, 1.0f, 0.28f});
  auto bubble = engine::Mesh::MakeSphere(1.1f, 24, 16);
  auto light = Shared("Materials/Pickups/PowerUpLight", {0.95f, 0.95f, 0.95f, 1.0f});
  auto shieldShell = engine::Mesh::MakeSphere(1.4f, 24, 16);
  for (const PowerUpLook& look : kLooks) {
    auto mat = Shared((std::string("Materials/Pickups/") + look.name).c_str(), look.colour);
    const PowerUpType type = look.type;
    world.RegisterTemplate(std::string("Prefabs/PowerUps/") + look.name, [=](engine::SceneObject& root) {
      root.SetTag(pickupTag);
      auto& icon = root.GetWorld().CreateObject("Icon", &root.GetTransform());
      icon.GetTransform().SetLocalPosition({0.0f, 1.6f, 0.0f});
      BuildSign(icon, type, mat, light);
      Part(root, "Bubble", bubble, bubbleMat, {0.0f, 1.6f, 0.0f});
      // The box is 3.2 high and centred at 1.6, so it reaches from the road at 0 to above the
      // bubble's top at 2.7.
      Trigger(root, {2.6f, 3.2f, 2.6f}, {0.0f, 1.6f, 0.0f});
      root.AddComponent<PowerUp>();
    });
    const glm::vec4 c = look.colour;
    // The kind's colour at alpha 0.3, which makes Shared turn blending on.
    auto shellMat = Shared((std::string("Materials/Pickups/") + look.name + "Shell").c_str(), {c.r, c.g, c.b, 0.3f});
    world.RegisterTemplate("Prefabs/FX/" + PowerUpEffectName(look.name), [=](engine::SceneObject& root) {
      // The runner asks for its effects under this same tag and the effect's name, so both must
      // agree with what is registered here.
      root.SetTag(PowerUpsManager::kEffectTag);
      auto& sparkle = root.GetWorld().CreateObject("Sparkle", &root.GetTransform());
      sparkle.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
      sparkle.AddComponent<engine::ParticleEffect>(Sparkle({c.r, c.g, c.b, 0.9f}, 0.9f));
      // The shield wears its bubble round the character.
      if (type == PowerUpType::Shield) Part(root, "Shell", shieldShell, shellMat, {0.0f, 1.0f, 0.0f});
      root.AddComponent<PowerUpFX>()->m_type = type;
    });
  }
}

}  // namespace game
