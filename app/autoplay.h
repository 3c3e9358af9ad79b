#pragma once
// The --autoplay test bot. It plays as a player would, through input alone:
// it starts the run once the main level is set up (a tap; a direct start
// when the tap does not start one), and while the runner can be steered it
// reads the road ahead (blocks, gates, obstacles, bridge edges along the
// runner's path), plans where to run and drags the pointer there. At the
// end it taps the tap bar and then presses through the result screens to
// the next level. Soak
// tests and benchmarks use it; scenario tests read its counters.
//
// Deterministic: it draws no random numbers and acts on game state only.
// Once a level runs it allocates nothing per frame (buffers are reused).
//
// Trace (--trace), event "autoplay":
//   {"action": "start", "level", "by": "tap" | "call" | "game"}  it started the run
//     (by its tap, directly because the tap started nothing, or found it started);
//   {"action": "end", "level", "pieces", "score", "wrongHits"}  the runner reached the end
//     trigger (wrongHits: wrong-colour pieces it ran into on this run);
//   {"action": "lost", "level", "pieces", "wrongHits"}  the runner stopped short of it;
//   {"action": "tap", "level", "button"}  it pressed a result screen's button
//     (also the revive offer's, the tutorial's and the game-over screen's);
//   {"action": "upgrade", "level", "upgrade", "cost"}  it bought an upgrade on
//     the start screen (with buyUpgrades).
//
// A lost run: the bot presses the revive offer's video button (the script's
// ads answer it: watched, it revives; not, the run ends), then closes the
// tutorial and takes the settle screen's button, which reloads the level.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/autoplay_planner.h"
#include "app/autoplay_road.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {
class Collider;
class SplinePath;
}  // namespace engine

namespace game {
class ColorBlock;
class ColorChanger;
class PlayerController;
}  // namespace game

namespace app {

class AutoPlayer {
 public:
  struct Settings {
    // Wrong-colour blocks to run into on purpose, each once the stack holds
    // at least minPiecesForWrong pieces (tests of losing pieces).
    int wrongHits = 0;
    int minPiecesForWrong = 3;
    // Frames to wait in a freshly loaded main level before starting, and
    // for a tap to start the run before it is started directly.
    int settleFrames = 20;
    int tapWaitFrames = 30;
    // The road is read and the plan made every this many frames, or once
    // the runner has run replanDistance since the last plan; between plans
    // the last one steers (the runner moves half a unit a frame).
    int replanEvery = 6;
    float replanDistance = 3.0f;
    // From this frame of the world on, the bot steers into the next
    // obstacle or wrong colour until the run is lost, once a session
    // (--script's "bot": {"loseAt": N}); -1: it never loses on purpose.
    long long loseAtFrame = -1;
    AutoplayPlanner::Settings planner;
    // On the start screen, before play: tap the button of the cheapest
    // upgrade the coins cover (one a level).
    bool buyUpgrades = false;
  };

  explicit AutoPlayer(engine::World& world);
  AutoPlayer(engine::World& world, const Settings& settings);
  ~AutoPlayer();
  AutoPlayer(const AutoPlayer&) = delete;
  AutoPlayer& operator=(const AutoPlayer&) = delete;

  // Pushes this frame's input; the host calls it before the world ticks.
  void BeforeTick();

  // ---- What the bot did (counters of the whole session).
  int RunsStarted() const { return runs_started_; }
  int EndsReached() const { return ends_reached_; }
  int RunsLost() const { return runs_lost_; }
  int WrongHits() const { return wrong_hits_; }
  int Presses() const { return presses_; }
  // Buttons of the result screens it pressed.
  int ResultTaps() const { return result_taps_; }
  // Revives the game granted, and whether the loss on purpose is done.
  int Revives() const { return revives_; }
  bool LostOnPurpose() const { return lost_on_purpose_; }
  int UpgradesBought() const { return upgrades_bought_; }
  bool InRun() const { return in_run_; }
  bool StartedByTap() const { return started_by_tap_; }
  // The last plan's target offset and the items it saw.
  float Target() const { return target_; }
  const std::vector<PlanItem>& PlannedItems() const { return plan_items_; }
  const AutoplayPlanner& Planner() const { return planner_; }
  Settings& GetSettings() { return settings_; }

