#pragma once
// The cross-promotion item: an icon or a short video of another application
// that rotates through the host's list, reports exposures and clicks, and
// keeps its pictures and videos in the data folder ("ImageCache/",
// "VideoCache/", one file per link named by the link's hash).
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/services/media_player.h"
#include "game/services/ostrel_xyx_manager.h"
#include "platform/http/http_client.h"

namespace engine {
class Image;
class World;
}  // namespace engine

namespace game {

class PushItem final : public engine::Component {
 public:
  static constexpr const char* kTemplate = "PushItem";
  static void RegisterTemplate(engine::World& world);

  // Editor values.
  engine::Ref<MediaPlayer> mediaPlayer;
  std::string pushKey = Ostrel::XyxManager::kAdList;
  engine::Ref<engine::SceneObject> bindObj;
  engine::Ref<engine::Image> iconRawImage;
  int loopTime = 10;
  platform::http::DownloadLimits downloadLimits;

  // State.
  Ostrel::XYXItem xyxItem;
  // -1: no item taken.
  int dataIndex = -1;
  glm::vec3 showScaleV3{1.0f};
  int cLoopTime = 0;
  bool isVideo = false;
  bool isVisible = false;
  bool isLoaded = false;
  float unscaledTime = 0.0f;

  // The cache folders under the data folder, and a link's file in them.
  static std::filesystem::path ImageCacheDir();
  static std::filesystem::path VideoCacheDir();
  static std::string LinkHash(const std::string& link);
  static std::filesystem::path CacheFileFor(const std::string& link);

  void SetVisible(bool visible);
  void OnClick() { OnClick(true); }
  void OnClick(bool isHandleClick);
  void Loop();
  // True while a download for the current item runs.
  bool Downloading() const { return download_ != nullptr; }

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void HandleClick();
  void ShowPicture();
  void OnMediaPlayerEvent(MediaPlayer::EventType type);
  engine::Routine Fetch(std::string link, unsigned generation);
  void Fetched(const std::string& link, const platform::http::DownloadResult& result, bool fromCache);

  std::shared_ptr<platform::http::PendingDownload> download_;
  unsigned generation_ = 0;
  engine::Subscriptions subscriptions_;
};

}  // namespace game
