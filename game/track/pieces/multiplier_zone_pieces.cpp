// The finish zone's templates: the chunk, the multiplier tile, the end
// area, the breakable wall, the boss level's end piece and the zone's root.
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/text_mesh.h"
#include "game/core/tags.h"
#include "game/track/chunk.h"
#include "game/track/multiplier_wall.h"
#include "game/track/pieces/piece_parts.h"

namespace game::track_pieces {
namespace {

// Floors hang this far below y 0 in both mesh and collider, so changing it moves the underside and
// leaves the surface where blocks land in place.
constexpr float kFloorDepth = 0.3f;
constexpr float kTileWallHeight = 1.2f;
constexpr float kTextFontSize = 48.0f;
constexpr float kTextCharacterSize = 0.4f;
constexpr float kEndTriggerHeight = 12.0f;
constexpr float kWallHeight = 6.0f;
constexpr float kWallThickness = 1.0f;
// Four across and three up make 12 pieces, each with its own rigid body, so raising either count
// adds physics work for every wall.
constexpr int kWallPiecesAcross = 4;
constexpr int kWallPiecesUp = 3;
// Pieces of a broken wall fly by this push per point of the breaking hit.
constexpr float kWallPieceForce = 0.6f;

// `count` is both the size of the single burst and the particle limit, so no particle of the burst
// is cut off. Particles keep their colour but fade to nothing through the alpha factor of 0. The
// cone opens along local z, which is why the objects carrying it are pitched by -90 degrees to
// throw upwards.
engine::ParticleSettings Burst(const glm::vec4& colour, int count) {
  engine::ParticleSettings s;
  s.duration = 1.0f;
  s.max_particles = count;
  s.start_lifetime = {0.5f, 0.9f};
  s.start_speed = {4.0f, 8.0f};
  s.start_size = {0.2f, 0.4f};
  s.start_color = colour;
  s.end_color_factor = {1.0f, 1.0f, 1.0f, 0.0f};
  s.gravity_modifier = 0.6f;
  s.bursts = {{0.0f, count}};
  s.shape = engine::ParticleShape::Cone;
  s.shape_radius = 1.0f;
  s.shape_angle = 35.0f;
  return s;
}

// A floor spanning local z 0..1 (scaled to its length), its top at y 0.
engine::SceneObject& Floor(engine::SceneObject& root, const char* name, float width,
                           const std::shared_ptr<engine::Mesh>& mesh, bool collider) {
  // Only the width is set here; the length stays 1 until the caller changes the z scale.
  engine::SceneObject& f = root.GetWorld().CreateObject(name, &root.GetTransform());
  f.GetTransform().SetLocalScale({width, 1.0f, 1.0f});
  f.AddComponent<engine::MeshRenderer>(mesh, std::make_shared<engine::Material>(name));
  if (collider) {
    // Sized in the floor's local units, so the scale stretches it together with the mesh. With a z
    // scale of 10 it covers z 0 to 10, starting at the root rather than being centred on it.
    auto* c = f.AddComponent<engine::BoxCollider>(glm::vec3(1.0f, kFloorDepth, 1.0f));
    c->SetCenter({0.0f, -kFloorDepth * 0.5f, 0.5f});
  }
  return f;
}

}  // namespace

// Copies the settings it needs out of the zone data now, and the builders capture those copies.
// Later changes to the data therefore do not reach templates already registered. The floor, wall
// and cube meshes are shared by all instances, which get their sizes through object scales.
void RegisterMultiplierZoneTemplates(engine::World& world) {
  const MultiplierZoneData& data = MultiplierZoneData::Get();
  const float width = data.look.tileWidth;
  const bool palette = data.look.paletteColors;
  const std::string misc = Tags::GetTagFor(Tags::GameTags::Misc);
  const std::string envTag = Tags::GetTagFor(Tags::GameTags::EnvBlock);
  auto floor_mesh = OffsetBox({1.0f, kFloorDepth, 1.0f}, {0.0f, -kFloorDepth * 0.5f, 0.5f});
  auto wall_mesh = OffsetBox({1.0f, kTileWallHeight, 1.0f}, {0.0f, kTileWallHeight * 0.5f, 0.5f});
  auto cube = engine::Mesh::MakeBox(glm::vec3(1.0f));

  // Where the zone is laid: the chunks sit below it, end to end.
  world.RegisterTemplate("Prefabs/Platforms/ScoreMultZone", [=](engine::SceneObject& root) { root.SetTag(envTag); });

  world.RegisterTemplate("Prefabs/Misc/ScoreMultChunk", [=](engine::SceneObject& root) {
    root.SetTag(misc);
    root.AddComponent<Chunk>()->paletteColors = palette;
  });

  world.RegisterTemplate("Prefabs/Misc/ScoreMultiplierPlatform", [=](engine::SceneObject& root) {
    root.SetTag(misc);
    engine::World& w = root.GetWorld();
    // Drawn only: the solid collider belongs to Base below, so the tile can handle what is seen
    // and what is landed on separately.
    engine::SceneObject& floor = Floor(root, "MainMR", width, floor_mesh, false);
    // The solid part a block lands on; it bursts at the first landing.
    engine::SceneObject& base = w.CreateObject("Base", &root.GetTransform());
    base.GetTransform().SetLocalScale({width, 1.0f, 1.0f});
    base.AddComponent<engine::BoxCollider>(glm::vec3(1.0f, kFloorDepth, 1.0f))
        ->SetCenter({0.0f, -kFloorDepth * 0.5f, 0.5f});
    auto* baseScript = base.AddComponent<ScoreMultiplierBase>();
    engine::SceneObject& colFx = w.CreateObject("ColFX", &base.GetTransform());
    colFx.GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    baseScript->colFX = colFx.AddComponent<engine::ParticleEffect>(Burst({1.0f, 1.0f, 1.0f, 0.9f}, 16));
    // A low see-through wall along the tile, gone once the tile is lit.
    engine::SceneObject& wall = w.CreateObject("WallMR", &root.GetTransform());
    wall.GetTransform().SetLocalScale({width, 1.0f, 1.0f});
    // Made inside the builder so that each tile has its own material, and a change to one tile's
    // wall does not show on the others.
    auto wall_material = std::make_shared<engine::Material>("Tile wall", engine::ShaderKind::Unlit);
    wall_material->SetBlend(engine::BlendMode::Transparent);
    auto* wallMR = wall.AddComponent<engine::MeshRenderer>(wall_mesh, wall_material);
    engine::SceneObject& text = w.CreateObject("MultText", &root.GetTransform());
    auto* tm = text.AddComponent<engine::TextMesh>();
    tm->SetFontSize(kTextFontSize);
    tm->SetCharacterSize(kTextCharacterSize);
    tm->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    engine::SceneObject& fx = w.CreateObject("FX", &root.GetTransform());
    fx.GetTransform().SetLocalPosition({0.0f, 0.2f, 0.0f});
    fx.GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    auto* effect = fx.AddComponent<engine::ParticleEffect>(Burst({1.0f, 1.0f, 1.0f, 1.0f}, 40));
    // Sits on the unscaled root, so it starts as a plain unit cube and does not take on the tile's
    // width. The tile keeps a pointer to it in Trigger.
    auto* trigger = root.AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
    trigger->SetTrigger(true);
    auto* tile = root.AddComponent<ScoreMultiplierPlatform>();
    tile->MainMR = floor.GetComponent<engine::MeshRenderer>();
    tile->WallMR = wallMR;
    tile->MultText = tm;
    tile->FX = effect;
    tile->BaseObj = &base;
    tile->BaseScript = baseScript;
    tile->Trigger = trigger;
    // Records the floor's scale as built, {width, 1, 1}, before anything in play can change it.
    tile->defPlatformScale = floor.GetTransform().LocalScale();
  });

  const float endLength = data.look.endAreaLength;
  world.RegisterTemplate("Prefabs/Misc/ScoreMultiplierEnd", [=](engine::SceneObject& root) {
    root.SetTag(misc);
    engine::SceneObject& area = Floor(root, "Area", width, floor_mesh, true);
    // Replaces the unit length left by Floor, and the solid collider stretches with it to cover
    // the whole end area.
    area.GetTransform().SetLocalScale({width, 1.0f, endLength});
    area.GetComponent<engine::MeshRenderer>()->MaterialInstance().SetColor({1.0f, 0.84f, 0.3f, 1.0f});
    // The root is not scaled, so this box takes real sizes. Its centre is raised by half the
    // height and moved forward by half the length, so it stands on the floor and covers the same
    // stretch of z as the area.
    auto* trigger = root.AddComponent<engine::BoxCollider>(glm::vec3(width, kEndTriggerHeight, endLength));
    trigger->SetTrigger(true);
    trigger->SetCenter({0.0f, kEndTriggerHeight * 0.5f, endLength * 0.5f});
    engine::SceneObject& fx = root.GetWorld().CreateObject("ImpactFX", &root.GetTransform());
    fx.GetTransform().SetLocalPosition({0.0f, 0.2f, endLength * 0.5f});
    fx.GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    auto* end = root.AddComponent<ScoreMultiplierEnd>();
    end->m_AreaTransform = &area;
    end->impactFX = fx.AddComponent<engine::ParticleEffect>(Burst({1.0f, 0.9f, 0.4f, 1.0f}, 30));
  });

  // Has the same solid floor as the ordinary end, but no trigger or impact effect of its own.
  world.RegisterTemplate("Prefabs/Misc/BossMultiplierEnd", [=](engine::SceneObject& root) {
    root.SetTag(misc);
    engine::SceneObject& area = Floor(root, "Area", width, floor_mesh, true);
    area.GetTransform().SetLocalScale({width, 1.0f, endLength});
    root.AddComponent<BossMultiplierEnd>()->m_AreaTransform = &area;
  });

  world.RegisterTemplate("Prefabs/Misc/MultiplierWall", [=](engine::SceneObject& root) {
    root.SetTag(misc);
    engine::World& w = root.GetWorld();
    // The wall's body: kinematic, so the blocks' hits come to the wall.
    auto* body = root.AddComponent<engine::RigidBody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    // The road under the wall, a body of its own so landings are no hits.
    engine::SceneObject& floor = w.CreateObject("Floor", &root.GetTransform());
    // Twice as long as the wall is thick: the floor covers z 0 to 2 while the wall stands on z 0
    // to 1.
    floor.GetTransform().SetLocalScale({width, 1.0f, 2.0f});
    floor.AddComponent<engine::MeshRenderer>(floor_mesh, std::make_shared<engine::Material>("Wall floor"));
    floor.AddComponent<engine::BoxCollider>(glm::vec3(1.0f, kFloorDepth, 1.0f))
        ->SetCenter({0.0f, -kFloorDepth * 0.5f, 0.5f});
    auto* floorBody = floor.AddComponent<engine::RigidBody>();
    floorBody->SetKinematic(true);
    floorBody->SetUseGravity(false);
    const glm::vec3 size{width, kWallHeight, kWallThickness};
    // Puts the wall's foot at y 0 and its near face at z 0, the root's origin.
    const glm::vec3 centre{0.0f, kWallHeight * 0.5f, kWallThickness * 0.5f};
    engine::SceneObject& visual = w.CreateObject("Visual", &root.GetTransform());
    visual.GetTransform().SetLocalPosition(centre);
    visual.AddComponent<engine::MeshRenderer>(cube, std::make_shared<engine::Material>("Wall"));
    visual.GetTransform().SetLocalScale(size);
    // Has no rigid body on its own object, so it counts as part of the root's body and hits on it
    // reach the wall script there.
    visual.AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
    visual.AddComponent<MultiplierWallVisual>();
    engine::SceneObject& broken = w.CreateObject("Broken", &root.GetTransform());
    // The pieces tile the intact wall exactly. With a width of 8 each is 2 by 2 by 1, with centres
    // at x -3, -1, 1 and 3 and at y 1, 3 and 5.
    const glm::vec3 piece{size.x / kWallPiecesAcross, size.y / kWallPiecesUp, size.z};
    for (int y = 0; y < kWallPiecesUp; ++y)
      for (int x = 0; x < kWallPiecesAcross; ++x) {
        engine::SceneObject& p = w.CreateObject("Piece", &broken.GetTransform());
        p.GetTransform().SetLocalPosition({-size.x * 0.5f + piece.x * (static_cast<float>(x) + 0.5f),
                                           piece.y * (static_cast<float>(y) + 0.5f), centre.z});
        engine::SceneObject& shape = w.CreateObject("Shape", &p.GetTransform());
        // The scale goes on a child so that the object with the rigid body stays unscaled. The
        // 0.98 leaves a thin gap, 0.04 between pieces 2 wide, so that neighbouring colliders do
        // not start out overlapping and push each other apart.
        shape.GetTransform().SetLocalScale(piece * 0.98f);
        shape.AddComponent<engine::MeshRenderer>(cube, nullptr);
        shape.AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
        auto* rb = p.AddComponent<engine::RigidBody>();
        // Holds the piece in place until it is released. Gravity is not switched off here, unlike
        // on the root and the floor.
        rb->SetKinematic(true);
        p.AddComponent<BrokenWallPart>();
      }
    // Added once all the pieces exist, so that a search of the children finds the full set.
    broken.AddComponent<MultiplierBrokenWall>();
    // The pieces fill the same space as the intact wall, so they must stay off while it stands;
    // otherwise blocks would hit them as well.
    broken.SetActive(false);
    auto* wall = root.AddComponent<MultiplierWall>();
    // Replaces the component's far larger default of 250: a breaking hit of strength 10 gives a
    // push of 6 instead of 2500.
    wall->m_Force = kWallPieceForce;
    wall->m_Floor = &floor;
  });
}

}  // namespace game::track_pieces
