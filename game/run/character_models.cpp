/*
 * Reads the character looks from the config, checks them, and turns each into a model template
 * and, on request, a flat front picture. RegisterCharacterTemplates gives the world one builder
 * per look; BuildModel then fills a root object with a CharacterModel, an animator and the joints
 * that the animation turns. CharacterPortrait lays out the same look with its own copy of the
 * joint offsets, so a joint moved in one must be moved in the other. Everything reads through
 * Looks(), which loads the list on first use and keeps it for the life of the process.
 */
#include "game/run/character_models.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <map>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "game/core/config.h"
#include "game/core/kesto_utilities.h"
#include "game/run/character_model.h"

namespace game {
namespace {

constexpr const char* kFile = "characters";

// One extra primitive hung on a model. `on` is Head, Torso or Root, and `at` is measured from that
// joint, not from the feet.
struct Part {
  std::string on;
  engine::PrimitiveType shape = engine::PrimitiveType::Box;
  glm::vec3 at{0.0f}, euler{0.0f}, size{1.0f};
  glm::vec4 color{1.0f};
};

// One character as the config describes it. The sizes here are the defaults when the file leaves
// them out; id, skin and the two shapes must be given.
struct Look {
  std::string id;
  glm::vec4 skin{1.0f};
  engine::PrimitiveType torso = engine::PrimitiveType::Capsule;
  glm::vec3 torsoSize{0.6f, 0.45f, 0.5f};
  engine::PrimitiveType head = engine::PrimitiveType::Sphere;
  glm::vec3 headSize{0.5f};
  bool roleFx = false;
  glm::vec4 roleFxColor{1.0f};
  std::vector<Part> parts;
};

// Matches the name exactly, including case. `where` makes the error point at the entry, as in
// "looks[2].torso".
engine::PrimitiveType Shape(const nlohmann::json& j, const std::string& field, const std::string& where) {
  const auto name = Config::Get<std::string>(j, kFile, field, where);
  static const std::map<std::string, engine::PrimitiveType> shapes = {{"Box", engine::PrimitiveType::Box},
                                                                      {"Sphere", engine::PrimitiveType::Sphere},
                                                                      {"Capsule", engine::PrimitiveType::Capsule},
                                                                      {"Cylinder", engine::PrimitiveType::Cylinder}};
  auto it = shapes.find(name);
  if (it == shapes.end()) throw ConfigError(kFile, where + "." + field, "must be Box, Sphere, Capsule or Cylinder");
  return it->second;
}

// A missing field gives the fallback, but a field that is present must hold exactly three numbers;
// a list of two is an error, not padded. Callers pass the struct's own value as the fallback, so
// the defaults live in Part and Look alone.
glm::vec3 Vec3(const nlohmann::json& j, const std::string& field, const std::string& where, glm::vec3 fallback) {
  if (!j.contains(field)) return fallback;
  const auto v = Config::Get<std::vector<float>>(j, kFile, field, where);
  if (v.size() != 3) throw ConfigError(kFile, where + "." + field, "must hold three numbers");
  return {v[0], v[1], v[2]};
}

glm::vec4 Colour(const nlohmann::json& j, const std::string& field, const std::string& where) {
  return KESTO_Utilities::hexToColor(Config::Get<std::string>(j, kFile, field, where));
}

std::vector<Look> ReadLooks() {
  const nlohmann::json j = Config::Load(kFile);
  const auto list = Config::Get<nlohmann::json>(j, kFile, "looks");
  if (!list.is_array() || list.empty()) throw ConfigError(kFile, "looks", "must be a list of looks");
  std::vector<Look> looks;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = "looks[" + std::to_string(i) + "]";
    const auto& l = list[i];
    Look look;
    look.id = Config::Get<std::string>(l, kFile, "id", where);
    look.skin = Colour(l, "skin", where);
    look.torso = Shape(l, "torso", where);
    look.torsoSize = Vec3(l, "torsoSize", where, look.torsoSize);
    look.head = Shape(l, "head", where);
    look.headSize = Vec3(l, "headSize", where, look.headSize);
    // The key's presence is the switch; its value is the effect's colour.
    if (l.contains("roleFx")) {
      look.roleFx = true;
      look.roleFxColor = Colour(l, "roleFx", where);
    }
    const auto parts = Config::GetOr<nlohmann::json>(l, kFile, "parts", nlohmann::json::array(), where);
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const std::string pw = where + ".parts[" + std::to_string(k) + "]";
      Part p;
      p.on = Config::Get<std::string>(parts[k], kFile, "on", pw);
      if (p.on != "Head" && p.on != "Torso" && p.on != "Root") throw ConfigError(kFile, pw + ".on", "must be Head, Torso or Root");
      p.shape = Shape(parts[k], "shape", pw);
      p.at = Vec3(parts[k], "at", pw, p.at);
      p.euler = Vec3(parts[k], "euler", pw, p.euler);
      p.size = Vec3(parts[k], "size", pw, p.size);
      p.color = Colour(parts[k], "color", pw);
      look.parts.push_back(p);
    }
    // Ids become template paths, so each must be unique. The check runs before the push, or the
    // look would be compared with itself.
    for (const Look& other : looks)
      if (other.id == look.id) throw ConfigError(kFile, where + ".id", "repeats \"" + look.id + "\"");
    looks.push_back(std::move(look));
  }
  return looks;
}

