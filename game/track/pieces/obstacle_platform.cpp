#include "game/track/pieces/piece_parts.h"

#include <fmt/format.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/kesto_utilities.h"
#include "game/core/tags.h"
#include "game/run/obstacle.h"
#include "game/track/kesto_transform_manipulator.h"

namespace game::track_pieces {
namespace {

// ------------------------------------------------------------ Obstacles
struct ObstacleShape {
  std::string name;
  std::string tag;
  // Measured from the pivot at (x[0], y[0], z) before the turn by `yaw`.
  std::array<float, 2> x{};
  std::array<float, 2> y{};
  float z = 0.0f;
  float depth = 0.8f;
  float yaw = 0.0f;
  bool onTriggerClose = false;
  float triggerLead = 10.0f;
  bool fadeWhenClose = true;
  bool hideForFever = true;
  bool posts = false;
  // Settings of a moving obstacle (KESTO_TransformManipulator); null when it
  // stands still.
  nlohmann::json motion;
  float roadWidth = 12.0f;
  // Shared by every copy of the piece; see-through so the camera can fade it.
  std::shared_ptr<engine::Material> material;

  glm::quat Turn() const { return glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)); }
  // The box's footprint on the road: min and max of (x, z).
  std::pair<glm::vec2, glm::vec2> Footprint() const {
    glm::vec2 lo(1e30f), hi(-1e30f);
    const glm::quat q = Turn();
    for (const float cx : {0.0f, x[1] - x[0]})
      for (const float cz : {-depth * 0.5f, depth * 0.5f}) {
        const glm::vec3 p = q * glm::vec3(cx, 0.0f, cz);
        const glm::vec2 at(x[0] + p.x, z + p.z);
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
      }
    return {lo, hi};
  }
};

const std::string& ObstacleTag() { return Tags::GetTagFor(Tags::GameTags::Obstacle); }
const std::string& StackObstacleTag() { return Tags::GetTagFor(Tags::GameTags::StackObstacle); }

ObstacleShape ReadObstacle(const nlohmann::json& j, const std::string& w, const PieceShape& piece) {
  ObstacleShape o;
  o.tag = Config::Get<std::string>(j, kFile, "tag", w);
  if (o.tag != ObstacleTag() && o.tag != StackObstacleTag())
    throw ConfigError(kFile, w + ".tag", "must be \"Obstacle\" or \"StackObstacle\"");
  const bool stack = o.tag == StackObstacleTag();
  o.name = Config::GetOr<std::string>(j, kFile, "name", o.tag, w);
  o.x = ReadSpan(j, "x", w);
  o.y = ReadSpan(j, "y", w);
  if (o.y[0] < 0.0f) throw ConfigError(kFile, w + ".y", "must not reach below the road");
  // A stack obstacle the runner cannot pass under would stop its body
  // without ending the run; an obstacle above its head could never be hit.
  if (stack && o.y[0] <= kRunnerHeight)
    throw ConfigError(kFile, w + ".y", "must leave the runner (1.8 high) room to pass under");
  if (!stack && o.y[0] >= kRunnerHeight) throw ConfigError(kFile, w + ".y", "must reach down to the runner (1.8 high)");
  o.z = Config::Get<float>(j, kFile, "z", w);
  if (o.z < 0.0f || o.z > piece.length) throw ConfigError(kFile, w + ".z", "must lie on the platform");
  o.depth = Config::GetOr<float>(j, kFile, "depth", 0.8f, w);
  if (o.depth <= 0.0f) throw ConfigError(kFile, w + ".depth", "must be positive");
  o.yaw = Config::GetOr<float>(j, kFile, "yaw", 0.0f, w);
  if (o.yaw < -90.0f || o.yaw > 90.0f) throw ConfigError(kFile, w + ".yaw", "must be -90 to 90 degrees");
  o.onTriggerClose = Config::GetOr<bool>(j, kFile, "onTriggerClose", false, w);
  o.triggerLead = Config::GetOr<float>(j, kFile, "triggerLead", 10.0f, w);
  if (o.triggerLead <= 0.0f) throw ConfigError(kFile, w + ".triggerLead", "must be positive");
  o.fadeWhenClose = Config::GetOr<bool>(j, kFile, "fadeWhenClose", true, w);
  o.hideForFever = Config::GetOr<bool>(j, kFile, "hideForFever", true, w);
  o.posts = Config::GetOr<bool>(j, kFile, "posts", false, w);
  o.roadWidth = piece.width;
  if (j.contains("motion")) {
    o.motion = j.at("motion");
    // Read once here, so a bad setting stops start-up with its name.
    KESTO_TransformManipulator probe;
    probe.Configure(o.motion, kFile, w + ".motion");
    if (probe.TriggerKind() && o.onTriggerClose)
      throw ConfigError(kFile, w + ".motion", "a prop the runner sets off cannot also fold");
  }
  o.material = std::make_shared<engine::Material>(o.tag);
  o.material->SetColor(
      KESTO_Utilities::hexToColor(Config::GetOr<std::string>(j, kFile, "color", stack ? "#F29B30" : "#E5493A", w)));
  o.material->SetBlend(engine::BlendMode::Transparent);
  return o;
}

