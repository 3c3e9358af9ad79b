#pragma once
// Named constants that several subsystems share: pool names, boss tuning,
// animator keys, analytics and crash-report keys, time units. Texts are
// char arrays so they pass as std::string, std::string_view or C strings.

namespace game::Constants {

namespace Pooling {
namespace UI {
inline constexpr char c_LEVEL_PROGRESS_TILE[] = "UILevelProgressTile";
inline constexpr char c_STAGES_LEVEL_PROGRESS_TILE[] = "UIStagesLevelProgressTile";
}  // namespace UI
namespace Bridge {
inline constexpr char c_WATER_SPLASH_ID[] = "WaterSurfaceSplashSmall";
}  // namespace Bridge
namespace Boss {
inline constexpr char c_BOSS_ID[] = "Boss";
inline constexpr char c_BOSS_CHEST_ID[] = "BossChest";
inline constexpr char c_BOSS_TOUCHED_ID[] = "BossTouched";
}  // namespace Boss
}  // namespace Pooling

namespace Boss {
// Every level divisible by this is a boss level.
inline constexpr int c_LEVEL_STEP = 10;
// Kick-force upgrade level used on boss levels.
inline constexpr int c_KICK_LEVEL = 3;
namespace LaneGeneration {
inline constexpr float c_PADDING = 0.1f;
inline constexpr int c_MIN_ROW_COUNT = 3;
}  // namespace LaneGeneration
namespace Animations {
inline constexpr char c_MOVE_KEY_ID[] = "Move";
inline constexpr char c_TOUCHED_KEY_ID[] = "Touched";
inline constexpr char c_ESCAPE_KEY_ID[] = "Escape";
inline constexpr char c_CHEST_OPEN_KEY_ID[] = "Open";
}  // namespace Animations
}  // namespace Boss

namespace Incremental {
namespace OfflineEarnings {
inline constexpr char c_UI_OFFLINE_EARNINGS_MENU_ID[] = "UI_OfflineRewardMenu";
}  // namespace OfflineEarnings
}  // namespace Incremental

namespace Tracking {
inline constexpr char c_GAME_STARTED[] = "GameStarted";
inline constexpr char c_GAME_FINISHED[] = "GameFinished";
namespace Gameplay {
inline constexpr char c_TAP_TAP_VALUE[] = "TapTapValue";
inline constexpr char c_TAP_TAP_ID[] = "TapTap";
}  // namespace Gameplay
namespace RV {
inline constexpr char c_RV_TYPE[] = "RVType";
inline constexpr char c_RV_OFFLINE_OPTION[] = "RVOfflineOption";
inline constexpr char c_OFFLINE_EARNINGS_ID[] = "OfflineEarnings";
inline constexpr char c_SCORE_COINS_ID[] = "ScoreCoins";
inline constexpr char c_CONTINUE_GAME_ID[] = "ContinueGame";
inline constexpr char c_RVINCREMENTAL_ID[] = "RVIncremental";
}  // namespace RV
namespace Upgrade {
inline constexpr char c_UPGRADE_ID[] = "Upgrade";
inline constexpr char c_UPGRADE_TYPE_ID[] = "UpgradeType";
}  // namespace Upgrade
namespace ComboScore {
inline constexpr char c_COMBO_SCORE_ID[] = "ComboScore";
inline constexpr char c_COMBO_SCORE_VALUE[] = "ComboScoreValue";
}  // namespace ComboScore
namespace Coins {
inline constexpr char c_COINS_AMOUNT_VALUE_ID[] = "CoinAmountValue";
inline constexpr char c_COINS_AMOUNT_ID[] = "CoinAmount";
}  // namespace Coins
namespace Spline {
inline constexpr char c_SPLINE_END_REACHED[] = "SplineEndReached";
inline constexpr char c_SPLINE_START[] = "SplineStart";
inline constexpr char c_BENDED_TO_SPLINE[] = "BendedToSpline";
}  // namespace Spline
}  // namespace Tracking

namespace Timer {
inline constexpr float c_SECONDS_IN_HOUR = 3600.0f;
inline constexpr float c_SECONDS_IN_MINUTE = 60.0f;
inline constexpr float c_MINUTES_IN_HOUR = 60.0f;
inline constexpr float c_HOURS_IN_DAY = 24.0f;
inline constexpr float c_DAYS_IN_WEEK = 7.0f;
}  // namespace Timer

namespace TrivaneStore {
// Shop label of character skins.
inline constexpr int c_CHARACTER_SKIN_TAG_ID = 72;
}  // namespace TrivaneStore

}  // namespace game::Constants