const std::vector<Look>& Looks() {
  // If ReadLooks throws, the static stays unset and the next call reads the file again.
  static const std::vector<Look> looks = ReadLooks();
  return looks;
}

// One shared material per colour, so models of a colour draw together.
std::shared_ptr<engine::Material> ColourMaterial(const glm::vec4& c) {
  // Colours are rounded to whole steps of 255 to form the name: 1.0, 0.85, 0.2 gives "255_217_51".
  // Colours that round alike therefore share one material.
  const glm::ivec4 b = glm::ivec4(glm::round(c * 255.0f));
  const std::string path = "Materials/Characters/" + std::to_string(b.r) + "_" + std::to_string(b.g) + "_" +
                           std::to_string(b.b);
  // Asked before GetOrCreate, because afterwards the path exists either way; the colour is set
  // just when the material is new.
  const bool known = engine::MaterialLibrary::Has(path);
  auto m = engine::MaterialLibrary::GetOrCreate(path, engine::ShaderKind::Lit);
  if (!known) m->SetColor(c);
  return m;
}

// Half the height of a unit primitive scaled by size.
float HalfHeight(engine::PrimitiveType shape, const glm::vec3& size) {
  // Unit capsules and cylinders are two units tall, boxes and spheres one. A size.y of 0.45 gives
  // a half height of 0.45 for a capsule but 0.225 for a box.
  const bool tall = shape == engine::PrimitiveType::Capsule || shape == engine::PrimitiveType::Cylinder;
  return tall ? size.y : size.y * 0.5f;
}

// Makes an unscaled child at a position local to its parent; the child serves as a pivot that
// limbs can turn about.
engine::SceneObject& Joint(engine::SceneObject& parent, const char* name, const glm::vec3& at) {
  auto& o = parent.GetWorld().CreateObject(name, &parent.GetTransform());
  o.GetTransform().SetLocalPosition(at);
  return o;
}

// The size goes on the piece's own object and not on the joint, so other children of that joint
// are not stretched with it.
engine::MeshRenderer* Piece(engine::SceneObject& parent, const std::string& name, engine::PrimitiveType shape,
                            const glm::vec3& at, const glm::vec3& size, const glm::vec4& color,
                            const glm::vec3& euler = glm::vec3(0.0f)) {
  auto& o = Joint(parent, name.c_str(), at);
  o.GetTransform().SetLocalScale(size);
  o.GetTransform().SetLocalEulerAngles(euler);
  return o.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(shape), ColourMaterial(color));
}

engine::ParticleSettings Sparkles(const glm::vec4& color, bool looping) {
  engine::ParticleSettings s;
  // The looping kind gives off 8 particles a second that live 0.9 seconds at most, well under its
  // cap of 24. The single burst uses its whole cap of 40 at once, and its 1.2 seconds outlast the
  // longest particle. CharacterModel waits for this duration before hiding the big combo effect.
  s.duration = looping ? 1.0f : 1.2f;
  s.looping = looping;
  s.max_particles = looping ? 24 : 40;
  if (looping)
    s.rate_over_time = 8.0f;
  else
    s.bursts = {{0.0f, 40}};
  s.start_lifetime = {0.5f, 0.9f};
  s.start_speed = {0.5f, 2.0f};
  s.start_size = {0.08f, 0.18f};
  s.start_color = color;
  s.shape = engine::ParticleShape::Sphere;
  s.shape_radius = 0.5f;
  return s;
}

