// The desktop's advertisement overlay: it answers like the store
// application, by message, after a countdown in real time.
#include "game/ui/ui_ad_overlay.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/time.h"
#include "game/services/ostrel_managers.h"
#include "platform/bridge/desktop_host.h"
#include "support/world_fixture.h"

namespace {

using platform::bridge::DesktopHost;

// Opens an advertisement through the manager, closes the overlay that appears and checks the bool
// the callback gets: false when closed during the countdown, true after it. SetUp resets the host
// first, since the tests share it. Overlay() searches the world on each call, so it returns null
// once the overlay is gone.
class AdOverlayTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    DesktopHost::Reset();  // every placement ready, the player answers
    ads = game::Ostrel::ADManager::Instance();
  }
  game::UIAdOverlay* Overlay() { return world.FindObjectOfType<game::UIAdOverlay>(); }
  game::Ostrel::ADManager* ads = nullptr;
};

TEST_F(AdOverlayTest, ClosedBeforeTheCountdownEndsItAnswersFalse) {
  std::optional<bool> answer;
  ads->OpenAd("buff_mfzs", [&](bool ok) { answer = ok; });
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(Overlay()->AdName(), "buff_mfzs");
  StepSeconds(2.0);
  Overlay()->Close();
  EXPECT_FALSE(answer.has_value()) << "the host's answer arrives between frames";
  Step();
  EXPECT_EQ(answer, std::optional<bool>(false));
  EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(AdOverlayTest, TheCountdownRunsWhileGameTimeStandsStillAndThenTheVideoPays) {
  std::optional<bool> answer;
  engine::Time::SetTimeScale(0.0f);  // the quit dialog, say
  ads->OpenAd("game_fail_mfzs", [&](bool ok) { answer = ok; });
  // The extra 0.1 s carries the run past the end of the countdown, and the time left must stop at
  // exactly 0.
  StepSeconds(game::UIAdOverlay::kCountdownSeconds + 0.1);
  EXPECT_EQ(Overlay()->SecondsLeft(), 0.0f);
  Overlay()->Close();
  Step();
  EXPECT_EQ(answer, std::optional<bool>(true));
  // An answered request leaves no entry behind in callFunDt.
  EXPECT_TRUE(ads->callFunDt.empty());
}

}  // namespace
