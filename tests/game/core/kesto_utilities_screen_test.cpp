// Helpers between the scene and the screen: screen points of objects, scaled
// screen positions, the tweened 2D look-at, sprites and textures.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/core/kesto_utilities.h"
#include "support/world_fixture.h"

namespace game {
namespace {

using U = KESTO_Utilities;

// Gives the tests cameras of a known size in the fixture's world. Most expected points are
// computed through the same cameras, so the tests check which camera is chosen, not the projection
// itself.
class KestoUtilitiesScreen : public kesto_test::WorldTest {
 protected:
  // A camera at the origin looking down +z, 540 x 960 pixels.
  engine::Camera& MakeCamera(const std::string& name, bool main) {
    auto& o = world.CreateObject(name);
    // The tag makes this the camera used when no canvas is involved. Without it the lookup finds
    // none, as in the test for the missing main camera.
    if (main) o.SetTag("MainCamera");
    auto* camera = o.AddComponent<engine::Camera>();
    camera->SetPixelSize(glm::vec2(540.0f, 960.0f));
    return *camera;
  }
  static void ExpectNear(glm::vec2 a, glm::vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
  }
};

TEST_F(KestoUtilitiesScreen, ScreenPointComesThroughTheRightCamera) {
  engine::Camera& main = MakeCamera("main", true);
  engine::Camera& ui_camera = MakeCamera("ui", false);
  // The offset makes one world point land on different screen points in the two cameras. Without
  // it, using the wrong camera would go unnoticed.
  ui_camera.GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
  auto& canvas_object = world.CreateObject("canvas");
  auto* canvas = canvas_object.AddComponent<engine::Canvas>();
  auto& element = world.CreateObject("element", &canvas_object.GetTransform());
  element.GetTransform().SetPosition({1.0f, 2.0f, 10.0f});
  auto& loose = world.CreateObject("loose");
  loose.GetTransform().SetPosition({1.0f, 2.0f, 10.0f});

  const auto through = [](const engine::Camera& c, glm::vec3 p) {
    const glm::vec3 s = c.WorldToScreenPoint(p);
    return glm::vec2(s.x, s.y);
  };
  // Overlay canvas: the element's position is its screen point.
  ExpectNear(U::GetScreenPosForObject(element), {1.0f, 2.0f});
  // A camera canvas, found from the element or given: its world camera.
  canvas->SetRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
  // The mode is switched on the same canvas, so the same element must now go through the camera
  // instead of giving its position directly.
  canvas->SetWorldCamera(&ui_camera);
  ExpectNear(U::GetScreenPosForObject(element), through(ui_camera, {1.0f, 2.0f, 10.0f}));
  // The loose object has no canvas above it, so the canvas passed in has to supply the camera.
  ExpectNear(U::GetScreenPosForObject(loose, canvas), through(ui_camera, {1.0f, 2.0f, 10.0f}));
  // No canvas: the main camera.
  ExpectNear(U::GetScreenPosForObject(loose), through(main, {1.0f, 2.0f, 10.0f}));
  // Guards the setup: if both cameras gave the same point, the checks above would prove nothing.
  EXPECT_NE(U::GetScreenPosForObject(loose), U::GetScreenPosForObject(element));
}

TEST_F(KestoUtilitiesScreen, NoMainCameraIsLoggedAndGivesTheOrigin) {
  auto& loose = world.CreateObject("loose");
  loose.GetTransform().SetPosition({1.0f, 2.0f, 10.0f});
  EXPECT_EQ(U::GetScreenPosForObject(loose), glm::vec2(0.0f));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no main camera"));
}

TEST_F(KestoUtilitiesScreen, ScaledScreenPositionIsInReferenceUnits) {
  auto* canvas = world.CreateObject("canvas").AddComponent<engine::Canvas>();
  canvas->SetReferenceResolution({1080.0f, 1920.0f});
  struct Case {
    glm::vec2 screen, position, expected;
  };
  // The scale is the reference width over the screen width: 1080 / 540 = 2 turns {100, 200} into
  // {200, 400}, and 1080 / 720 = 1.5 turns {72, 128} into {108, 192}. The 1080 x 2400 case shows
  // that height has no part in it, as 240 stays 240.
  for (const Case& c : {Case{{540, 960}, {100, 200}, {200, 400}}, Case{{1080, 1920}, {100, 200}, {100, 200}},
                        Case{{1080, 2400}, {100, 240}, {100, 240}}, Case{{720, 1280}, {72, 128}, {108, 192}}}) {
    ExpectNear(U::GetScaledScreenPos(c.position, *canvas, c.screen), c.expected);
  }
  MakeCamera("main", true);  // 540 x 960
  // Without a screen size the main camera's pixel size is used, which gives the factor 2 of the
  // first case.
  ExpectNear(U::GetScaledScreenPos({100, 200}, *canvas), {200, 400});
}

TEST_F(KestoUtilitiesScreen, TweenedLookAtTurnsOverItsTimeThenCallsBack) {
  auto& object = world.CreateObject("arrow");
  auto& target = world.CreateObject("target");
  // The target lies straight to the left, so the object's up direction has to make a quarter turn
  // from (0, 1) to (-1, 0).
  target.GetTransform().SetPosition({-4.0f, 0.0f, 0.0f});
  int done = 0;
  U::LookAt2D(object, target, 0.5f, [&] { ++done; });
  EXPECT_NEAR(object.GetTransform().Up().y, 1.0f, 1e-5f);  // not at once
  StepSeconds(0.25);
  EXPECT_EQ(done, 0);
  // The total is now 0.55 s, just past the 0.5 s of the turn, so the callback must have run
  // exactly once.
  StepSeconds(0.3);
  EXPECT_EQ(done, 1);
  const glm::vec3 up = object.GetTransform().Up();
  EXPECT_NEAR(up.x, -1.0f, 1e-4f);
  EXPECT_NEAR(up.y, 0.0f, 1e-4f);
  U::LookAt2D(object, target, 0.1f, nullptr);  // no callback is fine
  // Steps past the end of the 0.1 s turn, the moment at which a missing callback would matter.
  StepSeconds(0.2);
}

TEST_F(KestoUtilitiesScreen, SpritesAndTexturesConvertBothWays) {
  EXPECT_EQ(U::GetSpriteFromTexutre2D(nullptr), nullptr);
  EXPECT_EQ(U::GetTexture2DFromSprite(nullptr), nullptr);
  auto texture = std::make_shared<engine::Texture2D>();
  texture->width = 4;
  texture->height = 3;
  // Twelve RGBA pixels with different bytes, so a pixel copied from the wrong place is noticed.
  // The largest value is 113, which fits a byte.
  for (int i = 0; i < 12; ++i)
    for (int k = 0; k < 4; ++k) texture->pixels.push_back(static_cast<std::uint8_t>(i * 10 + k));
  auto sprite = U::GetSpriteFromTexutre2D(texture);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->rect, glm::ivec4(0, 0, 4, 3));
  EXPECT_EQ(sprite->pivot, glm::vec2(0.5f));
  // As wide as its texture: the texture itself.
  EXPECT_EQ(U::GetTexture2DFromSprite(sprite.get()), texture);
  // A narrower cut: a new texture of its pixels.
  engine::Sprite cut{texture, {1, 1, 2, 2}, {0.5f, 0.5f}};
  // The rect is x, y, width, height, so the cut covers columns 1 to 2 and rows 1 to 2, and its
  // pixel (1, 1) is the texture's (2, 2).
  auto part = U::GetTexture2DFromSprite(&cut);
  ASSERT_NE(part, nullptr);
  ASSERT_NE(part, texture);
  EXPECT_EQ(part->width, 2);
  EXPECT_EQ(part->height, 2);
  EXPECT_EQ(part->At(0, 0), texture->At(1, 1));
  EXPECT_EQ(part->At(1, 1), texture->At(2, 2));
}

}  // namespace
}  // namespace game