// Every solid obstacle must leave the runner a way past within the reach of
// its path: at the obstacle's stretch of road, the obstacles standing there
// (each widened by the runner's radius) may not cover the whole reach.
void CheckWayPast(const std::vector<ObstacleShape>& obstacles, float pathWidth, const std::string& where) {
  const float reach = SidewaysReach(pathWidth);
  const float r = kRunnerRadius;
  for (std::size_t i = 0; i < obstacles.size(); ++i) {
    if (obstacles[i].tag != ObstacleTag()) continue;
    const auto [lo, hi] = obstacles[i].Footprint();
    std::vector<std::pair<float, float>> closed;
    for (const ObstacleShape& other : obstacles) {
      if (other.tag != ObstacleTag()) continue;
      const auto [olo, ohi] = other.Footprint();
      if (olo.y - r < hi.y + r && ohi.y + r > lo.y - r) closed.emplace_back(olo.x - r, ohi.x + r);
    }
    std::sort(closed.begin(), closed.end());
    float free_from = -reach;
    bool open = false;
    for (const auto& [a, b] : closed) {
      if (a - free_from >= kLeastOpening) open = true;
      free_from = std::max(free_from, b);
    }
    if (reach - free_from >= kLeastOpening) open = true;
    if (!open)
      throw ConfigError(
          kFile, where + "[" + std::to_string(i) + "]",
          "leaves the runner no way past within its reach of " + fmt::format("{:g}", reach) + " either side");
  }
}

std::vector<ObstacleShape> ReadObstacles(const nlohmann::json& piece, const std::string& where,
                                         const PieceShape& shape) {
  const std::string w = where + ".obstacles";
  const auto list = Config::Get<nlohmann::json>(piece, kFile, "obstacles", where);
  if (!list.is_array() || list.empty()) throw ConfigError(kFile, w, "must list at least one obstacle");
  std::vector<ObstacleShape> out;
  for (std::size_t i = 0; i < list.size(); ++i)
    out.push_back(ReadObstacle(list[i], w + "[" + std::to_string(i) + "]", shape));
  CheckWayPast(out, shape.width, w);
  return out;
}

// The runner entering this much room ahead of a folding obstacle folds it.
constexpr float kCloseTriggerSideRoom = 1.0f;
constexpr float kCloseTriggerLeastHeight = 4.0f;

