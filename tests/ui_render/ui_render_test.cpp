// The UI drawn by GL into a hidden window: colours, fills, text and
// batching, read back from the framebuffer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_object.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_system.h"

namespace {

constexpr int kW = 540;
constexpr int kH = 960;

class UiRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    window_ = SDL_CreateWindow("ui", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) GTEST_SKIP() << "no window: " << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) GTEST_SKIP() << "no GL 3.3 context: " << SDL_GetError();
    engine::UiSystem::Of(world);
  }
  void TearDown() override {
    renderer.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // Clears to dark grey, draws the UI, reads the framebuffer back.
  void Draw() {
    if (!renderer) renderer = std::make_unique<engine::UiRenderer>();
    glViewport(0, 0, kW, kH);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->Draw(world, {kW, kH}, {0, 0, kW, kH});
    pixels_.assign(kW * kH * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    // KESTO_UI_DUMP=dir keeps each frame as a BMP for a look by eye.
    if (const char* dir = std::getenv("KESTO_UI_DUMP")) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ABGR8888);
      for (int y = 0; y < kH; ++y)
        std::memcpy(static_cast<unsigned char*>(s->pixels) + y * s->pitch, &pixels_[(kH - 1 - y) * kW * 4], kW * 4);
      const std::string name =
          std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bmp";
      SDL_SaveBMP(s, name.c_str());
      SDL_FreeSurface(s);
    }
  }
  // A pixel at canvas coordinates (1080 x 1920, origin lower-left).
  glm::ivec4 At(float cx, float cy) const {
    const int x = static_cast<int>(cx * 0.5f);
    const int y = static_cast<int>(cy * 0.5f);
    const unsigned char* p = &pixels_[(y * kW + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Pixels in a canvas rectangle that differ from the background.
  int Inked(glm::vec2 min, glm::vec2 max) const {
    int n = 0;
    for (int y = static_cast<int>(min.y * 0.5f); y < static_cast<int>(max.y * 0.5f); ++y)
      for (int x = static_cast<int>(min.x * 0.5f); x < static_cast<int>(max.x * 0.5f); ++x)
        if (pixels_[(y * kW + x) * 4] > 60) ++n;
    return n;
  }
  engine::RectTransform& Box(engine::Transform& parent, glm::vec2 centre, glm::vec2 size) {
    engine::RectTransform& rt = engine::CreateUiObject(world, "Box", &parent);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(centre);
    return rt;
  }

  engine::World world;
  std::unique_ptr<engine::UiRenderer> renderer;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::vector<unsigned char> pixels_;
};

TEST_F(UiRenderTest, ImagesFillsGroupsAndCanvasOrderReachTheFramebuffer) {
  engine::Canvas& back = engine::CreateCanvas(world, "Back", 0);
  engine::Canvas& front = engine::CreateCanvas(world, "Front", 5);
  auto* red = Box(back.GetTransform(), {300, 1500}, {200, 200}).Object().AddComponent<engine::Image>();
  red->SetColor({1, 0, 0, 1});
  // Drawn later in creation, but under the front canvas.
  auto* green = Box(front.GetTransform(), {300, 1500}, {100, 100}).Object().AddComponent<engine::Image>();
  green->SetColor({0, 1, 0, 1});
  // Half-transparent group over blue.
  engine::RectTransform& faded = Box(back.GetTransform(), {800, 1500}, {200, 200});
  faded.Object().AddComponent<engine::Image>()->SetColor({0, 0, 1, 1});
  faded.Object().AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
  // A horizontal bar filled to 25 % from the left.
  auto* bar = Box(back.GetTransform(), {540, 1000}, {800, 60}).Object().AddComponent<engine::Image>();
  bar->SetType(engine::Image::Type::Filled);
  bar->SetFillAmount(0.25f);
  // A radial countdown a quarter full, clockwise from the top.
  auto* dial = Box(back.GetTransform(), {540, 600}, {300, 300}).Object().AddComponent<engine::Image>();
  dial->SetType(engine::Image::Type::Filled);
  dial->SetFillMethod(engine::Image::FillMethod::Radial360);
  dial->SetFillOrigin(engine::Image::kOrigin360Top);
  dial->SetFillAmount(0.25f);
  // An icon.
  Box(back.GetTransform(), {200, 300}, {160, 160}).Object().AddComponent<engine::Image>()->SetSprite("coin");
  Draw();

  EXPECT_EQ(At(210, 1410), glm::ivec4(255, 0, 0, 255)) << "red outside the green";
  EXPECT_EQ(At(300, 1500), glm::ivec4(0, 255, 0, 255)) << "front canvas on top";
  const glm::ivec4 half = At(800, 1500);
  EXPECT_NEAR(half.b, 128 + 13, 3) << "blue at half alpha over the grey";
  EXPECT_NEAR(half.r, 13, 3);
  EXPECT_EQ(At(200, 1000).r, 255) << "inside the filled quarter";
  EXPECT_LT(At(400, 1000).r, 60) << "past the fill";
  EXPECT_EQ(At(600, 700).r, 255) << "upper-right quadrant of the dial";
  EXPECT_LT(At(480, 700).r, 60) << "upper-left quadrant stays empty";
  EXPECT_LT(At(600, 500).r, 60) << "lower-right quadrant stays empty";
  const glm::ivec4 coin = At(200, 300);
  EXPECT_GT(coin.r, 200);
  EXPECT_GT(coin.g, 120);
  EXPECT_LT(coin.b, 100) << "gold";
  EXPECT_EQ(renderer->Stats().draw_calls, 1) << "one atlas, no clips: one batch";
}

TEST_F(UiRenderTest, ChineseAndColouredTextIsDrawn) {
  engine::Canvas& canvas = engine::CreateCanvas(world, "Screen", 0);
  engine::RectTransform& rt = Box(canvas.GetTransform(), {540, 1200}, {1000, 200});
  auto* text = rt.Object().AddComponent<engine::Text>();
  text->SetFontSize(80);
  text->SetAlignment(engine::TextAnchor::MiddleCenter);
  text->SetText("关卡 <color=#FF0000>12</color> 完成");
  Draw();
  EXPECT_GT(Inked({40, 1100}, {1040, 1300}), 500) << "glyphs reached the screen";
  int red = 0;
  for (int y = 550; y < 650; ++y)
    for (int x = 20; x < 520; ++x) {
      const unsigned char* p = &pixels_[(y * kW + x) * 4];
      if (p[0] > 200 && p[1] < 80 && p[2] < 80) ++red;
    }
  EXPECT_GT(red, 50) << "the tagged number is red";
  const int first = renderer->Stats().glyphs_rasterized;
  Draw();
  EXPECT_EQ(renderer->Stats().glyphs_rasterized, first) << "a steady frame rasterises nothing";
}

}  // namespace

namespace {

TEST_F(UiRenderTest, AScrollViewClipsItsRowAndRotatedIconsDraw) {
  engine::Canvas& canvas = engine::CreateCanvas(world, "Shop", 0);
  engine::RectTransform& view = Box(canvas.GetTransform(), {540, 960}, {600, 300});
  view.Object().AddComponent<engine::Image>()->SetColor({0.2f, 0.2f, 0.5f, 1});
  view.Object().AddComponent<engine::RectMask>();
  // A long red strip inside the view: only its middle may show.
  engine::RectTransform& strip = Box(view.GetTransform(), {300, 150}, {1000, 100});
  strip.Object().AddComponent<engine::Image>()->SetColor({1, 0, 0, 1});
  // A star turned 45 degrees, and wrapped Chinese text under the view.
  engine::RectTransform& star = Box(canvas.GetTransform(), {540, 1400}, {200, 200});
  star.Object().AddComponent<engine::Image>()->SetSprite("star");
  star.GetTransform().SetLocalEulerAngles({0, 0, 45});
  // A sliced panel with outlined text on it.
  engine::RectTransform& panel = Box(canvas.GetTransform(), {540, 500}, {500, 360});
  auto* panel_image = panel.Object().AddComponent<engine::Image>();
  panel_image->SetSprite("rounded");
  panel_image->SetType(engine::Image::Type::Sliced);
  panel_image->SetColor({0.95f, 0.6f, 0.1f, 1});
  auto* text = Box(panel.GetTransform(), {250, 180}, {400, 300}).Object().AddComponent<engine::Text>();
  text->SetFontSize(60);
  text->SetText("挑战次数已耗尽，请等待恢复!");
  auto* outline = text->Object().AddComponent<engine::Outline>();
  outline->SetEffectColor({0, 0, 0, 1});
  outline->SetEffectDistance({3, 3});
  Draw();
  EXPECT_LT(At(292, 322).r, 40) << "the panel's corner is round";
  EXPECT_GT(At(300, 500).r, 200) << "panel colour inside";
  EXPECT_EQ(At(540, 960), glm::ivec4(255, 0, 0, 255)) << "strip inside the view";
  EXPECT_EQ(At(250, 960).r, 255) << "strip near the view's left edge";
  const glm::ivec4 outside = At(200, 960);
  EXPECT_LT(outside.r, 40) << "strip clipped left of the view (x 240)";
  EXPECT_LT(At(880, 960).r, 40) << "and right of it (x 840)";
  EXPECT_GT(At(540, 1400).g, 150) << "star centre";
  EXPECT_GT(Inked({340, 400}, {740, 650}), 300) << "panel and wrapped text";
  EXPECT_GE(renderer->Stats().draw_calls, 2);
}

}  // namespace

// The in-run display at a fixed frame with everything it can show: the
// score, the coin balance, the fever meter, two power-up badges, a
// floating score text, the letter status and a toast, none of it cut off.
#include "engine/core/clock.h"
#include "game/core/object_pool.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/power_ups_manager.h"
#include "game/run/scoring_system.h"
#include "game/ui/ui_main_game.h"
#include "game/ui/ui_system.h"
#include "game/ui/ui_templates.h"

namespace {

TEST_F(UiRenderTest, TheInRunDisplayDrawsItsPartsWhereItsTemplatePutsThem) {
  game::RegisterUiTemplates(world);
  auto& holder = world.CreateObject("pool");
  auto* pool = holder.AddComponent<game::ObjectPool>();
  for (const char* name :
       {"UI_MainGame", "UI_GenericText2", "UI_PowerUp", "UI_PickupWordStatusDuringGame", "UI_InfoNotification"}) {
    pool->assetPaths.push_back(std::string("Prefabs/_UI/") + name);
    pool->assetDetails.push_back({game::PoolItemSettings{1, false, false, false}, name, "UI"});
  }
  pool->Init(nullptr);
  for (int i = 0; i < 2; ++i) world.Tick(1.0 / 60);
  game::GameManager& gm = game::GameManager::Instance();
  auto* toasts = world.CreateObject("UISystem").AddComponent<game::UISystem>();
  toasts->Init(nullptr);
  auto* display = pool->GetItemFromPool("UI", "UI_MainGame")->GetComponent<game::UIMainGame>();
  display->Initialize();
  game::ScoringSystem::onNormalScore().Raise(1234, true);
  gm.currFeverModeValue = 51.0f;  // 0.6 of the meter
  game::StackPieceInfo piece;
  game::PlayerController::onStackPieceAdded().Raise(piece);
  game::PowerUpData magnet;
  magnet.type = game::PowerUpType::Magnet;
  magnet.duration = 8.0f;
  magnet.sprite = "coin";
  game::PowerUp::onPowerUpTaken().Raise(magnet);
  game::PowerUpData x2 = magnet;
  x2.type = game::PowerUpType::X2;
  x2.sprite = "star";
  game::PowerUp::onPowerUpTaken().Raise(x2);
  pool->GetItemFromPool("UI", "UI_PickupWordStatusDuringGame");
  toasts->ShowGenericUINotification("NOT ENOUGH GEMS!", game::UISystem::NotificationLocation::Top);
  for (int i = 0; i < 60; ++i) world.Tick(1.0 / 60);
  Draw();

  // The score's white figures 230 units under the top edge.
  EXPECT_GT(Inked({390, 1620}, {690, 1760}), 400);
  // The fever meter's green fill on the left of the bar, its track dark on
  // the right (0.6 full).
  const glm::ivec4 fill = At(400, 1550);
  EXPECT_LT(fill.r, 90);
  EXPECT_GT(fill.g, 180) << "filling green";
  EXPECT_LT(At(860, 1550).g, 100) << "past the fill";
  // The badges' gold rings in a row under it.
  int gold = 0;
  for (int y = 1320; y < 1500; y += 4)
    for (int x = 300; x < 780; x += 4) {
      const glm::ivec4 p = At(static_cast<float>(x), static_cast<float>(y));
      gold += p.r > 200 && p.g > 150 && p.b < 90;
    }
  EXPECT_GT(gold, 60);
  // The letter status panel's word in the middle of the screen.
  EXPECT_GT(Inked({300, 1010}, {780, 1170}), 800);
}

}  // namespace
