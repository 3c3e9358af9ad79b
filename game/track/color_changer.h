#pragma once
// Colour gates: a gate the runner passes changes its colour and the colours
// of the lanes that follow; a gate row holds one to four gates.
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/core/color_lane_types.h"

namespace engine {
class MeshRenderer;
class ParticleEffect;
class TextMesh;
}  // namespace engine

namespace game {

// How a gate reaches the boss, which takes the colour of every gate it
// passes and, in endless runs, hands over the rows it dropped since the
// previous gate row. The boss fills these in when it exists; a gate without
// them changes nothing on the boss and counts no rows.
struct GateBossLink {
  static inline std::function<void(engine::SceneObject& boss, BlockColor color)> setBossColor;
  // The boss's dropped-row count, cleared by the call.
  static inline std::function<int()> takeBlockCount;
};

class ColorChanger : public engine::Component {
 public:
  static constexpr const char* kPassSound = "combo1";
  static constexpr float kPassSoundVolume = 0.6f;

  // ---- Template references (the effects and texts are optional).
  engine::Ref<engine::MeshRenderer> MainMR;
  engine::Ref<engine::MeshRenderer> GradientMR;
  engine::Ref<engine::ParticleEffect> BurstFX;
  engine::Ref<engine::ParticleEffect> FX;
  engine::Ref<engine::ParticleEffect> FX2;
  engine::Ref<engine::TextMesh> endlessTxt;
  engine::Ref<engine::TextMesh> endlessLvTxt;

  BlockColor ChangetoCol = BlockColor::Color1;
  int m_SectionID = 0;
  // Endless: pieces the runner must carry through; set when the boss
  // passes, never cleared by Init.
  int limitscore = 0;

  // (gate colour, section id): raised when the runner passes a gate.
  static engine::Event<BlockColor, int>& onChangeColor();
  // (limit score): raised when the runner passes a gate in an endless run.
  static engine::Event<int>& onTouch();

  void Init(BlockColor color, int sectionID);
  void ChangeColor(BlockColor color);
  BlockColor GetChangeCol() const { return ChangetoCol; }
  // Endless: the limit from the rows the boss dropped since the previous
  // gate row, shown on the gate.
  void SetLimitFromBossRows(int blockCount);
  // The share of the boss's rows a runner may lack at a row of this section.
  static double LimitShare(int sectionID);

  void OnEnable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;
};

class MultiColorChanger : public engine::Component {
 public:
  std::vector<engine::Ref<ColorChanger>> m_ColorChangers;
  BlockColor m_PrimaryColor = BlockColor::Color1;

  // Colours the row's gates: the primary first, then the others.
  void Init(BlockColor primary, const std::vector<BlockColor>& others, int sectionID);
  int ColorChangerCount() const;

  // Fever starting near the runner turns every gate of the row to the
  // primary colour.
  void ProcessFeverMode(bool isFever);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The gates in the order the row was built with. Each Init shuffles from
  // this order, so a pooled row draws the same colours whether it is a new
  // copy or one that was shuffled before (how many copies the pool made
  // must not change the game).
  std::vector<engine::Ref<ColorChanger>> gateOrder_;
  engine::Subscriptions subscriptions_;
};

}  // namespace game