void BuildObstacle(engine::SceneObject& root, const ObstacleShape& o,
                   const std::shared_ptr<engine::Material>& postMaterial) {
  engine::World& world = root.GetWorld();
  const glm::vec3 size(o.x[1] - o.x[0], o.y[1] - o.y[0], o.depth);
  engine::SceneObject& obj = world.CreateObject(o.name, &root.GetTransform());
  obj.SetTag(o.tag);
  obj.GetTransform().SetLocalPosition({o.x[0], o.y[0], o.z});
  obj.GetTransform().SetLocalRotation(o.Turn());
  // The solid box first: the obstacle takes its object's own collider.
  auto* box = obj.AddComponent<engine::BoxCollider>(size);
  box->SetCenter({size.x * 0.5f, size.y * 0.5f, 0.0f});
  obj.AddComponent<engine::MeshRenderer>(OffsetBox(size, {size.x * 0.5f, size.y * 0.5f, 0.0f}), o.material);
  if (o.onTriggerClose) {
    // From the road up, a little wider than the obstacle, just ahead of it.
    engine::SceneObject& t = world.CreateObject("CloseTrigger", &obj.GetTransform());
    const float height = std::max(o.y[1], kCloseTriggerLeastHeight);
    auto* trigger =
        t.AddComponent<engine::BoxCollider>(glm::vec3(size.x + 2.0f * kCloseTriggerSideRoom, height, o.triggerLead));
    trigger->SetTrigger(true);
    trigger->SetCenter({size.x * 0.5f, height * 0.5f - o.y[0], -(o.depth + o.triggerLead) * 0.5f});
  }
  auto* obstacle = obj.AddComponent<Obstacle>();
  obstacle->OnTriggerClose = o.onTriggerClose;
  obstacle->fadeWhenClose = o.fadeWhenClose;
  obstacle->hideForFever = o.hideForFever;
  if (o.tag == StackObstacleTag()) obj.AddComponent<HeightObstacle>();
  if (!o.motion.is_null()) {
    auto* motion = obj.AddComponent<KESTO_TransformManipulator>();
    motion->Configure(o.motion, kFile, o.name);
    if (motion->TriggerKind()) {
      // The runner sets it off from "triggerLead" ahead of it, in whichever
      // lane it comes: the whole road's width.
      const float height = std::max(o.y[1], kCloseTriggerLeastHeight);
      auto* trigger = obj.AddComponent<engine::BoxCollider>(glm::vec3(o.roadWidth, height, o.triggerLead));
      trigger->SetTrigger(true);
      trigger->SetCenter({-o.x[0], height * 0.5f - o.y[0], -(o.depth + o.triggerLead) * 0.5f});
    }
  }
  if (o.posts) {
    // Uprights under both ends of an overhead bar: scenery, never in the
    // runner's way (the bar reaches past the road).
    const glm::vec3 postSize(0.4f, o.y[0], 0.4f);
    for (const float along : {0.0f, size.x}) {
      engine::SceneObject& post = world.CreateObject(o.name + "Post", &root.GetTransform());
      const glm::vec3 at = o.Turn() * glm::vec3(along, 0.0f, 0.0f);
      post.GetTransform().SetLocalPosition({o.x[0] + at.x, 0.0f, o.z + at.z});
      post.AddComponent<engine::MeshRenderer>(StandingBox(postSize), postMaterial);
    }
  }
}

}  // namespace

PieceKind ObstaclePlatformKind(int /*resolution*/) {
  // Obstacle platforms: a segment with obstacles standing on it.
  auto postMaterial = std::make_shared<engine::Material>("Obstacle post");
  postMaterial->SetColor({0.92f, 0.92f, 0.92f, 1.0f});
  return {"obstaclePlatforms", [postMaterial](const nlohmann::json& value, const std::string& where) {
            PieceRecipe p;
            p.shape = ReadShape(value, where);
            const std::vector<ObstacleShape> obstacles = ReadObstacles(value, where, p.shape);
            p.lanes = ReadLanes(value, where);
            p.extra = [=](engine::SceneObject& root, const auto&) {
              for (const ObstacleShape& o : obstacles) BuildObstacle(root, o, postMaterial);
            };
            return p;
          }};
}

}  // namespace game::track_pieces
