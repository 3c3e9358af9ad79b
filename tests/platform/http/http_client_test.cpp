// Downloads: only http(s) links, bounded in time and size, and every failure
// a result with a reason rather than bytes.
#include "platform/http/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/local_http_server.h"

namespace {

using platform::http::Download;
using platform::http::DownloadLimits;

TEST(HttpClient, OnlyAbsoluteHttpAndHttpsLinksAreDownloadLinks) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"http://example.invalid/a.png", true},
      {"HTTPS://example.invalid/a.mp4", true},
      {"file:///etc/passwd", false},
      {"ftp://example.invalid/a.png", false},
      {"/tmp/a.png", false},
      {"http://", false},
      {"", false},
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::http::IsHttpUrl(c.url), c.ok) << c.url;
  // A refused link is never fetched.
  const auto r = Download("file:///etc/hostname");
  // Download applies the same test itself, so a caller that skips IsHttpUrl still gets a failed
  // result with a reason and no bytes.
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.bytes.empty());
  EXPECT_NE(r.error.find("not an http or https link"), std::string::npos) << r.error;
}

// Each test gets a server of its own, so a path set in one is unknown in the next.
class HttpClientServer : public ::testing::Test {
 protected:
  kesto_test::LocalHttpServer server;
};

TEST_F(HttpClientServer, FetchesTheBodyOfAnAnsweredLink) {
  // The explicit length, 8 signature bytes and 9 of text, must match the literal. The mix of a
  // high byte, CR LF and a control character shows that the body arrives unaltered.
  server.Set("/icon.png", {200, std::string("\x89PNG\r\n\x1a\n-picture-", 17), 0});
  const auto r = Download(server.Url("/icon.png"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.bytes, std::string("\x89PNG\r\n\x1a\n-picture-", 17));
}

TEST_F(HttpClientServer, AnErrorStatusATimeoutAndAnOversizedBodyFailWithAReason) {
  server.Set("/missing.png", {404, "gone", 0});
  server.Set("/slow.png", {200, "late", 3000});
  server.Set("/huge.mp4", {200, std::string(200000, 'v'), 0});
  // Both limits sit well below what the server sends: 300 ms against a reply held back for 3000,
  // and 100,000 bytes against 200,000.
  DownloadLimits limits;
  limits.timeoutMs = 300;
  limits.maxBytes = 100000;

  const auto missing = Download(server.Url("/missing.png"), limits);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("404"), std::string::npos) << missing.error;

  const auto started = std::chrono::steady_clock::now();
  const auto slow = Download(server.Url("/slow.png"), limits);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_FALSE(slow.ok);
  EXPECT_FALSE(slow.error.empty());
  // The bound lies between the 300 ms limit and the 3000 ms delay, so passing it proves the limit
  // ended the wait, with slack for a slow machine.
  EXPECT_LT(took, std::chrono::milliseconds(2500)) << "the time limit did not end the download";

  const auto huge = Download(server.Url("/huge.mp4"), limits);
  EXPECT_FALSE(huge.ok);
  // What had arrived before the size limit was hit is not handed out.
  EXPECT_TRUE(huge.bytes.empty());
  EXPECT_NE(huge.error.find("larger than 100000 bytes"), std::string::npos) << huge.error;
}

// The 100 ms delay is what makes the first Done() check come out false. The loop then polls for up
// to 500 times 10 ms, about five seconds, and Result is read only once Done is true.
TEST_F(HttpClientServer, AStartedDownloadReportsDoneWithoutTheCallerWaiting) {
  server.Set("/v.mp4", {200, "clip", 100});
  auto pending = platform::http::StartDownload(server.Url("/v.mp4"));
  EXPECT_FALSE(pending->Done());
  for (int i = 0; i < 500 && !pending->Done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(pending->Done());
  EXPECT_TRUE(pending->Result().ok) << pending->Result().error;
  EXPECT_EQ(pending->Result().bytes, "clip");
}

}  // namespace
