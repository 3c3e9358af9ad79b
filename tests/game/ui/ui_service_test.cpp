// The UI service and its small widgets: the toast queue, the yes/no pop-up,
// the floating message, the floating in-run texts and the icons by name.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "engine/core/clock.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/services/brindle.h"
#include "game/ui/sprites_manager.h"
#include "game/ui/ui_confirm_menu.h"
#include "game/ui/ui_dynamic_text_rich.h"
#include "game/ui/ui_float_text.h"
#include "game/ui/ui_notification.h"
#include "game/ui/ui_system.h"
#include "platform/bridge/desktop_host.h"
#include "tests/game/ui/screen_fixture.h"

namespace {

using game::UISystem;

// Runs the UI service and its widgets on a pool made from their registered templates, with frames
// stepped by hand. SetUp registers the templates, then makes the pool from their names, then
// starts the service. The toast tests queue messages and watch the pool's children to see which
// text is showing and for how long; the others borrow a widget, or have the game open one, and
// follow it until it is parked.
class ServiceTest : public kesto_test::ScreenTest {
 protected:
  void SetUp() override {
    // Every toast of a test is asked for within one second: they share IDs.
    engine::Clock::SetSource(
        std::make_unique<engine::FixedClock>(std::chrono::sys_days{std::chrono::year{2026} / 3 / 4}, 8 * 3600));
    game::RegisterNotificationTemplates(world);
    game::RegisterConfirmMenuTemplate(world);
    game::RegisterFloatTextTemplate(world);
    game::RegisterDynamicTextTemplates(world);
    MakePool({"UI_InfoNotification", "UI_InfoNotificationMiddle", "UI_ConfirmMenu", "UI_FloatText", "UI_GenericText",
              "UI_ImpactText"});
    service = world.CreateObject("UISystem").AddComponent<UISystem>();
    // Called by hand once the pool exists, since the toasts are borrowed from it.
    service->Init(nullptr);
  }
  // The clock source is global, so the fixed one must be taken away before other tests run.
  void TearDown() override { engine::Clock::SetSource(nullptr); }

  // The text of the toast on screen, or "" when none is.
  std::string ToastOnScreen() {
    for (engine::Transform* t : pool->GetTransform().Children()) {
      engine::SceneObject& o = t->Object();
      // A toast that is playing its exit is active and not yet idle, so it still counts as on
      // screen.
      if (o.ActiveSelf() && !pool->IsIdle(o))
        if (auto* info = o.GetComponent<game::UIInfoNotification>()) return info->infoText->GetText();
    }
    return "";
  }
  // Seconds until the toast on screen changes from what it shows now.
  double SecondsShown(double limit = 10.0) {
    // Tells toasts apart by their text, so neighbours in a queue need different texts for a change
    // to be seen.
    const std::string now = ToastOnScreen();
    for (int i = 0; i < static_cast<int>(limit / frame_time); ++i) {
      Step();
      // The change is seen after the step, so one found in the first round counts as one frame,
      // not zero.
      if (ToastOnScreen() != now) return (i + 1) * frame_time;
    }
    return -1.0;
  }

