/*
 * Fetches a link into memory with libcurl. Download checks the link, then blocks while OnData
 * collects the body in a Sink, and turns the outcome into bytes or an error text. StartDownload
 * makes the same call on a detached thread and publishes the result through the flag that Done()
 * reads.
 */
#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>

namespace platform::http {
namespace {

struct Sink {
  std::string bytes;
  std::size_t max;
  bool tooLarge = false;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  // Tested before the append, so the buffer stays within the limit; exactly max bytes still pass.
  if (sink->bytes.size() + n > sink->max) {
    sink->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  sink->bytes.append(data, n);
  return n;
}

void GlobalInit() {
  // Several workers may get here at once, but libcurl's global set-up should run a single time.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool IsHttpUrl(const std::string& url) {
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  return (head.rfind("http://", 0) == 0 && url.size() > 7) || (head.rfind("https://", 0) == 0 && url.size() > 8);
}

DownloadResult Download(const std::string& url, const DownloadLimits& limits) {
  DownloadResult r;
  if (!IsHttpUrl(url)) {
    r.error = "not an http or https link: " + url;
    return r;
  }
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "the download client could not start";
    return r;
  }
  Sink sink{{}, limits.maxBytes};
  char message[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Redirects stay on http(s): a link must not lead to file:// or others.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Stops early when the size is announced; OnData covers bodies of unknown length.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  // Tested first because a refusal by OnData comes back as a plain write error.
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    r.error = message[0] ? message : curl_easy_strerror(code);
  } else {
    r.ok = true;
    r.bytes = std::move(sink.bytes);
  }
  return r;
}

std::shared_ptr<PendingDownload> StartDownload(std::string url, DownloadLimits limits) {
  auto pending = std::make_shared<PendingDownload>();
  std::thread([pending, url = std::move(url), limits] {
    // The result must be complete before the release store, which makes it visible to a caller
    // that sees Done(). The captured pointer keeps it alive if the caller drops its handle.
    pending->result_ = Download(url, limits);
    pending->done_.store(true, std::memory_order_release);
  }).detach();
  return pending;
}

}  // namespace platform::http
