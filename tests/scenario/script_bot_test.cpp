// The script's "bot": the frame from which the --autoplay bot loses on
// purpose, and the host handing it to the bot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/host.h"
#include "app/script.h"

namespace {

// One Script is parsed again and again on purpose, so that a value kept from an earlier parse
// would show.
TEST(ScriptBot, LoseAtIsAFrameAndBadValuesAreRefused) {
  app::Script script;
  std::string error;
  ASSERT_TRUE(script.Parse(nlohmann::json::parse(R"({"steps": []})"), error)) << error;
  // Without "bot" the frame is an empty optional, not 0, so "never asked for" can't be mistaken
  // for a frame.
  EXPECT_FALSE(script.Bot().loseAt);
  // The 900 read here is still in the Script when the loop below begins, which gives the first
  // refused case a real value to clear.
  ASSERT_TRUE(script.Parse(nlohmann::json::parse(R"({"steps": [], "bot": {"loseAt": 900}})"), error)) << error;
  EXPECT_EQ(script.Bot().loseAt, 900);
  const std::pair<const char*, const char*> cases[] = {
      {R"("bot": 3)", "\"bot\" must be an object"},
      {R"("bot": {"loseAt": 0})", "bot.loseAt must be a whole number from 1 to"},
      {R"("bot": {"loseAt": 2.5})", "bot.loseAt must be a whole number"},
      {R"("bot": {"loseAt": "soon"})", "bot.loseAt must be a whole number"},
  };
  for (const auto& [bot, message] : cases) {
    EXPECT_FALSE(script.Parse(nlohmann::json::parse(std::string(R"({"steps": [], )") + bot + "}"), error)) << bot;
    EXPECT_NE(error.find(message), std::string::npos) << bot << ": " << error;
    EXPECT_FALSE(script.Bot().loseAt) << "a refused script leaves no bot setting behind";
  }
}

TEST(ScriptBot, TheHostGivesTheBotItsFrame) {
  // The process id keeps test processes running at the same time apart, and the removal clears
  // what an earlier process with the same id left.
  const auto dir = std::filesystem::temp_directory_path() / ("kesto_script_bot_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The stream is a temporary that closes at the end of this statement, so the script is complete
  // on disk before the host reads it.
  std::ofstream(dir / "script.json") << R"({"steps": [], "bot": {"loseAt": 321}})";
  app::Options o;
  o.headless = true;
  o.autoplay = true;
  o.data_dir = (dir / "data").string();
  o.script = (dir / "script.json").string();
  {
    // The inner scope destroys the host before its data folder is removed.
    app::Host host(o);
    ASSERT_TRUE(host.Start());
    ASSERT_NE(host.Autoplay(), nullptr);
    EXPECT_EQ(host.Autoplay()->GetSettings().loseAtFrame, 321);
    host.Shutdown();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
