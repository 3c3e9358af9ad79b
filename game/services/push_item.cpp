/*
 * Shows one promoted item at a time and moves to the next on a click or, for videos, after
 * loopTime. OnClick is the centre: it gives back the old index, takes a new one, and loads the
 * content from the cache or through the Fetch routine, which ends in Fetched. The item stays at
 * scale zero until its picture is ready or its video has started, and then appears if isVisible is
 * set. generation_ ties a running download to the item that asked for it.
 */
#include "game/services/push_item.h"

#include <system_error>

#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/config.h"
#include "game/ui/ui_build.h"

namespace game {
namespace {
const char* BoolText(bool b) { return b ? "True" : "False"; }
// The size test keeps size() - 3 from wrapping below zero. Only the last three characters count,
// in lower case, so a link ending in "mp4?x=1" is taken for a picture.
bool IsVideoLink(const std::string& link) { return link.size() >= 3 && link.compare(link.size() - 3, 3, "mp4") == 0; }
}  // namespace

void PushItem::RegisterTemplate(engine::World& world) {
  world.RegisterTemplate(std::string("Prefabs/_UI/") + kTemplate, [](engine::SceneObject& root) {
    ui::MakeCanvas(root, 40);
    // Top right, below the currency bar.
    auto& bind = ui::Element(root, "Bind", {0.88f, 0.78f}, {0, 0}, {200, 200});
    auto& icon = ui::Element(bind, "Icon", {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto& image = ui::AddImage(icon, {1.0f, 1.0f, 1.0f, 1.0f});
    auto* button = bind.AddComponent<engine::Button>();
    auto* player = bind.AddComponent<MediaPlayer>();
    // The item sits on the root and not on Bind, so switching Bind off when there is nothing to
    // show leaves this component itself active.
    auto* item = root.AddComponent<PushItem>();
    item->bindObj = &bind;
    item->iconRawImage = &image;
    item->mediaPlayer = player;
    item->pushKey = Ostrel::XyxManager::kAdList;
    item->loopTime = 10;
    // OnClick is overloaded; the cast picks the form without arguments, which counts as a real
    // click.
    button->onClick.Add(item, static_cast<void (PushItem::*)()>(&PushItem::OnClick));
  });
}

std::filesystem::path PushItem::ImageCacheDir() { return Config::DataDir() / "ImageCache"; }
std::filesystem::path PushItem::VideoCacheDir() { return Config::DataDir() / "VideoCache"; }

std::string PushItem::LinkHash(const std::string& link) {
  // FNV-1a: the same link names the same file on every run and machine.
  std::uint32_t h = 2166136261u;
  // Read as unsigned char so that bytes above 127 are not sign-extended before the XOR; the 32-bit
  // product wraps by design of the hash.
  for (unsigned char c : link) {
    h ^= c;
    h *= 16777619u;
  }
  return std::to_string(h);
}

std::filesystem::path PushItem::CacheFileFor(const std::string& link) {
  return IsVideoLink(link) ? VideoCacheDir() / (LinkHash(link) + ".mp4") : ImageCacheDir() / (LinkHash(link) + ".png");
}

void PushItem::OnCreate() {
  // Taken before OnClick or SetVisible sets the scale to zero, since this is the size that
  // SetVisible restores.
  if (bindObj) showScaleV3 = bindObj->GetTransform().LocalScale();
}

void PushItem::OnStart() {
  engine::Log::Info("PushItem Start~~~~~~~~~~");
  std::error_code ec;
  if (!engine::WritesOff()) {
    std::filesystem::create_directories(ImageCacheDir(), ec);
    std::filesystem::create_directories(VideoCacheDir(), ec);
  }
  // Takes the first item; no index is held yet, so nothing is reported or given back.
  OnClick(false);
  if (mediaPlayer && subscriptions_.Empty())
    subscriptions_.Add(mediaPlayer->onEvent, this, &PushItem::OnMediaPlayerEvent);
}

void PushItem::OnDestroy() {
  subscriptions_.Clear();
  if (dataIndex >= 0)
    if (Ostrel::XyxManager* xyx = Ostrel::XyxManager::Existing()) xyx->PushToEnablePushData(dataIndex, pushKey);
  dataIndex = -1;
}

void PushItem::SetVisible(bool visible) {
  engine::Log::Info(std::string("SetVisible : ") + BoolText(visible));
  isVisible = visible;
  // Hides by scale and leaves the object active, so loading can go on unseen.
  if (bindObj) bindObj->GetTransform().SetLocalScale(visible ? showScaleV3 : glm::vec3(0.0f));
}

void PushItem::Loop() {
  if (isVideo && isVisible) OnClick(false);
}

void PushItem::HandleClick() {
  engine::Log::Info("handleClick : " + std::to_string(dataIndex));
  if (Ostrel::XyxManager* xyx = Ostrel::XyxManager::Instance()) xyx->handleClick(xyxItem);
}

void PushItem::OnClick(bool isHandleClick) {
  engine::Log::Info(std::string("OnClick ") + BoolText(isHandleClick));
  cLoopTime = 0;
  ++generation_;  // a download for the item before is no longer wanted
  download_.reset();
  Ostrel::XyxManager* xyx = Ostrel::XyxManager::Instance();
  if (dataIndex >= 0) {
    // Must run while xyxItem still holds the clicked item, before the next one is copied over it.
    if (isHandleClick) HandleClick();
    // Given back before the next is taken: with a single item the ready list would otherwise be
    // empty and the item would vanish.
    if (xyx) xyx->PushToEnablePushData(dataIndex, pushKey);
    dataIndex = -1;
  }
  dataIndex = xyx ? xyx->GetEnablePushIndex(pushKey) : -1;
  const Ostrel::XYXItem* item = xyx && dataIndex >= 0 ? xyx->GetPushData(dataIndex, pushKey) : nullptr;
  if (!item) {
    dataIndex = -1;
    if (bindObj) bindObj->SetActive(false);
    return;
  }
  xyxItem = *item;
  if (bindObj) {
    bindObj->SetActive(true);
    bindObj->GetTransform().SetLocalScale(glm::vec3(0.0f));
  }
  isLoaded = false;
  isVideo = IsVideoLink(xyxItem.image);
  if (mediaPlayer) mediaPlayer->SetEnabled(isVideo);
  if (iconRawImage) iconRawImage->SetEnabled(!isVideo);

  const std::filesystem::path cached = CacheFileFor(xyxItem.image);
  std::error_code ec;
  // The error_code form does not throw; a file that cannot be examined counts as not cached.
  const bool haveCached = std::filesystem::is_regular_file(cached, ec);
  if (isVideo && haveCached) {
    engine::Log::Info("PushItem OnClick : " + cached.string());
    if (mediaPlayer) mediaPlayer->OpenMedia(cached, true);
    xyx->Exposure(xyxItem.adShowUrl, xyxItem.icon);
    isLoaded = true;
    return;
  }
  if (!isVideo && haveCached) {
    engine::Log::Info("PushItem OnClick : " + cached.string());
    platform::http::DownloadResult local;
    std::string error;
    switch (engine::ReadRegularFile(cached, local.bytes, downloadLimits.maxBytes, error)) {
      case engine::ReadOutcome::Read: local.ok = true; break;
      // A failed read goes to Fetched as a failed result, which logs it and leaves the item unseen
      // and unreported.
      default: local.error = error; break;
    }
    Fetched("file:///" + cached.string(), local, true);
    return;
  }
  if (!platform::http::IsHttpUrl(xyxItem.image)) {
    engine::Log::Warning("www error  =>   not an http or https link: " + xyxItem.image);
    return;
  }
  if (IsActiveAndEnabled()) StartRoutine(Fetch(xyxItem.image, generation_));
}

// link is taken by value because the routine outlives the call and xyxItem may change while it
// waits.
engine::Routine PushItem::Fetch(std::string link, unsigned generation) {
  download_ = platform::http::StartDownload(link, downloadLimits);
  // A second owner keeps the download object alive for the loop after OnClick has reset download_.
  std::shared_ptr<platform::http::PendingDownload> pending = download_;
  while (!pending->Done()) co_await engine::NextFrame{};
  if (generation != generation_) co_return;  // the item moved on meanwhile
  download_.reset();
  Fetched(link, pending->Result(), false);
}

void PushItem::Fetched(const std::string& link, const platform::http::DownloadResult& result, bool fromCache) {
  if (!result.ok) {
    engine::Log::Warning("www error  =>   " + result.error);
    return;
  }
  Ostrel::XyxManager* xyx = Ostrel::XyxManager::Instance();
  if (!fromCache) {
    engine::Log::Info("PushItem OnClick22 : " + link);
    // Written under a temporary name and renamed: a cut-off write never
    // leaves a half file that a later run would take for the whole.
    const std::filesystem::path file = CacheFileFor(link);
    std::string error;
    const bool saved = engine::WriteFileAtomic(file, result.bytes, &error);
    if (!saved) engine::Log::WarningF("Cross-promotion cache {} not written: {}", file.string(), error);
    if (isVideo) {
      // A video plays from its file, so without a saved file it ends here, unreported; a picture
      // goes on even when saving failed.
      if (!saved || !mediaPlayer || !mediaPlayer->OpenMedia(file, true)) return;
    } else {
      ShowPicture();
      if (isVisible) SetVisible(true);
    }
  } else {
    ShowPicture();
    if (isVisible) SetVisible(true);
  }
  // Reached only once the content is at hand, so failed downloads report no exposure.
  if (xyx) xyx->Exposure(xyxItem.adShowUrl, xyxItem.icon);
  isLoaded = true;
}

void PushItem::ShowPicture() {
  // The desktop draws the picture's place; the bytes stay in the cache.
  if (iconRawImage) iconRawImage->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
}

void PushItem::OnMediaPlayerEvent(MediaPlayer::EventType type) {
  if (type == MediaPlayer::EventType::Started) {
    engine::Log::Info("OnMediaPlayerEvent Started");
    // Brings the video back from the zero scale that OnClick gave it.
    if (isVisible) SetVisible(true);
  } else {
    engine::Log::Info("OnMediaPlayerEvent FinishedPlaying");
  }
}

void PushItem::OnUpdate() {
  // Unscaled time keeps the rotation going while the game's time scale is 0.
  unscaledTime += engine::Time::UnscaledDeltaTime();
  if (unscaledTime < 1.0f) return;
  unscaledTime = 0.0f;
  if (!isVisible) return;
  ++cLoopTime;
  // Counts whole seconds while visible: with loopTime at 10, the tenth tick moves a video on, and
  // OnClick resets the count. Pictures stay until clicked.
  if (cLoopTime >= loopTime && isVideo) OnClick(false);
}

}  // namespace game