// Builds the joint tree: head and shoulders hang from the torso and follow its lean, while the
// hips hang from the root so the legs stay put. The pieces stored in colourRenderers are the ones
// repainted in the run's colour.
void BuildModel(engine::SceneObject& root, const Look& look) {
  root.SetTag(kCharacterPoolTag);
  const glm::vec4 suit(0.9f, 0.9f, 0.9f, 1.0f);  // replaced by the run's colour when worn
  auto* model = root.AddComponent<CharacterModel>();
  model->anim = root.AddComponent<engine::Animator>(CharacterModel::SharedController());

  auto& torso = Joint(root, "Torso", {0.0f, 0.7f, 0.0f});
  const float torsoHalf = HalfHeight(look.torso, look.torsoSize);
  // The 0.05 lets the torso reach just below its joint and overlap the legs. With the default
  // capsule, half is 0.45, the middle 0.40 and the top 0.85 above the joint.
  const float torsoMid = torsoHalf - 0.05f;
  model->colourRenderers.emplace_back(
      Piece(torso, "Suit", look.torso, {0.0f, torsoMid, 0.0f}, look.torsoSize, suit));
  const float torsoTop = torsoMid + torsoHalf;
  const float headHalf = HalfHeight(look.head, look.headSize);
  // The factor 0.9 sinks the head slightly into the torso. With the defaults headHalf is 0.25, so
  // the head sits 0.85 + 0.225 = 1.075 above the torso joint, or 1.775 above the feet.
  auto& head = Joint(torso, "Head", {0.0f, torsoTop + headHalf * 0.9f, 0.04f});
  Piece(head, "Face", look.head, glm::vec3(0.0f), look.headSize, look.skin);
  const float shoulderX = look.torsoSize.x * 0.5f + 0.07f;
  for (const float side : {-1.0f, 1.0f}) {
    // The arm's centre lies 0.28 below the shoulder and its half height is 0.3, so the joint is
    // near its upper end and a turn swings the whole arm.
    auto& shoulder = Joint(torso, side < 0 ? "ShoulderL" : "ShoulderR", {side * shoulderX, torsoTop - 0.14f, 0.0f});
    Piece(shoulder, side < 0 ? "ArmL" : "ArmR", engine::PrimitiveType::Capsule, {0.0f, -0.28f, 0.0f},
          {0.16f, 0.3f, 0.16f}, look.skin);
    (side < 0 ? model->shoulderL : model->shoulderR) = &shoulder;
    // The leg hangs 0.36 below the hip with a half height of 0.36, so it spans from 0.72 down to
    // exactly 0, the ground.
    auto& hip = Joint(root, side < 0 ? "HipL" : "HipR", {side * 0.15f, 0.72f, 0.0f});
    model->colourRenderers.emplace_back(Piece(hip, side < 0 ? "LegL" : "LegR", engine::PrimitiveType::Capsule,
                                              {0.0f, -0.36f, 0.0f}, {0.22f, 0.36f, 0.22f}, suit));
    (side < 0 ? model->hipL : model->hipR) = &hip;
  }
  model->torso = &torso;
  model->head = &head;

  int n = 0;
  for (const Part& p : look.parts) {
    // The last case is "Root"; ReadLooks has already refused other words.
    engine::SceneObject& on = p.on == "Head" ? head : p.on == "Torso" ? torso : root;
    Piece(on, "Part" + std::to_string(n++), p.shape, p.at, p.size, p.color, p.euler);
  }

  if (look.roleFx) {
    // CharacterVisual finds this object by the name "roleFx" and takes its first child as the
    // inner effect, so keep the name and the child order.
    auto& fx = Joint(root, "roleFx", {0.0f, 1.2f, 0.0f});
    fx.AddComponent<engine::ParticleEffect>(Sparkles(look.roleFxColor, true));
    auto& inner = Joint(fx, "roleFxInner", glm::vec3(0.0f));
    inner.AddComponent<engine::ParticleEffect>(Sparkles(look.roleFxColor, true));
  }
  auto& combo = Joint(root, "BigComboFX", {0.0f, 1.0f, 0.0f});
  model->m_BigComboFX = combo.AddComponent<engine::ParticleEffect>(Sparkles({1.0f, 0.85f, 0.2f, 1.0f}, false));
  // Hidden until CharacterModel shows it for a perfect score.
  combo.SetActive(false);
}

}  // namespace

namespace {

// The outline of a unit primitive scaled by size, seen from the front.
PortraitShape Flat(engine::PrimitiveType shape, const glm::vec3& at, const glm::vec3& size, const glm::vec4& color,
                   float angle = 0.0f) {
  PortraitShape s;
  s.centre = {at.x, at.y};
  s.angle = angle;
  s.color = color;
  switch (shape) {
    case engine::PrimitiveType::Sphere:
      s.kind = PortraitShape::Kind::Ellipse;
      s.size = {size.x, size.y};
      break;
    case engine::PrimitiveType::Capsule:
      s.kind = PortraitShape::Kind::Round;
      // Doubled for the same reason as in HalfHeight: the unit shape is two units tall.
      s.size = {size.x, size.y * 2.0f};
      break;
    case engine::PrimitiveType::Cylinder:
      s.kind = PortraitShape::Kind::Rect;
      s.size = {size.x, size.y * 2.0f};
      break;
    // Boxes come here.
    default:
      s.kind = PortraitShape::Kind::Rect;
      s.size = {size.x, size.y};
      break;
  }
  return s;
}

}  // namespace