  UISystem* service = nullptr;
};

TEST_F(ServiceTest, ToastsAskedForTogetherShowOneAfterAnotherInOrder) {
  service->ShowGenericUINotification("UNLOCK FIRST", UISystem::NotificationLocation::Top);
  service->ShowGenericUINotification("NOT ENOUGH GEMS!", UISystem::NotificationLocation::Top);
  service->ShowGenericUINotification("第三条", UISystem::NotificationLocation::Middle);
  EXPECT_EQ(ToastOnScreen(), "UNLOCK FIRST") << "the first at once";
  // The toast on screen stays in the queue until it is gone, so all three are still counted.
  EXPECT_EQ(service->notificationQ.size(), 3u);
  // Its life (2.5 s) plus its exit (0.35 s); the next one comes as the pool
  // parks it.
  EXPECT_NEAR(SecondsShown(), 2.5 + 0.35, 3 * frame_time);
  EXPECT_EQ(ToastOnScreen(), "NOT ENOUGH GEMS!");
  EXPECT_EQ(Shown("UI_InfoNotification"), 1) << "one toast at a time";
  EXPECT_NEAR(SecondsShown(), 2.5 + 0.35, 3 * frame_time);
  EXPECT_EQ(ToastOnScreen(), "第三条");
  // The location picks the template: Top uses UI_InfoNotification, Middle this one.
  EXPECT_EQ(Shown("UI_InfoNotificationMiddle"), 1);
  EXPECT_NEAR(SecondsShown(), 2.5 + 0.35, 3 * frame_time);
  EXPECT_EQ(ToastOnScreen(), "");
  EXPECT_TRUE(service->notificationQ.empty());
  // Both records must be empty at the end; an entry left behind would mean a toast that was shown
  // but never cleared.
  EXPECT_TRUE(service->notificationObjRefDict.empty());
}

TEST_F(ServiceTest, ASceneLoadDuringAToastsExitKeepsTheQueueInStep) {
  service->ShowGenericUINotification("一", UISystem::NotificationLocation::Top);
  service->ShowGenericUINotification("二", UISystem::NotificationLocation::Top);
  service->ShowGenericUINotification("三", UISystem::NotificationLocation::Top);
  // At 2.6 s the first toast has had its life of 2.5 s and is 0.1 s into its exit of 0.35 s.
  StepSeconds(2.5 + 0.1);  // the first is leaving
  ASSERT_EQ(ToastOnScreen(), "一");
  pool->DisablePoolItems();  // what a scene load does before it starts
  // Now 0.4 s after the exit began, so the second toast has been up for about 0.05 s.
  StepSeconds(0.3);
  ASSERT_EQ(ToastOnScreen(), "二");
  // The second gets its whole life (a replayed exit of the first would park
  // it 0.35 s after the sweep), then the third its own.
  EXPECT_GT(SecondsShown(), 2.5);
  EXPECT_EQ(ToastOnScreen(), "三");
  EXPECT_EQ(service->notificationQ.size(), 1u);
}

TEST_F(ServiceTest, AToastWaitsWhileTheGameIsStoppedAndCanBeGivenItsOwnLife) {
  engine::Time::SetTimeScale(0.0f);
  service->ShowGenericUINotification("暂停中", UISystem::NotificationLocation::Top);
  service->ShowGenericUINotification("之后", UISystem::NotificationLocation::Top);
  // Twice a normal life, so a toast counting real time would be gone by now.
  StepSeconds(5.0);
  EXPECT_EQ(ToastOnScreen(), "暂停中") << "its life is game time";
  engine::Time::SetTimeScale(1.0f);
  StepSeconds(2.5 + 0.4);
  EXPECT_EQ(ToastOnScreen(), "之后");
  // Lets the second toast live out its 2.85 s, so the next one finds an empty queue and shows at
  // once.
  StepSeconds(3.0);
  // The extra number replaces the life of 2.5 s; the exit keeps its 0.35 s, which makes 0.85 s in
  // all.
  service->ShowGenericUINotification("短", 0.5f, UISystem::NotificationLocation::Top);
  EXPECT_NEAR(SecondsShown(), 0.5 + 0.35, 3 * frame_time);
}

TEST_F(ServiceTest, TheConfirmMenuAnswersBeforeItLeaves) {
  // The second round borrows the menu again after the first was parked, so it must take new texts
  // and a new callback.
  for (const bool yes : {true, false}) {
    auto* menu = OpenAs<game::UIConfirmMenu>("UI_ConfirmMenu");
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> order;
    menu->Init("金币不足!", "通过观看视频来获取免费升级吗?", [&](bool answer) {
      order.push_back(answer ? "yes" : "no");
      // Records the menu's state at the moment of the answer; "open" proves that the callback runs
      // before the return to the pool.
      order.push_back(pool->IsLeaving(menu->Object()) ? "leaving" : "open");
    });
    EXPECT_EQ(menu->Title->GetText(), "金币不足!");
    EXPECT_EQ(menu->MsgText->GetText(), "通过观看视频来获取免费升级吗?");
    StepSeconds(0.5);
    (yes ? menu->yesButton : menu->noButton)->Press();
    EXPECT_EQ(order, (std::vector<std::string>{yes ? "yes" : "no", "open"}));
    // No frame has passed since the press, so the answer and the start of the exit both belong to
    // the same call.
    EXPECT_TRUE(pool->IsLeaving(menu->Object()));
    StepSeconds(0.4);
    EXPECT_TRUE(pool->IsIdle(menu->Object()));
  }
}

TEST_F(ServiceTest, TheFloatingMessageRisesForTwoSecondsThenGoesAndComesBackClean) {
  auto* f = OpenAs<game::UIFloatText>("UI_FloatText");
  f->Init("视频暂未准备好,请稍后重试");
  auto& rt = engine::RectTransform::Of(f->realTxt->Object());
  Step();
  EXPECT_NEAR(rt.AnchoredPosition().y, -50.0f, 1.0f);
  StepSeconds(1.0);
  // Half of an even rise is 75 units here, from -50 to 25, which puts the top at 100.
  EXPECT_NEAR(rt.AnchoredPosition().y, 25.0f, 5.0f) << "halfway up (an even ease)";
  StepSeconds(1.05);
  // Nothing in the test returns the message; it goes back by itself once its two seconds are over.
  EXPECT_TRUE(pool->IsIdle(f->Object()));
  EXPECT_EQ(f->realTxt->GetText(), "");
  // The next borrower must find no old text and the starting height again.
  EXPECT_EQ(rt.AnchoredPosition(), glm::vec2(0, -50));
}

TEST_F(ServiceTest, AVideoThatIsNotReadySaysSoInTheFloatingMessage) {
  // The host's state is static, so it is reset before the test and again after it.
  platform::bridge::DesktopHost::Reset();
  platform::bridge::DesktopHost::SetAdPlan("dj_mfzs",
                                           platform::bridge::AdPlan{false, platform::bridge::AdAnswer::True, 1});
  std::optional<bool> answer;
  game::Brindle::ShowRewardedVideo([&](bool ok) { answer = ok; }, "dj_mfzs");
  // The plan's answer is True, yet the caller gets false because the video is not ready. The
  // optional tells false from a callback that never ran, and no frame is stepped, so it must run
  // within the call.
  EXPECT_EQ(answer, std::optional<bool>(false));
  game::UIFloatText* shown = nullptr;
  for (engine::Transform* t : pool->GetTransform().Children())
    if (auto* f = t->Object().GetComponent<game::UIFloatText>(); f && !pool->IsIdle(t->Object())) shown = f;
  // The game opened this message, not the test, so it is looked up as the borrowed one among the
  // pool's children.
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->realTxt->GetText(), "视频暂未准备好,请稍后重试");
  platform::bridge::DesktopHost::Reset();
}

