/*
 * Keeps achievement progress and best scores in two maps and rewrites the whole file after each
 * accepted report. Open fills the maps and sets the path that Save uses, and a report is accepted
 * only after Authenticate has signed the user in. Answers are called before the method returns.
 * The screen calls just count and pass the request to onShowScreen.
 */
#include "platform/social/game_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <system_error>

#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/core/world_serial.h"

namespace platform::social {

GameService& GameService::Get() {
  // Per world, like every static of the game: a new world starts signed out.
  static GameService service;
  static std::uint64_t world = 0;
  if (world != engine::CurrentWorldSerial()) {
    world = engine::CurrentWorldSerial();
    // Replaces the contents but not the object, so references from Get stay valid. The file path,
    // the sign-in and onShowScreen are cleared too and must be set again for the new world.
    service = GameService{};
  }
  return service;
}

void GameService::Open(const std::filesystem::path& file) {
  file_ = file;
  achievements_.clear();
  scores_.clear();
  std::string text;
  if (!engine::ReadFile(file, text)) return;  // a fresh service
  try {
    const auto j = nlohmann::json::parse(text);
    const int layout = j.at("layout").get<int>();
    if (layout > kLayout)
      throw std::runtime_error("its layout " + std::to_string(layout) + " is newer than this build reads");
    achievements_ = j.value("achievements", std::map<std::string, double>{});
    scores_ = j.value("scores", std::map<std::string, std::int64_t>{});
  } catch (const std::exception& e) {
    // The achievements may already be loaded when reading the scores throws, so both maps are
    // emptied.
    achievements_.clear();
    scores_.clear();
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::filesystem::path aside = file.string() + ".bad-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    engine::Log::Error("Game services: " + file.filename().string() + " does not read (" + e.what() +
                       "); starting afresh" + (ec ? std::string() : ", the file kept as " + aside.filename().string()));
  }
}

bool GameService::Save() {
  if (file_.empty()) return true;
  const nlohmann::json j = {{"layout", kLayout}, {"achievements", achievements_}, {"scores", scores_}};
  std::string error;
  if (engine::WriteFileAtomic(file_, j.dump(2) + "\n", &error)) return true;
  engine::Log::Error("Game services: could not write " + file_.filename().string() + ": " + error);
  return false;
}

void GameService::Authenticate(const Answer& answer) {
  authenticated_ = signInAnswer_;
  if (answer) answer(authenticated_);
}

void GameService::ReportProgress(const std::string& achievementId, double percent, const Answer& answer) {
  ++reports_[achievementId];
  bool ok = authenticated_ && reportAnswer_;
  if (ok) {
    double& kept = achievements_[achievementId];
    // After 40, a report of 25 leaves 40 in place and still answers true if the save succeeds.
    kept = std::max(kept, percent);
    ok = Save();
  }
  if (answer) answer(ok);
}

void GameService::ReportScore(std::int64_t score, const std::string& leaderboardId, const Answer& answer) {
  bool ok = authenticated_ && reportAnswer_;
  if (ok) {
    const auto it = scores_.find(leaderboardId);
    // A board without an entry takes any first score, even a negative one. A lower score changes
    // nothing but still saves, so a true answer means accepted and not a new best.
    if (it == scores_.end() || score > it->second) scores_[leaderboardId] = score;
    ok = Save();
  }
  if (answer) answer(ok);
}

void GameService::ShowLeaderboardUI() {
  ++leaderboardShown_;
  if (onShowScreen) onShowScreen(Screen::Leaderboard);
}

void GameService::ShowAchievementsUI() {
  ++achievementsShown_;
  if (onShowScreen) onShowScreen(Screen::Achievements);
}

}  // namespace platform::social