 private:
  // What the bot remembers of one thing on the road between scans.
  struct Seen {
    PlanKind kind = PlanKind::Block;
    engine::Ref<game::ColorBlock> block;
    engine::Ref<engine::Collider> collider;
    engine::Ref<game::ColorChanger> gate;
    const engine::SceneObject* platform = nullptr;  // where a block was laid
    // World geometry of a block (blocks lie still; colliders are read live).
    glm::vec3 center{0.0f}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    glm::vec3 half{0.0f};
    // A block's measures in the path frame, kept while it lies still.
    AutoplayRoad::Memo memo;
  };
  void OnSceneLoaded();
  void TryStart();
  void BeginRun(const char* by);
  void ReachEnd();
  void Steer(game::PlayerController& pc);
  void SampleFrames(game::PlayerController& pc, float fromAlong);
  void Rescan(game::PlayerController& pc);
  // What a component is to the road, by the first of these it casts to.
  enum class RoadClass : std::uint8_t { None, Block, Pickup, Gate, Collider };
  RoadClass ClassOf(engine::Component& c);
  void ScanObject(engine::SceneObject& root);
  void BuildItems(float bodyAlong);
  void Press(float x);
  void Move(float x);
  void Release();
  void Tap();
  // A tap on the centre of a screen element.
  void TapAt(const engine::SceneObject& element);
  void StepResults();
  // True while it is buying an upgrade on the start screen.
  bool BuyUpgrade();
  // True while an advertisement covers the game (closing it when it may).
  bool HandleAdOverlay();
  void Subscribe();
  void Unsubscribe();
  game::PlayerController* Controller() const;

  engine::World& world_;
  Settings settings_;
  AutoplayPlanner planner_;
  const std::string main_level_;
  const std::string obstacle_tag_;
  const std::string stack_obstacle_tag_;

  // Level and run state.
  long long level_frames_ = 0;  // frames since the main level loaded
  bool run_done_ = false;       // this level's run was started already
  bool in_run_ = false;
  bool end_seen_ = false;
  bool lost_seen_ = false;
  int tap_frames_ = -1;  // frames since the start tap, -1 before it
  int start_retaps_ = 0;  // taps again on a start screen that took none
  bool started_by_tap_ = false;
  engine::Subscriptions scene_subscription_;
  engine::Subscriptions run_subscriptions_;
  int wrong_hits_left_ = 0;
  int run_wrong_hits_from_ = 0;  // wrong_hits_ when this run started

  // Pointer.
  bool pressed_ = false;
  bool release_pending_ = false;
  float pointer_x_ = 0.0f;
  float pointer_y_ = 0.0f;
  int tap_phase_ = 0;  // 1: the tap's press was pushed, its release is due
  int endgame_tap_timer_ = 0;

  // The road.
  std::vector<Seen> seen_;
  std::vector<engine::SceneObject*> scan_stack_;
  std::vector<std::pair<const std::type_info*, RoadClass>> road_classes_;
  std::array<std::pair<const std::type_info*, RoadClass>, 64> class_slots_{};
  std::vector<const engine::SceneObject*> platforms_;
  std::vector<const engine::SceneObject*> scanned_platforms_;
  std::vector<Seen> last_seen_;  // the scan before, whose blocks' memos carry over
  AutoplayRoad road_;
  std::vector<PlanItem> plan_items_;
  int frames_since_scan_ = 1 << 20;
  float target_ = 0.0f;
  // What the last plan was made for, and how far the runner ran since.
  int frames_since_plan_ = 1 << 20;
  float shift_ = 0.0f;
  float last_advance_ = 0.0f;
  PlanInput planned_;

  // Session counters.
  int runs_started_ = 0;
  int ends_reached_ = 0;
  int runs_lost_ = 0;
  int wrong_hits_ = 0;
  int presses_ = 0;
  int result_taps_ = 0;
  int revives_ = 0;
  bool lost_on_purpose_ = false;
  int upgrades_bought_ = 0;
  // The start screen's purchase: 0 not yet, 1 tapped (waiting for the
  // button to answer), 2 done for this level.
  int upgrade_phase_ = 0;
  int upgrade_frames_ = 0;

  // The result screens.
  int results_frames_ = 0;
  int offer_frames_ = 0;
  int result_seen_frames_ = 0;
  const void* result_button_ = nullptr;
};

}  // namespace app