TEST_F(ServiceTest, InRunTextsRiseFadeAndGoBackByThemselvesUnlessToldToStay) {
  auto* cheer = OpenAs<game::UIDynamicTextRich>("UI_GenericText");
  engine::RectTransform::Of(cheer->Object()).SetAnchoredPosition({0, 600});
  cheer->Initialize("完美!", "", 70, 35);
  EXPECT_EQ(cheer->MainText->GetText(), "完美!");
  EXPECT_EQ(cheer->MainText->FontSize(), 70.0f);
  StepSeconds(0.5);
  // 0.5 s at 200 a second adds 100 to the starting 600.
  EXPECT_NEAR(engine::RectTransform::Of(cheer->Object()).AnchoredPosition().y, 700.0f, 4.0f) << "200 a second";
  // 1 - 0.5 * 1.5 leaves 0.25; at that rate it reaches 0 after 1 / 1.5, about 0.67 s, just before
  // the idle check at 0.7 s.
  EXPECT_NEAR(cheer->cg->Alpha(), 0.25f, 0.03f) << "1.5 a second";
  StepSeconds(0.2);
  EXPECT_TRUE(pool->IsIdle(cheer->Object())) << "gone after about 0.67 s";

  auto* impact = OpenAs<game::UIDynamicTextRich>("UI_ImpactText");
  impact->Initialize("2米", "", 100, 35);
  ASSERT_NE(impact->SecText, nullptr);
  // The last two numbers given to Initialize are the font sizes of the main and the second text.
  EXPECT_EQ(impact->SecText->FontSize(), 35.0f);
  const glm::vec2 at = engine::RectTransform::Of(impact->Object()).AnchoredPosition();
  StepSeconds(2.0);
  EXPECT_FALSE(pool->IsIdle(impact->Object())) << "stays until its owner returns it";
  EXPECT_EQ(engine::RectTransform::Of(impact->Object()).AnchoredPosition(), at);
  // Its glow flickered for 1.8 s and is back on.
  EXPECT_EQ(game::UIDynamicTextRich::SharedGlowPower(), 1.0f);
}

TEST_F(ServiceTest, IconsAreFoundByExactNameWithTheEmptyIconForTheRest) {
  auto* sprites = world.CreateObject("Sprites").AddComponent<game::SpritesManager>();
  EXPECT_EQ(sprites->GetUIIconFor("coin"), "coin");
  EXPECT_EQ(sprites->GetUIIconFor("Coin"), "EmptyIcon") << "names are case-sensitive";
  EXPECT_EQ(sprites->GetUIIconFor("StickmanNobody"), "EmptyIcon");
  std::erase(sprites->allSprites, std::string("EmptyIcon"));
  // The fallback is itself looked up in the list, so with EmptyIcon erased the result is an empty
  // name.
  EXPECT_EQ(sprites->GetUIIconFor("StickmanNobody"), "") << "no sprite at all";
}

}  // namespace
