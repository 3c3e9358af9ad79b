#pragma once
// The platform side of each bridge service. The bases answer as a build
// without a host does: nothing ready, no channel, no exit dialog.
#include <string>

namespace game::Ostrel {

class ADBase {
 public:
  virtual ~ADBase() = default;
  virtual bool IsAdReady(const std::string& /*name*/) { return false; }
  virtual void OpenAd(const std::string& /*name*/) {}
  virtual void OpenNativeAd(const std::string& /*name*/, int /*width*/, int /*height*/, int /*x*/, int /*y*/) {}
  virtual void CloseAd(const std::string& /*name*/) {}
};

class CoreBase {
 public:
  virtual ~CoreBase() = default;
  virtual std::string GetChannel() { return ""; }
  virtual void OpenPrivacyPolicy() {}
  virtual void OpenInnerUrl(const std::string& /*url*/) {}
};

class PayBase {
 public:
  virtual ~PayBase() = default;
  virtual bool IsSupportExit() { return false; }
  virtual void OpenExitGame() {}
  virtual void OpenMoreGame() {}
  virtual void OpenMarket(const std::string& /*packageName*/) {}
};

class TjBase {
 public:
  virtual ~TjBase() = default;
  virtual void TJCustomEvent(const std::string& /*eventId*/) {}
  virtual void TJCustomEvent(const std::string& /*eventId*/, const std::string& /*label*/) {}
  virtual void StartLevel(const std::string& /*level*/) {}
  virtual void FinishLevel(const std::string& /*level*/, const std::string& /*score*/) {}
  virtual void FailLevel(const std::string& /*level*/, const std::string& /*score*/) {}
};

class ToolBase {
 public:
  virtual ~ToolBase() = default;
  virtual void ShockPhone() {}
};

class XyxBase {
 public:
  virtual ~XyxBase() = default;
  // The cross-promotion XML, "" for none.
  virtual std::string NativeGetConfigString() { return ""; }
  virtual void Exposure(const std::string& /*url*/, const std::string& /*id*/) {}
  virtual void OpenMiniProgram(const std::string& /*userName*/, const std::string& /*path*/) {}
  virtual void DownloadApp(const std::string& /*url*/) {}
};

}  // namespace game::Ostrel
