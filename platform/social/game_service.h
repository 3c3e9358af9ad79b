#pragma once
// The platform's game services (sign-in, achievements, leaderboards). On the
// desktop there is no store account: the service is a local file in the data
// folder that keeps each achievement's reported progress and each
// leaderboard's best score, and its screens are drawn by whoever sets
// onShowScreen (the game shows an overlay listing what the file holds).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace platform::social {

class GameService final {
 public:
  enum class Screen { Leaderboard, Achievements };
  using Answer = std::function<void(bool)>;
  static constexpr const char* kFileName = "game_services.json";
  static constexpr int kLayout = 1;

  // The one service of the world.
  static GameService& Get();

  // Reads what the file holds (a corrupt or newer file is logged, kept
  // aside and started afresh); later reports are written back to it. Until
  // then the service keeps its state in memory only.
  void Open(const std::filesystem::path& file);

  // The local user.
  bool IsAuthenticated() const { return authenticated_; }
  void Authenticate(const Answer& answer);
  // Progress in percent (kept at its highest); fails while not signed in.
  void ReportProgress(const std::string& achievementId, double percent, const Answer& answer);
  // Kept when it beats the board's best; fails while not signed in.
  void ReportScore(std::int64_t score, const std::string& leaderboardId, const Answer& answer);
  void ShowLeaderboardUI();
  void ShowAchievementsUI();

  const std::map<std::string, double>& Achievements() const { return achievements_; }
  const std::map<std::string, std::int64_t>& Scores() const { return scores_; }
  // Progress reports asked for an achievement (answered or not).
  int ReportCount(const std::string& achievementId) const {
    const auto it = reports_.find(achievementId);
    return it == reports_.end() ? 0 : it->second;
  }
  int ShownCount(Screen s) const { return s == Screen::Leaderboard ? leaderboardShown_ : achievementsShown_; }

  // How the desktop service answers (sign-in succeeds, reports are kept).
  void SetSignInAnswer(bool ok) { signInAnswer_ = ok; }
  void SetReportAnswer(bool ok) { reportAnswer_ = ok; }
  std::function<void(Screen)> onShowScreen;

 private:
  bool Save();

  std::filesystem::path file_;
  bool authenticated_ = false;
  bool signInAnswer_ = true;
  bool reportAnswer_ = true;
  std::map<std::string, double> achievements_;
  std::map<std::string, std::int64_t> scores_;
  std::map<std::string, int> reports_;
  int leaderboardShown_ = 0;
  int achievementsShown_ = 0;
};

}  // namespace platform::social
