#pragma once
// The bridge's platform implementations on the desktop: each call is a
// "bridge" trace event, and the desktop host (platform/bridge) answers in
// the store application's place. Advertisements answer by host message,
// after the scripted delay or from the overlay.
#include "game/services/ostrel_bases.h"

namespace game::Ostrel {

class ADDesktop final : public ADBase {
 public:
  bool IsAdReady(const std::string& name) override;
  void OpenAd(const std::string& name) override;
  void OpenNativeAd(const std::string& name, int width, int height, int x, int y) override;
  void CloseAd(const std::string& name) override;
};

class CoreDesktop final : public CoreBase {
 public:
  std::string GetChannel() override;
  void OpenPrivacyPolicy() override;
  void OpenInnerUrl(const std::string& url) override;
};

class PayDesktop final : public PayBase {
 public:
  bool IsSupportExit() override;
  void OpenExitGame() override;
  void OpenMoreGame() override;
  void OpenMarket(const std::string& packageName) override;
};

class TjDesktop final : public TjBase {
 public:
  void TJCustomEvent(const std::string& eventId) override;
  void TJCustomEvent(const std::string& eventId, const std::string& label) override;
  void StartLevel(const std::string& level) override;
  void FinishLevel(const std::string& level, const std::string& score) override;
  void FailLevel(const std::string& level, const std::string& score) override;
};

class ToolDesktop final : public ToolBase {
 public:
  void ShockPhone() override;
};

class XyxDesktop final : public XyxBase {
 public:
  std::string NativeGetConfigString() override;
  void Exposure(const std::string& url, const std::string& id) override;
  void OpenMiniProgram(const std::string& userName, const std::string& path) override;
  void DownloadApp(const std::string& url) override;
};

}  // namespace game::Ostrel
