#pragma once
// One chunk of the finish zone: a row of multiplier tiles laid one a frame,
// then the end object the chunk data names.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/track/multiplier_chunk_data.h"
#include "game/track/score_multiplier_platform.h"

namespace game {

class Chunk final : public engine::Component {
 public:
  static constexpr const char* kPoolName = "ScoreMultChunk";
  static constexpr const char* kTilePoolName = "ScoreMultiplierPlatform";

  std::string scoreMultActiveColorStart = "0064FF";
  std::string scoreMultActiveColorEnd = "FF0078";
  std::string scoreMultInActiveColorStart = "6EBAFF";
  std::string scoreMultInActiveColorEnd = "EF91BD";
  // The tiles take the level's palette (its second colour lit at the start,
  // fading to its first) in place of the four texts.
  bool paletteColors = false;

  std::vector<engine::Ref<ScoreMultiplierPlatform>> smps;
  std::vector<engine::Ref<engine::SceneObject>> m_Platforms;
  bool IsActive = false;

  // Builds the chunk over the next frames and calls onDone once its end
  // object is in place.
  void Init(const MultiplierChunkData& data, const glm::vec3& start, engine::Transform* parent,
            std::function<void()> onDone);
  void Activate();
  void DisableAll();
  // The farthest lit tile of the highest multiplier, else the first tile;
  // nullptr only for a chunk without tiles.
  ScoreMultiplierPlatform* GetBestMultiplierPlatform() const;
  void Reset();
  ScoreMultColor GetScoreMultColor() const;
  IChunkEnd* GetChunkEnd() const;
  bool Building() const { return building_; }

  void OnCreate() override;

 private:
  engine::Routine GenerateScoreMults(ScoreMultDetails details, std::optional<BreakableWallData> wall,
                                     glm::vec3 start, engine::Ref<engine::SceneObject> parent,
                                     std::function<void()> onDone);
  // The end object's pool name of the chunk being built, kept with its room.
  std::string endObject_;
  std::vector<engine::Ref<engine::SceneObject>> resetObjects_;
  bool resetting_ = false;
  engine::Ref<engine::Component> chunkEnd_;
  engine::RoutineHandle build_;
  bool building_ = false;
};

}  // namespace game
