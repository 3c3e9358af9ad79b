/*
 * Gives the advertisement names as compile-time C strings, each spelled like its constant, so that
 * callers share one spelling and need no object; the back key, for one, passes exit_game to
 * OpenAd.
 */
#pragma once
// The advertisement names the game opens and closes.
namespace game {

struct OstrelVideoStr {
  static constexpr const char* banner = "banner";
  static constexpr const char* load_msg = "load_msg";
  static constexpr const char* exit_game = "exit_game";
  static constexpr const char* level_win = "level_win";
  static constexpr const char* level_fail = "level_fail";
  static constexpr const char* level_win_mfzs = "level_win_mfzs";
  static constexpr const char* level_fail_mfzs = "level_fail_mfzs";
  static constexpr const char* buff_mfzs = "buff_mfzs";
  static constexpr const char* level_up_mfzs = "level_up_mfzs";
  static constexpr const char* game_fail_mfzs = "game_fail_mfzs";
  static constexpr const char* skin_mfzs = "skin_mfzs";
  static constexpr const char* dj_mfzs = "dj_mfzs";
};

}  // namespace game