std::vector<PortraitShape> CharacterPortrait(const std::string& id) {
  const auto& looks = Looks();
  const auto it = std::find_if(looks.begin(), looks.end(), [&](const Look& l) { return l.id == id; });
  if (it == looks.end()) return {};
  const Look& look = *it;
  // The same joints as BuildModel, so the picture matches the model.
  const glm::vec4 suit(0.9f, 0.9f, 0.9f, 1.0f);
  // A shape with its sort key; a larger depth is nearer the viewer and drawn later.
  struct Placed {
    PortraitShape shape;
    float depth;
  };
  std::vector<Placed> placed;
  auto add = [&](PortraitShape s, float depth, bool isSuit = false) {
    s.suit = isSuit;
    placed.push_back({s, depth});
  };
  const glm::vec3 torso{0.0f, 0.7f, 0.0f};
  const float torsoHalf = HalfHeight(look.torso, look.torsoSize);
  const float torsoMid = torsoHalf - 0.05f;
  const float torsoTop = torsoMid + torsoHalf;
  const float headHalf = HalfHeight(look.head, look.headSize);
  // The joints are unturned at rest, so their offsets simply add up to a position in model space.
  const glm::vec3 head = torso + glm::vec3(0.0f, torsoTop + headHalf * 0.9f, 0.04f);
  const float shoulderX = look.torsoSize.x * 0.5f + 0.07f;
  for (const float side : {-1.0f, 1.0f}) {
    // The slightly negative depth puts legs and arms behind the torso, which sits at 0.
    add(Flat(engine::PrimitiveType::Capsule, {side * 0.15f, 0.72f - 0.36f, 0.0f}, {0.22f, 0.36f, 0.22f}, suit), -0.01f,
        true);
    add(Flat(engine::PrimitiveType::Capsule, torso + glm::vec3(side * shoulderX, torsoTop - 0.14f - 0.28f, 0.0f),
             {0.16f, 0.3f, 0.16f}, look.skin),
        -0.01f);
  }
  add(Flat(look.torso, torso + glm::vec3(0.0f, torsoMid, 0.0f), look.torsoSize, suit), 0.0f, true);
  add(Flat(look.head, head, look.headSize, look.skin), head.z);
  for (const Part& p : look.parts) {
    const glm::vec3 base = p.on == "Head" ? head : p.on == "Torso" ? torso : glm::vec3(0.0f);
    const glm::vec3 at = base + p.at;
    // A part tilted far about a side axis shows its edge, not its face.
    glm::vec3 size = p.size;
    // Swapping height and depth approximates the tilt: a box of 0.4 by 0.1 by 0.3 turned 90
    // degrees about x is drawn 0.4 wide and 0.3 high. Exactly 60 degrees does not swap.
    if (std::abs(p.euler.x) > 60.0f) std::swap(size.y, size.z);
    // Sorted by the part's front face. A part on the head at z 0.2 and 0.1 deep gets 0.04 + 0.2 +
    // 0.05 = 0.29 and covers the face at 0.04.
    add(Flat(p.shape, at, size, p.color, p.euler.z), at.z + size.z * 0.5f);
  }
  // Stable, so shapes of equal depth, such as the four limbs, keep the order in which they were
  // added.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.depth < b.depth; });
  std::vector<PortraitShape> out;
  out.reserve(placed.size());
  for (const Placed& p : placed) out.push_back(p.shape);
  return out;
}

std::string CharacterTemplatePath(const std::string& id) { return "Prefabs/Characters/" + id; }

const std::vector<std::string>& CharacterLookIds() {
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> out;
    for (const Look& l : Looks()) out.push_back(l.id);
    return out;
  }();
  return ids;
}

void RegisterCharacterTemplates(engine::World& world) {
  CharacterModel::RegisterAnimationEvents();
  // Each builder captures its own copy of the look.
  for (const Look& look : Looks())
    world.RegisterTemplate(CharacterTemplatePath(look.id), [look](engine::SceneObject& root) { BuildModel(root, look); });
}

}  // namespace game
