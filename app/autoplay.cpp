#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/spline/spline_follower.h"
#include "engine/spline/spline_path.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/core/current_game.h"
#include "game/core/game_layers.h"
#include "game/core/game_levels.h"
#include "game/core/spline_helper.h"
#include "game/core/spline_platform.h"
#include "game/core/tags.h"
#include "game/run/alphabet_pickup.h"
#include "game/run/color_block.h"
#include "game/run/game_manager.h"
#include "game/run/obstacle.h"
#include "game/run/pickup.h"
#include "game/run/player_controller.h"
#include "game/run/power_ups_manager.h"
#include "game/run/scoring_system.h"
#include "game/run/spline_follower_helper.h"
#include "game/track/color_changer.h"
#include "game/ui/ui_ad_overlay.h"
#include "game/ui/ui_continue_game_menu.h"
#include "game/ui/ui_level_complete.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_rv_button.h"
#include "game/ui/ui_settle.h"
#include "game/ui/ui_tutorial.h"
#include "game/ui/ui_upgrade_button.h"
#include "game/data/incremental_manager.h"

namespace app {
namespace {

// Path samples are this far apart; items take the frame of the nearest.
constexpr float kFrameStep = AutoplayRoad::kStep;
// Rescan the platforms when a plan is made this many frames after the last
// scan, even when the chain ahead is unchanged: lanes are laid over several
// frames.
constexpr int kRescanFrames = 18;
// The chain of platforms is followed this much beyond the lookahead.
constexpr float kChainMargin = 8.0f;
// Pointer: presses start here (share of the viewport), and a drag that would
// leave the screen by less than this many pixels is pressed again instead.
constexpr float kPressY = 0.62f;
constexpr float kEdgePixels = 2.0f;
constexpr int kEndGameTapEvery = 6;
// The longest wait for a boss level's run to start by itself (its boss
// appears in 1 s and starts the run half a second later).
constexpr int kBossStartWaitFrames = 300;
// The result screens are looked for every this many frames, and a button
// is pressed once it has been up this long.
constexpr int kResultsLookEvery = 10;
constexpr int kResultsReadFrames = 60;

// Oriented box of a collider in world space; false for shapes it cannot read.
bool ColliderBox(const engine::Collider& c, glm::vec3& center, glm::vec3& r, glm::vec3& u, glm::vec3& f,
                 glm::vec3& half) {
  const engine::Transform& t = c.GetTransform();
  const glm::vec3 scale = glm::abs(t.LossyScale());
  glm::vec3 local_center = c.Center();
  switch (c.Kind()) {
    case engine::ColliderKind::Box: half = static_cast<const engine::BoxCollider&>(c).Size() * 0.5f * scale; break;
    case engine::ColliderKind::Sphere:
      half = glm::vec3(static_cast<const engine::SphereCollider&>(c).Radius() * std::max({scale.x, scale.y, scale.z}));
      break;
    case engine::ColliderKind::Capsule: {
      const auto& cap = static_cast<const engine::CapsuleCollider&>(c);
      glm::vec3 h(cap.Radius());
      h[static_cast<int>(cap.Direction())] = std::max(cap.Height() * 0.5f, cap.Radius());
      half = h * scale;
      break;
    }
    case engine::ColliderKind::Mesh: {
      const auto& pts = static_cast<const engine::MeshCollider&>(c).Positions();
      if (pts.empty()) return false;
      glm::vec3 lo = pts[0], hi = pts[0];
      for (const glm::vec3& p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      local_center += (lo + hi) * 0.5f;
      half = (hi - lo) * 0.5f * scale;
      break;
    }
  }
  center = t.TransformPoint(local_center);
  r = t.Right();
  u = t.Up();
  f = t.Forward();
  return true;
}

// Half the sideways extent of a collider across the path's right axis.
float HalfAcross(const engine::Collider* c, const glm::vec3& right, float fallback) {
  glm::vec3 center, r, u, f, half;
  if (!c || !ColliderBox(*c, center, r, u, f, half)) return fallback;
  return std::abs(glm::dot(r, right)) * half.x + std::abs(glm::dot(u, right)) * half.y +
         std::abs(glm::dot(f, right)) * half.z;
}

const engine::Collider* FirstCollider(const engine::SceneObject* o) {
  return o ? o->GetComponentInChildren<engine::Collider>() : nullptr;
}

// The run's score for the trace; the trace creates no manager.
int ScoreOrZero() {
  const game::ScoringSystem* scoring = game::ScoringSystem::Existing();
  return scoring ? scoring->SessionScore() : 0;
}

}  // namespace

AutoPlayer::AutoPlayer(engine::World& world) : AutoPlayer(world, Settings{}) {}

AutoPlayer::AutoPlayer(engine::World& world, const Settings& settings)
    : world_(world),
      settings_(settings),
      planner_(settings.planner),
      main_level_(game::GameLevelName(game::GameLevels::MainLevel)),
      obstacle_tag_(game::Tags::GetTagFor(game::Tags::GameTags::Obstacle)),
      stack_obstacle_tag_(game::Tags::GetTagFor(game::Tags::GameTags::StackObstacle)) {
  seen_.reserve(2048);
  scan_stack_.reserve(1024);
  road_classes_.reserve(256);
  platforms_.reserve(32);
  scanned_platforms_.reserve(32);
  last_seen_.reserve(2048);
  plan_items_.reserve(2048);
  scene_subscription_.Add(world_.sceneLoaded, this, [this](const std::string&) { OnSceneLoaded(); });
}

AutoPlayer::~AutoPlayer() = default;

void AutoPlayer::Subscribe() {
  Unsubscribe();
  run_subscriptions_.Add(game::EndGameInit::onEndGameStart(), this, [this] { ReachEnd(); });
  run_subscriptions_.Add(game::GameManager::onRevive(), this, [this](const game::ReviveDetails&) { ++revives_; });
  run_subscriptions_.Add(game::PlayerController::onWrongStackPieceHit(), this, [this] {
    ++wrong_hits_;
    if (wrong_hits_left_ > 0) --wrong_hits_left_;
  });
}

void AutoPlayer::Unsubscribe() { run_subscriptions_.Clear(); }

void AutoPlayer::ReachEnd() {
  if (!in_run_ || end_seen_) return;
  end_seen_ = true;
  ++ends_reached_;
  if (!engine::Trace::Enabled()) return;
  game::PlayerController* pc = Controller();
  engine::Trace::Emit("autoplay", {{"action", "end"},
                                   {"level", game::CurrentGame::level},
                                   {"pieces", pc ? static_cast<int>(pc->piecesList.size()) : 0},
                                   {"score", ScoreOrZero()},
                                   {"wrongHits", wrong_hits_ - run_wrong_hits_from_}});
}

game::PlayerController* AutoPlayer::Controller() const {
  const game::GameManager* gm = game::GameManager::Existing();
  return gm ? gm->LocalPlayerController() : nullptr;
}

void AutoPlayer::OnSceneLoaded() {
  if (pressed_) Release();
  level_frames_ = 0;
  run_done_ = false;
  in_run_ = false;
  end_seen_ = false;
  lost_seen_ = false;
  tap_frames_ = -1;
  start_retaps_ = 0;
  started_by_tap_ = false;
  results_frames_ = 0;
  offer_frames_ = 0;
  result_seen_frames_ = 0;
  result_button_ = nullptr;
  upgrade_phase_ = 0;
  upgrade_frames_ = 0;
  seen_.clear();
  last_seen_.clear();
  platforms_.clear();
  scanned_platforms_.clear();
  frames_since_scan_ = 1 << 20;
  frames_since_plan_ = 1 << 20;
}

// ------------------------------------------------------------------ pointer

void AutoPlayer::Press(float x) {
  engine::Input::Of(world_).PushPointer({engine::PointerEvent::Type::Down, {x, pointer_y_}});
  pressed_ = true;
  pointer_x_ = x;
  ++presses_;
}

void AutoPlayer::Move(float x) {
  engine::Input::Of(world_).PushPointer({engine::PointerEvent::Type::Move, {x, pointer_y_}});
  pointer_x_ = x;
}

void AutoPlayer::Release() {
  engine::Input::Of(world_).PushPointer({engine::PointerEvent::Type::Up, {pointer_x_, pointer_y_}});
  pressed_ = false;
}

void AutoPlayer::Tap() {
  const glm::vec4 vp = engine::Input::Of(world_).Viewport();
  pointer_y_ = vp.y + vp.w * kPressY;
  Press(vp.x + vp.z * 0.5f);
  tap_phase_ = 1;
}

// -------------------------------------------------------------------- frame

void AutoPlayer::BeforeTick() {
  if (tap_phase_ == 1) {  // a tap's release comes one frame after its press
    Release();
    tap_phase_ = 0;
    return;
  }
  if (world_.ActiveSceneName() != main_level_ || !game::GameManager::Existing()) return;
  game::GameManager& gm = game::GameManager::Instance();
  game::PlayerController* pc = Controller();
  if (!gm.LocalPlayer() || !pc) return;
  ++level_frames_;

  if (!in_run_) {
    TryStart();
    return;
  }
  if (end_seen_ || pc->isEndGame || gm.isEndGame) {
    ReachEnd();  // when the end trigger's event was missed (its list was emptied)
    if (pressed_) {
      Release();
      return;
    }
    // Through the end game: taps fill its bar until the finish line.
    if (gm.isEndGame && !gm.finishLineCrossed) {
      if (++endgame_tap_timer_ >= kEndGameTapEvery) {
        endgame_tap_timer_ = 0;
        Tap();
      }
      return;
    }
    StepResults();
    return;
  }
  if (!pc->canMove) {
    if (!lost_seen_) {
      lost_seen_ = true;
      ++runs_lost_;
      if (settings_.loseAtFrame >= 0 && world_.GetTime().frame_count >= settings_.loseAtFrame)
        lost_on_purpose_ = true;
      if (engine::Trace::Enabled())
        engine::Trace::Emit("autoplay", {{"action", "lost"},
                                         {"level", game::CurrentGame::level},
                                         {"pieces", static_cast<int>(pc->piecesList.size())},
                                         {"wrongHits", wrong_hits_ - run_wrong_hits_from_}});
    }
    if (pressed_) {
      Release();
      return;
    }
    // The revive offer, then the lost run's screens.
    StepResults();
    return;
  }
  lost_seen_ = false;  // a revive runs on
  if (!pc->canControl) {
    if (pressed_) Release();
    return;
  }
  Steer(*pc);
}

// The screens after the kick: the level-complete screen's next button, then
// the settle screen's main button (which plays the video when one is
// offered; the script's ads decide its answer). Each is pressed once it has
// been up for a while, as a player reads it first.
void AutoPlayer::StepResults() {
  if (++results_frames_ < kResultsLookEvery) return;
  results_frames_ = 0;
  if (HandleAdOverlay()) return;
  engine::Button* target = nullptr;
  auto* offer = world_.FindObjectOfType<game::UIContinueGameMenu>();
  auto* tutorial = world_.FindObjectOfType<game::UITutorial>();
  auto* settle = world_.FindObjectOfType<game::UISettle>();
  if (offer) {
    if (!offer->Pending()) target = offer->continueButton.Get();
  } else if (tutorial) {
    target = tutorial->closeButton.Get();
  } else if (settle) {
    if (!settle->Pending()) target = settle->mainButton.Get();
  } else if (auto* complete = world_.FindObjectOfType<game::UILevelComplete>()) {
    target = complete->nextButton.Get();
  } else if (auto* over = world_.FindObjectOfType<game::UIGameOver>()) {
    target = over->restartButton.Get();
  }
  if (!target || !target->IsInteractable() || !target->Object().ActiveInHierarchy()) {
    result_button_ = nullptr;
    result_seen_frames_ = 0;
    return;
  }
  if (result_button_ != target) {
    result_button_ = target;
    result_seen_frames_ = 0;
  }
  result_seen_frames_ += kResultsLookEvery;
  if (result_seen_frames_ < kResultsReadFrames) return;
  result_seen_frames_ = 0;
  TapAt(target->Object());
  ++result_taps_;
  if (engine::Trace::Enabled())
    engine::Trace::Emit("autoplay",
                        {{"action", "tap"}, {"level", game::CurrentGame::level}, {"button", target->Object().Name()}});
}

void AutoPlayer::TapAt(const engine::SceneObject& element) {
  const auto* rt = element.GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = engine::FindCanvasOf(element);
  if (!rt || !canvas) return;
  const glm::vec4 p = rt->CanvasMatrix() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  const glm::vec4 vp = engine::Input::Of(world_).Viewport();
  const glm::vec2 ref = canvas->ReferenceResolution();
  const float s = std::max(1e-6f, std::min(vp.z / ref.x, vp.w / ref.y));
  // Canvas units around the centre back to window pixels (y from the top).
  const glm::vec2 in_view = (glm::vec2(p.x, p.y) - ref * 0.5f) * s + glm::vec2(vp.z, vp.w) * 0.5f;
  pointer_y_ = vp.y + vp.w - in_view.y;
  Press(vp.x + in_view.x);
  tap_phase_ = 1;
}

// The desktop's advertisement covers the game: the bot watches it to the
// end of its countdown and closes it, as a player who takes the reward.
bool AutoPlayer::HandleAdOverlay() {
  const game::UIAdOverlay* overlay = world_.FindObjectOfType<game::UIAdOverlay>();
  if (!overlay) return false;
  if (overlay->SecondsLeft() > 0.0f || tap_phase_ != 0) return true;
  for (engine::Transform* child : overlay->GetTransform().Children())
    if (child->Object().Name() == "Close") {
      TapAt(child->Object());
      break;
    }
  return true;
}

void AutoPlayer::TryStart() {
  game::GameManager& gm = game::GameManager::Instance();
  game::PlayerController* pc = Controller();
  if (run_done_ || !pc) return;
  if (tap_frames_ < 0 && level_frames_ % kResultsLookEvery == 0 && HandleAdOverlay()) {
    // The wait for the menu starts again once the advertisement is gone.
    level_frames_ = 0;
    return;
  }
  // A run is on when the runner moves; the game's in-progress flag alone
  // may still be left over from the level before.
  if (gm.isGameInProgress && pc->canMove) {
    BeginRun(tap_frames_ >= 0 ? "tap" : "game");
    return;
  }
  if (level_frames_ < settings_.settleFrames) return;
  // A boss level's run starts by itself once the boss has appeared; the
  // bot waits for it as a player may.
  if (game::CurrentGame::isBossLevel && level_frames_ < kBossStartWaitFrames) return;
  if (tap_frames_ < 0) {
    // The start screen takes no tap while it fades in; a player waits too.
    if (const auto* menu = world_.FindObjectOfType<game::UIMainMenu>();
        menu && menu->canvasGroup && menu->canvasGroup->Alpha() < 1.0f)
      return;
    if (BuyUpgrade()) return;
    tap_frames_ = 0;
    Tap();
    return;
  }
  if (HandleAdOverlay()) return;
  if (const auto* offer = world_.FindObjectOfType<game::UIVideoBegin>()) {
    // The fever-start offer: the bot takes the video (the script's ads
    // answer it), or starts without it when no video button shows.
    if (++offer_frames_ < kResultsReadFrames || tap_phase_ != 0) return;
    offer_frames_ = 0;
    const auto* video = offer->btn ? offer->btn->GetComponent<game::UIFeverRVStart>() : nullptr;
    if (video && video->Pending()) return;
    if (video && offer->btn->ActiveInHierarchy() && video->button && video->button->IsInteractable())
      TapAt(*offer->btn);
    else if (offer->closeButton)
      TapAt(offer->closeButton->Object());
    return;
  }
  if (++tap_frames_ != settings_.tapWaitFrames) return;
  if (const auto* menu = world_.FindObjectOfType<game::UIMainMenu>(); menu && menu->Object().ActiveInHierarchy()) {
    // The start screen is up but took no tap: the result screen before it
    // may still have been leaving and caught it. A player taps again.
    if (++start_retaps_ % 10 == 0)
      engine::Log::Warning("Autoplay: the start screen took " + std::to_string(start_retaps_) + " taps and no run");
    tap_frames_ = 0;
    Tap();
    return;
  }
  // The tap started nothing (no tap-to-start screen here): start directly,
  // once.
  gm.StartGame();
  if (gm.isGameInProgress && pc->canMove) {
    BeginRun("call");
  } else {
    engine::Log::Warning("Autoplay: the run did not start, neither by a tap nor directly");
  }
}

// The start screen's upgrades, bought as a player would: a tap on the
// button of the cheapest one the coins cover, then a look at the result
// before play.
bool AutoPlayer::BuyUpgrade() {
  if (!settings_.buyUpgrades || upgrade_phase_ == 2) return false;
  if (upgrade_phase_ == 1) {
    if (tap_phase_ != 0 || ++upgrade_frames_ < kResultsLookEvery) return true;
    upgrade_phase_ = 2;
    return false;
  }
  const game::IncrementalManager* m = game::IncrementalManager::Existing();
  game::UIUpgradeButton* cheapest = nullptr;
  int cost = 0;
  if (m) {
    for (game::UIUpgradeButton* b : world_.FindObjectsOfType<game::UIUpgradeButton>()) {
      if (!b->UpgradeBtn || !b->UpgradeBtn->IsInteractable() || b->Pending()) continue;
      if (!m->IsNextUpgradeAvailableFor(b->Type)) continue;
      const int c = m->GetNextUpgradeCostFor(b->Type);
      if (!cheapest || c < cost) {
        cheapest = b;
        cost = c;
      }
    }
  }
  if (!cheapest) {
    upgrade_phase_ = 2;
    return false;
  }
  TapAt(cheapest->UpgradeBtn->Object());
  upgrade_phase_ = 1;
  upgrade_frames_ = 0;
  ++upgrades_bought_;
  if (engine::Trace::Enabled())
    engine::Trace::Emit("autoplay", {{"action", "upgrade"},
                                     {"level", game::CurrentGame::level},
                                     {"upgrade", game::UpgradeTypeName(cheapest->Type)},
                                     {"cost", cost}});
  return true;
}

void AutoPlayer::BeginRun(const char* by) {
  in_run_ = true;
  run_done_ = true;
  started_by_tap_ = std::string_view(by) == "tap";
  ++runs_started_;
  wrong_hits_left_ = settings_.wrongHits;
  run_wrong_hits_from_ = wrong_hits_;
  Subscribe();
  if (engine::Trace::Enabled())
    engine::Trace::Emit("autoplay", {{"action", "start"}, {"level", game::CurrentGame::level}, {"by", by}});
}

// --------------------------------------------------------------------- road

void AutoPlayer::SampleFrames(game::PlayerController& pc, float fromAlong) {
  road_.Begin();
  platforms_.clear();
  game::SplineFollowerHelper* fh = pc.Follower();
  engine::SplineFollower* f = fh ? fh->follower.Get() : nullptr;
  game::SplineHelper* sh = fh ? fh->CurrentSpline() : nullptr;
  if (!f || !sh || !sh->spline) {
    road_.End();
    return;
  }
  const float lookahead = planner_.GetSettings().lookahead;
  const float chainEnd = lookahead + kChainMargin;
  game::SplineHelper* cur = sh;
  double curLen = std::max(1e-3, cur->spline->Length());
  // Distance on the current path of the follower's sample point.
  double base = f->Percent() * curLen;
  if (cur->attatchedPlatform) platforms_.push_back(&cur->attatchedPlatform->GetSceneObject());
  for (int guard = 0; guard < 64; ++guard) {
    road_.AddPath(*cur->spline, base, fromAlong, lookahead + kFrameStep);
    // On to the next platform while the chain is within reach.
    if (curLen - base > chainEnd) break;
    game::SplineHelper* next = cur->attatchedPlatform ? cur->attatchedPlatform->GetNextSpline() : nullptr;
    if (!next || !next->spline) break;
    base -= curLen;
    cur = next;
    curLen = std::max(1e-3, cur->spline->Length());
    if (cur->attatchedPlatform) {
      const engine::SceneObject* o = &cur->attatchedPlatform->GetSceneObject();
      if (std::find(platforms_.begin(), platforms_.end(), o) == platforms_.end() && platforms_.size() < 32)
        platforms_.push_back(o);
    }
  }
  road_.End();
}

// What a component's type is to the road, by its dynamic type once: the
// chain of casts per component made most of a scan.
AutoPlayer::RoadClass AutoPlayer::ClassOf(engine::Component& c) {
  const std::type_info* type = &typeid(c);
  // A scan meets a few hundred components of a few dozen types: the last
  // answer for a type is kept in a small table by its address.
  const std::size_t slot = (reinterpret_cast<std::uintptr_t>(type) >> 4) % class_slots_.size();
  if (class_slots_[slot].first == type) return class_slots_[slot].second;
  for (const auto& entry : road_classes_)
    if (entry.first == type) {
      class_slots_[slot] = entry;
      return entry.second;
    }
  RoadClass what = RoadClass::None;
  if (dynamic_cast<game::ColorBlock*>(&c))
    what = RoadClass::Block;
  else if (dynamic_cast<game::Pickup*>(&c) || dynamic_cast<game::AlphabetPickup*>(&c) ||
           dynamic_cast<game::PowerUp*>(&c))
    what = RoadClass::Pickup;
  else if (dynamic_cast<game::ColorChanger*>(&c))
    what = RoadClass::Gate;
  else if (dynamic_cast<engine::Collider*>(&c))
    what = RoadClass::Collider;
  road_classes_.emplace_back(type, what);
  class_slots_[slot] = road_classes_.back();
  return what;
}

void AutoPlayer::ScanObject(engine::SceneObject& root) {
  scan_stack_.clear();
  scan_stack_.push_back(&root);
  const engine::SceneObject* platform = &root;
  while (!scan_stack_.empty()) {
    engine::SceneObject* o = scan_stack_.back();
    scan_stack_.pop_back();
    if (!o->IsAlive() || !o->ActiveInHierarchy()) continue;
    for (const auto& comp : o->Components()) {
      engine::Component* c = comp.get();
      if (!c->IsAlive() || !c->Enabled()) continue;
      const RoadClass what = ClassOf(*c);
      if (what == RoadClass::None) continue;
      if (what == RoadClass::Block) {
        auto* b = static_cast<game::ColorBlock*>(c);
        if (b->IsStackPiece() || !b->CanCollect()) continue;
        Seen s;
        s.kind = PlanKind::Block;
        s.block = b;
        s.platform = b->Platform() ? b->Platform() : platform;
        const engine::Transform& t = b->GetTransform();
        s.center = t.Position();
        s.right = t.Right();
        s.up = t.Up();
        s.forward = t.Forward();
        s.half = glm::vec3(b->Width() * 0.5f, 0.0f, b->Details().length * 0.5f);
        seen_.push_back(s);
      } else if (what == RoadClass::Pickup) {
        Seen s;
        s.kind = PlanKind::Pickup;
        s.collider = o->GetComponent<engine::BoxCollider>();
        if (s.collider) seen_.push_back(s);
      } else if (what == RoadClass::Gate) {
        auto* g = static_cast<game::ColorChanger*>(c);
        Seen s;
        s.kind = PlanKind::Gate;
        s.gate = g;
        s.collider = o->GetComponent<engine::BoxCollider>();
        if (s.collider) seen_.push_back(s);
      } else {
        auto* col = static_cast<engine::Collider*>(c);
        Seen s;
        s.collider = col;
        if (o->Layer() == game::GameLayers::Bridge) {
          s.kind = PlanKind::Bridge;
        } else if (col->IsTrigger()) {
          continue;  // only solid obstacles stop the runner or knock pieces off
        } else if (o->CompareTag(obstacle_tag_)) {
          s.kind = PlanKind::Obstacle;
        } else if (o->CompareTag(stack_obstacle_tag_)) {
          s.kind = PlanKind::StackObstacle;
        } else {
          continue;
        }
        seen_.push_back(s);
      }
    }
    for (engine::Transform* child : o->GetTransform().Children()) scan_stack_.push_back(&child->Object());
  }
}

void AutoPlayer::Rescan(game::PlayerController&) {
  frames_since_scan_ = 0;
  std::swap(seen_, last_seen_);
  seen_.clear();
  for (const engine::SceneObject* p : platforms_)
    if (p->IsAlive()) ScanObject(const_cast<engine::SceneObject&>(*p));
  scanned_platforms_ = platforms_;
  // A block found again where it lay keeps its measures. The scans walk the
  // same platforms in the same order, so the block after the last one found
  // is nearly always the next.
  auto same = [](const Seen& a, const Seen& b) {
    return a.kind == PlanKind::Block && b.kind == PlanKind::Block && a.block.Get() == b.block.Get() &&
           a.center == b.center && a.right == b.right && a.up == b.up && a.forward == b.forward && a.half == b.half;
  };
  const std::size_t n = last_seen_.size();
  std::size_t cursor = 0;
  for (Seen& s : seen_) {
    if (s.kind != PlanKind::Block) continue;
    for (std::size_t tries = 0; tries < n; ++tries) {
      const std::size_t i = (cursor + tries) % n;
      if (same(last_seen_[i], s)) {
        s.memo = last_seen_[i].memo;
        cursor = i + 1;
        break;
      }
    }
  }
  last_seen_.clear();
}

void AutoPlayer::BuildItems(float bodyAlong) {
  plan_items_.clear();
  const float lookahead = planner_.GetSettings().lookahead;
  for (Seen& s : seen_) {
    PlanItem it;
    it.kind = s.kind;
    if (s.kind == PlanKind::Block) {
      game::ColorBlock* b = s.block.Get();
      if (!b || !b->Object().ActiveInHierarchy() || b->IsStackPiece() || !b->CanCollect()) continue;
      // A block back in the pool and laid again elsewhere waits for the next scan.
      if (b->Platform() && b->Platform() != s.platform) continue;
      it.color = static_cast<int>(b->GetActiveColor());
      if (road_.ToPathFrame(s.center, s.right, s.up, s.forward, s.half, bodyAlong, lookahead, it, &s.memo))
        plan_items_.push_back(it);
      continue;
    }
    engine::Collider* col = s.collider.Get();
    if (!col || !col->IsActiveAndEnabled()) continue;
    if (s.kind == PlanKind::Gate) {
      game::ColorChanger* g = s.gate.Get();
      if (!g || !g->IsActiveAndEnabled()) continue;
      it.color = static_cast<int>(g->GetChangeCol());
    }
    glm::vec3 center, r, u, f, half;
    if (!ColliderBox(*col, center, r, u, f, half)) continue;
    if (road_.ToPathFrame(center, r, u, f, half, bodyAlong, lookahead, it)) plan_items_.push_back(it);
  }
}

void AutoPlayer::Steer(game::PlayerController& pc) {
  game::SplineFollowerHelper* fh = pc.Follower();
  if (!fh || !fh->follower || !fh->follower->Path()) return;
  const engine::SplineSample& smp = fh->follower->Sample();
  const glm::vec3 body = pc.GetTransform().Position();
  const float bodyAlong = glm::dot(body - smp.position, smp.forward);

  PlanInput in;
  in.runnerX = glm::dot(body - smp.position, smp.right);
  in.maxX = fh->maxXOffset;
  in.color = static_cast<int>(pc.activeColor);
  in.pieces = static_cast<int>(pc.piecesList.size());
  in.protectedRun = pc.Protected();
  in.seekWrong = wrong_hits_left_ > 0 && in.pieces >= settings_.minPiecesForWrong;
  in.seekLoss =
      settings_.loseAtFrame >= 0 && !lost_on_purpose_ && world_.GetTime().frame_count >= settings_.loseAtFrame;
  // The follower moves the body a share of the way each frame (15 per second).
  const float dt = std::max(engine::Time::DeltaTime(), 1e-4f);
  in.advancePerFrame = std::max(pc.Speed(), 1.0f) * dt;
  in.followPerFrame = std::min(1.0f, dt * 15.0f);

  // A new plan when it is due or when what it was made for changed.
  ++frames_since_scan_;
  shift_ += last_advance_;
  last_advance_ = in.advancePerFrame;
  const bool stale = ++frames_since_plan_ >= std::max(1, settings_.replanEvery) || in.color != planned_.color ||
                     // more pieces change little; fewer, or none, change what a wrong colour costs
                     in.pieces < planned_.pieces || (in.pieces == 0) != (planned_.pieces == 0) ||
                     in.protectedRun != planned_.protectedRun || in.seekWrong != planned_.seekWrong ||
                     in.seekLoss != planned_.seekLoss ||
                     in.maxX != planned_.maxX || shift_ > settings_.replanDistance;
  if (stale) {
    // What touches the road is measured for the plan alone; commands
    // between plans follow the plan's grid.
    in.collectorHalfWidth = HalfAcross(FirstCollider(pc.MainPiecesColliderObj.Get()), smp.right, 0.5f);
    in.bodyHalfWidth = HalfAcross(pc.Object().GetComponent<engine::Collider>(), smp.right, 0.45f);
    SampleFrames(pc, bodyAlong - kFrameStep);
    if (frames_since_scan_ >= kRescanFrames || platforms_ != scanned_platforms_) Rescan(pc);
    BuildItems(bodyAlong);
    target_ = planner_.Plan(in, plan_items_);
    planned_ = in;
    frames_since_plan_ = 0;
    shift_ = 0.0f;
  } else {
    target_ = planner_.Command(in, shift_);
  }

  // Drag the runner there: the follower's offset moves by k world units per
  // pixel of drag from the press.
  const glm::vec4 vp = engine::Input::Of(world_).Viewport();
  const float k = pc.resolutionNormalizer * pc.moveSensitivity * game::PlayerController::moveMult;
  if (k <= 0.0f || vp.z <= 2.0f * kEdgePixels) return;
  if (!pressed_) {
    pointer_y_ = vp.y + vp.w * kPressY;
    Press(vp.x + vp.z * 0.5f);
    return;
  }
  const float error = target_ - fh->GetOffset().x;
  if (std::abs(error) < 1e-3f) return;
  const float x = pointer_x_ + error / k;
  if (x < vp.x + kEdgePixels || x > vp.x + vp.z - kEdgePixels) {
    Release();  // out of screen: press again from the middle next frame
    return;
  }
  Move(x);
}

}  // namespace app
