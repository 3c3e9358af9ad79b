/*
 * The constructor has the socket listening before it starts the serving thread, so a client can
 * connect as soon as the object exists. That thread accepts connections and hands each to a thread
 * of its own, which reads the request head, looks the path up in the route table and writes one
 * answer. The table is shared with the test under a mutex. Both kinds of thread watch one atomic
 * flag, which Stop sets before it joins them.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for download tests: a thread with a
// listening socket, started and stopped by the test. Each route answers
// with a status, a body and an optional wait before the answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kesto_test {

class LocalHttpServer {
 public:
  struct Route {
    int status = 200;
    std::string body;
    int waitMs = 0;  // before answering
  };

  LocalHttpServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // any free port
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 16);
    // The system picks the port during bind, so it is read back here for Url to use.
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LocalHttpServer() { Stop(); }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // The exchange lets only the first call do the work, so a test may stop the server early and the
  // destructor's call returns at once. The serving thread is joined first: after that nothing
  // appends to answering_ while it is walked.
  void Stop() {
    if (stopping_.exchange(true)) return;
    if (thread_.joinable()) thread_.join();
    for (auto& t : answering_) t.join();
    ::close(listen_);
  }

  void Set(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int Requests() const { return requests_.load(); }

 private:
  void Serve() {
    while (!stopping_) {
      pollfd p{listen_, POLLIN, 0};
      // The 20 ms limit brings the loop back to the stop flag even when no client connects.
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept(listen_, nullptr, nullptr);
      if (c < 0) continue;
      // One thread per request: a slow answer holds up no other.
      answering_.emplace_back([this, c] {
        Answer(c);
        ::close(c);
      });
    }
  }

  void Answer(int c) {
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd p{c, POLLIN, 0};
      // A client that stays silent for a second is dropped unanswered and uncounted.
      if (::poll(&p, 1, 1000) <= 0) return;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      request.append(buf, static_cast<std::size_t>(n));
    }
    ++requests_;
    // "GET /a.json HTTP/1.1" has its spaces at 3 and 11, which gives the 7 characters "/a.json". A
    // query string would stay part of the path to match.
    const auto sp1 = request.find(' ');
    const auto sp2 = request.find(' ', sp1 + 1);
    const std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
    Route r;
    {
      std::lock_guard lock(mutex_);
      auto it = routes_.find(path);
      // The route is copied so that the lock is free during the wait and the sends; a later Set
      // does not change this answer.
      r = it == routes_.end() ? Route{404, "not found", 0} : it->second;
    }
    // Waits in 10 ms slices so that Stop need not sit out a long wait; 25 ms becomes three slices.
    for (int waited = 0; waited < r.waitMs && !stopping_; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (stopping_) return;
    const std::string head = "HTTP/1.1 " + std::to_string(r.status) + (r.status == 200 ? " OK" : " Error") +
                             "\r\nContent-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n\r\n";
    Send(c, head);
    Send(c, r.body);
  }

  static void Send(int c, const std::string& s) {
    std::size_t sent = 0;
    while (sent < s.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that hung
      // up into an error return instead of a SIGPIPE that would end the test process.
      const ssize_t n = ::send(c, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::thread thread_;
  std::vector<std::thread> answering_;  // touched by the serving thread only, until Stop
};

}  // namespace kesto_test
