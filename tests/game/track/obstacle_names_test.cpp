/*
 * Feeds small XML documents to ReadObstacleNames, which sorts obstacle names by level for one
 * cohort and asks a predicate whether each name is known. A bad entry is dropped with a logged
 * error and the read still succeeds, while broken XML fails the whole read. The error counts are
 * exact, so the log is cleared before each counted read. The last test checks the shipped file
 * against the registered track templates.
 */
#include "game/track/obstacle_names.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/file_io.h"
#include "game/track/track_templates.h"
#include "support/world_fixture.h"

namespace {

class ObstacleNamesTest : public kesto_test::WorldTest {};

std::string Doc(const std::string& levels) { return "<?xml version=\"1.0\"?><Obstacles>" + levels + "</Obstacles>"; }

TEST_F(ObstacleNamesTest, LevelsAndNamesThatDoNotReadAreRefusedWithALine) {
  const auto known = [](const std::string& n) { return n == "Barrier" || n == "Posts"; };
  // The first text is split in two because a hex escape would otherwise swallow the 3 as one more
  // digit.
  const std::pair<const char*, const char*> bad_levels[] = {{"a minus sign that is no minus",
                                                             "\xE2\x88\x92"
                                                             "3"},
                                                            {"below zero", "-3"},
                                                            {"letters", "abc"},
                                                            {"too large", "99999999999"},
                                                            {"a fraction", "2.5"},
                                                            {"nothing", ""}};
  for (const auto& [what, id] : bad_levels) {
    SCOPED_TRACE(what);
    log.Clear();
    game::ObstacleNames names;
    std::string error;
    ASSERT_TRUE(game::ReadObstacleNames(
        Doc(std::string("<Level id=\"") + id +
            "\"><Obstacle name=\"Barrier\"/></Level><Level id=\"4\"><Obstacle name=\"Posts\"/></Level>"),
        "", known, names, error));
    // The bad level goes with its Barrier, and level 4 after it is still read.
    EXPECT_EQ(names.byLevel.size(), 1u);
    EXPECT_EQ(names.byLevel.at(4), (std::vector<std::string>{"Posts"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  }

  log.Clear();
  game::ObstacleNames names;
  std::string error;
  ASSERT_TRUE(game::ReadObstacleNames(
      Doc("<Level id=\"3\"><Obstacle name=\"Barrier\"/><Obstacle name=\"Spaceship\"/><Obstacle/>"
          "<Obstacle name=\"Posts\" cohort=\"Other\"/><Obstacle name=\"Posts\" cohort=\"Mine\"/></Level>"),
      "Mine", known, names, error));
  // Barrier and the Posts of cohort "Mine" stay; the Posts of "Other" are passed over without an
  // error.
  EXPECT_EQ(names.byLevel.at(3), (std::vector<std::string>{"Barrier", "Posts"}));
  EXPECT_EQ(names.all.size(), 2u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2) << "the unknown name and the missing one";
  EXPECT_TRUE(log.Contains("Spaceship"));

  // names still holds the last result here, so a failed read has to empty it.
  EXPECT_FALSE(game::ReadObstacleNames("<Obstacles><Level", "", known, names, error));
  EXPECT_TRUE(names.all.empty());
}

TEST_F(ObstacleNamesTest, TheShippedFileNamesOnlyPlatformsTheTrackHas) {
  game::RegisterTrackTemplates(world);
  std::string xml, error;
  ASSERT_TRUE(engine::ReadFile(std::filesystem::path(KESTO_SOURCE_DIR) / "assets/xml/Obstacles.xml", xml));
  game::ObstacleNames names;
  // The predicate asks the world, so the templates must be registered first.
  ASSERT_TRUE(game::ReadObstacleNames(
      xml, "", [&](const std::string& n) { return world.HasTemplate(n); }, names, error));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_FALSE(names.byLevel.empty());
}

}  // namespace
