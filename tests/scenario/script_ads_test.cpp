// The script's "ads": what the desktop host answers, for every placement and
// per placement, over the command line's values.
#include <gtest/gtest.h>

#include "app/script.h"

namespace {

using platform::bridge::AdAnswer;
using platform::bridge::AdPlan;

// Three layers are stacked here, the command line's plan, the script's "ads" and one placement,
// and the expectations show which layer each field comes from.
TEST(ScriptAds, FieldsOverTheCommandLineAndPlacementsOverBoth) {
  app::Script script;
  std::string error;
  ASSERT_TRUE(script.Parse(nlohmann::json::parse(R"({"steps": [], "ads": {"answer": false, "delay_frames": 7,
      "placements": {"dj_mfzs": {"ready": false}, "skin_mfzs": {"answer": null}, "buff_mfzs": {"answer": "player"}}}})"),
                           error))
      << error;
  // The bottom layer sets every field. "ads" names no ready, so true shows through, while its
  // answer and delay replace True and 30 with False and 7.
  const AdPlan commandLine{true, AdAnswer::True, 30};
  const AdPlan all = script.Ads().Over(commandLine);
  EXPECT_TRUE(all.ready);
  EXPECT_EQ(all.answer, AdAnswer::False);
  EXPECT_EQ(all.delayFrames, 7);
  const auto& p = script.PlacementAds();
  // A placement goes over the combined plan, not over the command line's. dj_mfzs therefore
  // changes ready alone and still gets False from "ads"; over commandLine it would get True.
  const AdPlan dj = p.at("dj_mfzs").Over(all);
  EXPECT_FALSE(dj.ready);
  EXPECT_EQ(dj.answer, AdAnswer::False);
  // A null answer counts as given, not as left out: it turns into Withheld, where a missing field
  // would have kept False.
  EXPECT_EQ(p.at("skin_mfzs").Over(all).answer, AdAnswer::Withheld);
  EXPECT_EQ(p.at("buff_mfzs").Over(all).answer, AdAnswer::Player);
  EXPECT_EQ(p.at("buff_mfzs").Over(all).delayFrames, 7);
}

TEST(ScriptAds, EachBadFieldIsRefusedWithItsOwnMessage) {
  // Each fragment is valid JSON once joined to "steps", so the refusal comes from Script's own
  // checks. The messages are matched as substrings, which lets the delay row stop before the upper
  // limit.
  const std::pair<const char*, const char*> cases[] = {
      {R"("ads": [1])", "\"ads\" must be an object"},
      {R"("ads": {"ready": "yes"})", "ads.ready must be true or false"},
      {R"("ads": {"answer": "maybe"})", "ads.answer must be true, false, null"},
      {R"("ads": {"delay_frames": 0})", "ads.delay_frames must be a whole number from 1 to"},
      {R"("ads": {"delay_frames": 2.5})", "ads.delay_frames must be a whole number"},
      {R"("ads": {"placements": []})", "ads.placements must be an object"},
      {R"("ads": {"placements": {"dj_mfzs": true}})", "ads.placements.dj_mfzs must be an object"},
      {R"("ads": {"placements": {"dj_mfzs": {"ready": 1}}})", "ads.placements.dj_mfzs.ready must be true or false"},
  };
  for (const auto& [ads, message] : cases) {
    app::Script script;
    std::string error;
    EXPECT_FALSE(script.Parse(nlohmann::json::parse(std::string(R"({"steps": [], )") + ads + "}"), error)) << ads;
    EXPECT_NE(error.find(message), std::string::npos) << ads << ": " << error;
  }
}

}  // namespace
