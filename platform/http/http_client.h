#pragma once
// Downloads for the cross-promotion item: http and https only, with a time
// limit and a size limit, on a worker thread so the frame loop never waits.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace platform::http {

struct DownloadLimits {
  long timeoutMs = 15000;
  std::size_t maxBytes = 8u << 20;  // a picture or a short clip
};

struct DownloadResult {
  bool ok = false;
  std::string bytes;
  std::string error;  // set when !ok
};

// True for an absolute http:// or https:// link (case-insensitive scheme).
bool IsHttpUrl(const std::string& url);

DownloadResult Download(const std::string& url, const DownloadLimits& limits = {});
// A download on a worker thread of its own. The caller polls Done() (a
// frame loop never waits for it) and may drop its handle at any time: the
// worker finishes within the time limit and nothing else waits for it.
class PendingDownload {
 public:
  bool Done() const { return done_.load(std::memory_order_acquire); }
  // Only once Done().
  const DownloadResult& Result() const { return result_; }

 private:
  friend std::shared_ptr<PendingDownload> StartDownload(std::string url, DownloadLimits limits);
  std::atomic<bool> done_{false};
  DownloadResult result_;
};
std::shared_ptr<PendingDownload> StartDownload(std::string url, DownloadLimits limits = {});

}  // namespace platform::http
