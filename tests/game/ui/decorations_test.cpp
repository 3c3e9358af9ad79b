// The screens' decorations: clouds lent, sized, faded and drifting back to
// the pool; the indicator's blinks; statistic labels; the hourglass; the
// runner-colour background; the canvas camera setters.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "game/data/game_data_manager.h"
#include "game/data/game_statistics.h"
#include "game/track/environment_generator.h"
#include "game/ui/screen_fixture.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_decorations.h"
#include "game/ui/ui_templates.h"

namespace {

using game::UICloud;
using game::UICloudCreator;

TEST(CloudSizes, RoundToTensByTheLastDigitAndSetTheAlpha) {
  const std::pair<int, int> sizes[] = {{20, 20}, {21, 20}, {25, 20}, {26, 30}, {44, 40},
                                       {45, 40}, {46, 50}, {65, 60}, {66, 70}, {70, 70}};
  for (auto [in, out] : sizes) EXPECT_EQ(UICloudCreator::RoundSize(in), out) << in;
  EXPECT_FLOAT_EQ(UICloudCreator::AlphaForSize(20), 0.4f);
  EXPECT_FLOAT_EQ(UICloudCreator::AlphaForSize(40), 0.7f);
  EXPECT_FLOAT_EQ(UICloudCreator::AlphaForSize(60), 1.0f);
  EXPECT_FLOAT_EQ(UICloudCreator::AlphaForSize(70), 1.15f) << "not capped above";
}

class DecorationsTest : public kesto_test::ScreenTest {
 protected:
  // Registers the templates only. A test that needs a pool makes it with MakePool and names the
  // templates it uses.
  void SetUp() override { game::RegisterUiTemplates(world); }
  // An object built inactive, so that fields set before its activation are
  // there for its creation step.
  template <typename T>
  T* Build(engine::SceneObject& object) {
    // The object stays inactive on return. The caller sets the fields and then activates it.
    object.SetActive(false);
    return object.AddComponent<T>();
  }
  // Clouds out of the pool (they live under their creator).
  int Lent() {
    int n = 0;
    // Adds 1 for each cloud that is not idle, since the comparison gives a bool.
    for (UICloud* c : world.FindObjectsOfType<UICloud>()) n += !pool->IsIdle(c->Object());
    return n;
  }
  engine::SceneObject& CanvasRoot() {
    auto& root = world.CreateObject("Screen");
    game::ui::MakeCanvas(root, 10);
    return root;
  }
};

TEST_F(DecorationsTest, CloudsComeAtTheirIntervalsInSizesOfTensAndDriftBackToThePool) {
  MakePool({"UI_Cloud"});
  // A fixed seed makes the random sizes repeatable, and the check at the end that both 20 and 70
  // turn up depends on it.
  engine::Random::Seed(7);
  auto& sky = game::ui::Element(CanvasRoot(), "Sky", {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto* creator = sky.AddComponent<UICloudCreator>();
  // Equal minimum and maximum values take the chance out of interval, lifetime and distance, so
  // the times and positions below can be checked exactly. The size stays random.
  creator->minInterval = creator->maxInterval = 0.5f;
  creator->minLifetime = creator->maxLifetime = 2.0f;
  creator->minMoveX = creator->maxMoveX = 100.0f;
  Step();
  ASSERT_EQ(Lent(), 1) << "the first cloud at once";
  auto clouds = world.FindObjectsOfType<UICloud>();
  ASSERT_EQ(clouds.size(), 1u);
  UICloud* first = clouds[0];
  EXPECT_EQ(&first->GetTransform().Parent()->Object(), &sky);
  const glm::vec2 size = engine::RectTransform::Of(first->Object()).SizeDelta();
  EXPECT_EQ(size.x, size.y);
  // The size is not known beforehand, so the full alpha is worked out from the size this cloud was
  // given.
  const float alpha = UICloudCreator::AlphaForSize(static_cast<int>(size.x));
  EXPECT_NEAR(first->cloud->Color().a, 0.0f, 0.01f) << "fades in";
  const float y = first->GetTransform().LocalPosition().y;
  EXPECT_GE(y, -15.0f);
  EXPECT_LE(y, 44.0f);
  StepSeconds(0.4);
  EXPECT_EQ(Lent(), 1);
  StepSeconds(0.2);
  EXPECT_EQ(Lent(), 2) << "the next after its interval";
  creator->nextCloudTime = 1e9f;  // no more for now: the first's copy is not lent again
  // Brings the cloud to about 2.1 s, just past its lifetime of 2 s: the move is complete, the
  // fade-out has begun and the cloud is not yet back in the pool.
  StepSeconds(1.5);
  EXPECT_NEAR(first->GetTransform().LocalPosition().x, 100.0f, 0.01f) << "moved its way over its lifetime";
  EXPECT_LT(first->cloud->Color().a, alpha) << "fading out at the end of its move";
  StepSeconds(3.1);
  EXPECT_TRUE(pool->IsIdle(first->Object())) << "back in the pool once faded";

  // Sizes over many clouds.
  creator->minInterval = creator->maxInterval = 0.0f;
  // A time in the past ends the pause set above, and with an interval of 0 clouds can come again
  // from the next step on.
  creator->nextCloudTime = 0.0f;
  std::set<int> seen;
  for (int i = 0; i < 120; ++i) {
    Step();
    for (UICloud* c : world.FindObjectsOfType<UICloud>())
      seen.insert(static_cast<int>(engine::RectTransform::Of(c->Object()).SizeDelta().x));
  }
  for (int s : seen) EXPECT_TRUE(s % 10 == 0 && s >= 20 && s <= 70) << s;
  EXPECT_TRUE(seen.count(70)) << "the largest size comes too";
  EXPECT_TRUE(seen.count(20));
}

TEST_F(DecorationsTest, ATemplateCloudDriftsWithItsOwnValuesAndForgetsThemOnReturn) {
  MakePool({"UI_Cloud"});
  engine::SceneObject* o = Open("UI_Cloud");
  ASSERT_NE(o, nullptr);
  auto* cloud = o->GetComponent<UICloud>();
  cloud->isStaticInstantiation = true;
  cloud->lifetimeStatic = 1.0f;
  cloud->moveXStatic = 50.0f;
  cloud->alphaStatic = 0.8f;
  // The cloud was already active when its fields were set. Switching it off and on runs its
  // activation again, this time with the static values.
  o->SetActive(false);
  o->SetActive(true);
  // Just short of the lifetime of 1 s, so the cloud is nearly at its full distance of 50 but has
  // not been returned.
  StepSeconds(0.99);
  EXPECT_NEAR(o->GetTransform().LocalPosition().x, 50.0f, 1.0f);
  StepSeconds(3.1);
  EXPECT_TRUE(pool->IsIdle(*o));
  // The flag has to be cleared on return, or the next user of this pooled copy would get the
  // static drift instead of its own values.
  EXPECT_FALSE(cloud->isStaticInstantiation);
}

TEST_F(DecorationsTest, TheIndicatorBlinksSixTimesAfterASecondAndEndsHidden) {
  auto& root = CanvasRoot();
  auto& image = game::ui::AddImage(game::ui::Element(root, "Mark", {0.5f, 0.5f}, {0, 0}, {50, 50}), {1, 1, 1, 1});
  auto& holder = world.CreateObject("Indicator");
  auto* indicator = Build<game::UIImageIndicator>(holder);
  indicator->indicator = &image;
  holder.SetActive(true);
  EXPECT_FALSE(image.Enabled());
  int shows = 0;
  bool was = false;
  double firstShow = -1.0;
  for (int frame = 1; frame <= 60 * 6; ++frame) {
    Step();
    // Counts only the change from hidden to shown, so a blink that lasts several frames counts
    // once.
    if (image.Enabled() && !was) {
      ++shows;
      if (firstShow < 0) firstShow = frame / 60.0;
    }
    was = image.Enabled();
  }
  EXPECT_EQ(shows, 6);
  // The tolerance allows the first blink between 1.2 s and 1.3 s, which is frame 72 to 78.
  EXPECT_NEAR(firstShow, 1.25, 0.05);
  EXPECT_FALSE(image.Enabled());
}

TEST_F(DecorationsTest, StatLabelsShowTheStatisticOrZero) {
  auto& stats = game::GameStatistics::Instance();
  stats.Init(nullptr);
  stats.SetStatValue(game::GameStatistics::PLAY_COUNT, 7);
  auto& root = CanvasRoot();
  auto& plainText =
      game::ui::AddText(game::ui::Element(root, "Plain", {0.5f, 0.5f}, {0, 0}, {200, 80}), "-", 40, {1, 1, 1, 1});
  auto& richText =
      game::ui::AddText(game::ui::Element(root, "Rich", {0.5f, 0.5f}, {0, 0}, {200, 80}), "-", 40, {1, 1, 1, 1});
  auto& a = world.CreateObject("A");
  auto* plain = Build<game::UIStatValue>(a);
  plain->StatID = game::GameStatistics::PLAY_COUNT;
  plain->statValueText = &plainText;
  auto& b = world.CreateObject("B");
  auto* rich = Build<game::UIStatValueRich>(b);
  // An id that was never defined has to show "0". Both texts start as "-", so a label that was
  // never written would fail as well.
  rich->StatID = "STAT_NOT_DEFINED";
  rich->statValueText = &richText;
  a.SetActive(true);
  b.SetActive(true);
  EXPECT_EQ(plainText.GetText(), "7");
  EXPECT_EQ(richText.GetText(), "0");
}

TEST_F(DecorationsTest, TheHourglassEmptiesInTwoSecondsTurnsOverAndFillsAgain) {
  auto& root = CanvasRoot();
  auto& icon = game::ui::Element(root, "Hourglass", {0.5f, 0.5f}, {0, 0}, {80, 80});
  auto& fill = game::ui::AddImage(icon, {1, 1, 1, 1});
  fill.SetType(engine::Image::Type::Filled);
  // Switched off before the component is added, so that its activation already finds the fill
  // image set.
  icon.SetActive(false);
  auto* anim = icon.AddComponent<game::UITimeIconAnim>();
  anim->FillImage = &fill;
  // Starts from a partly filled image to show that activation sets the fill to 1 and does not
  // carry on from where it was.
  fill.SetFillAmount(0.3f);
  icon.SetActive(true);
  EXPECT_FLOAT_EQ(fill.FillAmount(), 1.0f);
  StepSeconds(1.0);
  EXPECT_NEAR(fill.FillAmount(), 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, 1.0f);
  // Now at 2.05 s, just after the turn. The flip is a negative x scale, and the fill climbs from
  // near 0 instead of falling. The next turn, at about 4 s, brings the scale back to 1.
  StepSeconds(1.05);
  EXPECT_LT(fill.FillAmount(), 0.05f);
  EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, -1.0f) << "turned over";
  StepSeconds(1.0);
  EXPECT_NEAR(fill.FillAmount(), 0.5f, 0.05f);
  StepSeconds(1.05);
  EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, 1.0f);
  EXPECT_GT(fill.FillAmount(), 0.95f);
}

TEST_F(DecorationsTest, TheBackgroundTakesTheRunnersColour) {
  // The level's palette: a colour of its own for each block colour.
  for (int i = 0; i < 4; ++i) {
    auto m = std::make_shared<engine::Material>("Theme" + std::to_string(i));
    // Only the red part differs, from 0 to 0.3 in steps of 0.1. The material registered as Color3
    // is the one with i = 2 and has a red of 0.2, so a mix-up between block colours cannot go
    // unnoticed.
    m->SetColor({0.1f * static_cast<float>(i), 0.5f, 0.2f, 1.0f});
    engine::MaterialLibrary::Register(
        std::string(game::EnvironmentGenerator::kThemeMaterialFolder) + "/Color" + std::to_string(i + 1), m);
  }
  auto& env = game::EnvironmentGenerator::Instance();
  // The materials are registered before this call, so the palette is in place by the time the
  // generator starts.
  env.Init(nullptr);
  env.CurrentActiveColor = game::BlockColor::Color3;
  auto& root = CanvasRoot();
  auto& image = game::ui::AddImage(game::ui::Stretched(root, "BG"), {0, 0, 0, 1});
  auto& holder = world.CreateObject("BGColor");
  auto* bg = Build<game::UIBGEnvColor>(holder);
  bg->bg = &image;
  holder.SetActive(true);
  EXPECT_EQ(image.Color(), env.GetColorForBlockColor(game::BlockColor::Color3));
  // Guards the check above: it would prove nothing if both block colours gave the same result.
  EXPECT_NE(image.Color(), env.GetColorForBlockColor(game::BlockColor::Color1));
}

TEST_F(DecorationsTest, CanvasCamerasAreTheMainCameraOrTheGivenOne) {
  auto& cam = world.CreateObject("Main");
  // The tag is what tells this camera from the other one, which has none.
  cam.SetTag("MainCamera");
  auto* main = cam.AddComponent<engine::Camera>();
  auto& other = world.CreateObject("Other");
  auto* render = other.AddComponent<engine::Camera>();

  auto& root = world.CreateObject("Canvas");
  root.SetActive(false);
  auto* canvas = root.AddComponent<engine::Canvas>();
  auto* space = root.AddComponent<game::UIScreenSpaceCamera>();
  // Set while the root is inactive, so the component knows its canvas when it is activated and can
  // give it the main camera and the plane distance.
  space->canvas = canvas;
  root.SetActive(true);
  EXPECT_FLOAT_EQ(canvas->PlaneDistance(), 2.0f);
  EXPECT_EQ(canvas->WorldCamera(), main);

  game::GameDataManager::Instance().SetHighscore(42);
  auto& shotRoot = world.CreateObject("Shot");
  auto* shotCanvas = shotRoot.AddComponent<engine::Canvas>();
  auto& score =
      game::ui::AddText(game::ui::Element(shotRoot, "Score", {0.5f, 0.5f}, {0, 0}, {200, 80}), "", 40, {1, 1, 1, 1});
  auto* shot = shotRoot.AddComponent<game::UIScreenshot>();
  shot->canvas = shotCanvas;
  shot->scoreText = &score;
  // Here the camera is passed in, so the canvas has to take the untagged one although a main
  // camera exists. The same call writes the high score, which was set beforehand, into a text that
  // starts empty.
  shot->Inititalize(render);
  EXPECT_EQ(shotCanvas->WorldCamera(), render);
  EXPECT_EQ(score.GetText(), "42");
}

}  // namespace
