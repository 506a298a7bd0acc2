#include "platform/linux/bridge_server.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/linux/main_loop.h"
#include "platform/linux/socket_wait.h"
#include "services/text.h"

namespace vexlo::linux_backend {

using bridge::HostCall;
using bridge::HostOperation;
using bridge::Message;
using bridge::Reply;

struct BridgeServer::Connection {
  BridgeServer* server = nullptr;
  int fd = -1;
  guint watch = 0;
  guint helloDeadline = 0;
  bool authenticated = false;
  bool alive = true;
  bridge::FrameReader reader;
};

namespace {

std::string RandomToken() {
  unsigned char bytes[32];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    throw std::runtime_error("no random numbers for the bridge token");
  }
  static const char* hex = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += hex[b >> 4];
    token += hex[b & 15];
  }
  return token;
}

bool SameToken(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= a[i] ^ b[i];
  return difference == 0;
}

}  // namespace

BridgeServer::BridgeServer(std::string trustedOrigin, Limits limits)
    : trustedOrigin_(std::move(trustedOrigin)),
      trustedOrigin16_(FromUtf8(trustedOrigin_)),
      limits_(limits),
      token_(RandomToken()) {
  const char* runtime = g_get_user_runtime_dir();  // $XDG_RUNTIME_DIR, else the cache folder
  g_mkdir_with_parents(runtime, 0700);
  std::string pattern = std::string(runtime) + "/vexlo-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create the bridge folder in " + std::string(runtime));
  folder_ = pattern;  // mkdtemp makes it 0700
  socketPath_ = folder_ + "/bridge.sock";

  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath_.size() >= sizeof address.sun_path) throw std::runtime_error("the bridge socket path is too long");
  std::strcpy(address.sun_path, socketPath_.c_str());
  if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd_, 8) != 0) {
    throw std::runtime_error("cannot listen on " + socketPath_ + ": " + std::strerror(errno));
  }
  listenWatch_ = g_unix_fd_add(listenFd_, G_IO_IN, OnAccept, this);
}

BridgeServer::~BridgeServer() {
  while (!connections_.empty()) Drop(*connections_.back());
  if (listenWatch_) g_source_remove(listenWatch_);
  if (acceptAgain_) g_source_remove(acceptAgain_);
  if (listenFd_ >= 0) close(listenFd_);
  unlink(socketPath_.c_str());
  rmdir(folder_.c_str());
}

std::shared_ptr<BridgeServer::Connection> BridgeServer::Find(const Connection* connection) const {
  for (const auto& live : connections_) {
    if (live.get() == connection) return live;
  }
  return nullptr;
}

gboolean BridgeServer::OnAccept(gint, GIOCondition, gpointer self) {
  auto* server = static_cast<BridgeServer*>(self);
  server->Accept();
  return server->listenWatch_ ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

gboolean BridgeServer::OnAcceptAgain(gpointer self) {
  auto* server = static_cast<BridgeServer*>(self);
  server->acceptAgain_ = 0;
  server->listenWatch_ = g_unix_fd_add(server->listenFd_, G_IO_IN, OnAccept, server);
  return G_SOURCE_REMOVE;
}

void BridgeServer::Accept() {
  if (listenWatch_ == 0) return;  // paused
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        // No descriptor or memory for it: the waiting connection stays ready, so a
        // watch would fire again at once. Pause a moment instead of spinning.
        g_source_remove(listenWatch_);
        listenWatch_ = 0;
        acceptAgain_ = g_timeout_add(100, OnAcceptAgain, this);
      }
      return;
    }
    // Only a process of this user can reach the private folder; the token proves
    // it is the web process that was given it.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
      close(fd);
      continue;
    }
    MakeRoomForOneMore();
    auto connection = std::make_shared<Connection>();
    connection->server = this;
    connection->fd = fd;
    connection->reader.Limit(1024);  // a Hello, until it has come
    GSource* source = g_unix_fd_source_new(fd, G_IO_IN);
    // The page's nested calls arrive on this socket while the host waits in a nested loop.
    g_source_set_can_recurse(source, TRUE);
    g_source_set_callback(source, G_SOURCE_FUNC(OnReadable), connection.get(), nullptr);
    connection->watch = g_source_attach(source, nullptr);
    g_source_unref(source);
    connection->helloDeadline = g_timeout_add(limits_.helloMilliseconds, OnHelloLate, connection.get());
    connections_.push_back(std::move(connection));
  }
}

// A peer that connects and says nothing must not hold descriptors: the oldest silent
// one goes for a new one (the web process says its Hello at once).
void BridgeServer::MakeRoomForOneMore() {
  size_t waiting = 0;
  for (const auto& connection : connections_) waiting += connection->authenticated ? 0 : 1;
  if (waiting < limits_.unauthenticated) return;
  for (const auto& connection : connections_) {
    if (!connection->authenticated) {
      Drop(*connection);
      return;
    }
  }
}

gboolean BridgeServer::OnHelloLate(gpointer data) {
  auto* connection = static_cast<Connection*>(data);
  connection->helloDeadline = 0;
  connection->server->Drop(*connection);
  return G_SOURCE_REMOVE;
}

gboolean BridgeServer::OnReadable(gint, GIOCondition, gpointer data) {
  BridgeServer* server = static_cast<Connection*>(data)->server;
  // Handling a call may drop this connection: keep it until this returns.
  const std::shared_ptr<Connection> connection = server->Find(static_cast<Connection*>(data));
  if (!connection) return G_SOURCE_REMOVE;
  char buffer[65536];
  // A page calling in a loop sends its next call a moment after each answer: stay
  // awake for it, but give the main loop its turn (painting, timers) after a slice.
  const auto sliceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
  std::optional<AwakeWait> moment;
  try {
    // One chunk at a time, each taken apart before the next: the reader's limit then
    // holds as the bytes arrive.
    while (connection->alive) {
      const ssize_t n = read(connection->fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (moment && moment->Again() && std::chrono::steady_clock::now() < sliceEnd) continue;
        break;
      }
      if (n <= 0) throw bridge::WireError("the web process has gone");
      connection->reader.Append(buffer, n);
      while (connection->alive) {
        auto message = connection->reader.Next();
        if (!message) break;
        server->Handle(*connection, std::move(*message));
        moment.emplace();
      }
    }
  } catch (const std::exception& error) {
    g_debug("connection %d dropped: %s", connection->fd, error.what());
    server->Drop(*connection);
  }
  return connection->alive ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void BridgeServer::Handle(Connection& connection, Message message) {
  if (!connection.authenticated) {
    const auto* hello = std::get_if<bridge::Hello>(&message);
    if (hello == nullptr || !SameToken(hello->token, token_)) throw bridge::WireError("not our web process");
    connection.authenticated = true;
    connection.reader.Limit(bridge::FrameReader::kMaxPayload);
    if (connection.helloDeadline) g_source_remove(connection.helloDeadline);
    connection.helloDeadline = 0;
    return;
  }
  if (std::holds_alternative<bridge::PageReady>(message)) {
    page_ = Find(&connection);
  } else if (auto* call = std::get_if<bridge::PageCall>(&message)) {
    Reply reply{call->id, false, Variant(), u""};
    // The origin of the document that called, as the web process saw it at the call.
    const bool fromThePage = !currentPageId_ || call->pageId == currentPageId_();
    if (call->origin != trustedOrigin16_ || !fromThePage || call->method >= bridge::kMethods.size()) {
      reply.error = u"window.external is not available to this document";
    } else if (!onPageCall_) {
      reply.error = u"window.external is not available yet";
    } else {
      try {
        reply.result = onPageCall_(static_cast<bridge::Method>(call->method), std::move(call->args));
        reply.ok = true;
      } catch (const std::exception& error) {
        reply.error = FromUtf8(error.what());
      }
    }
    if (connection.alive) SendReply(connection, std::move(reply));
  } else if (auto* reply = std::get_if<Reply>(&message)) {
    if (abandoned_.erase(reply->id) == 0) replies_[reply->id] = std::move(*reply);
  }
}

void BridgeServer::SendReply(Connection& connection, Reply reply) {
  try {
    Send(connection, reply);
  } catch (const bridge::WireError&) {  // an answer larger than a frame can hold
    Send(connection, Reply{reply.id, false, Variant(), u"the answer is too large for the bridge"});
  }
}

void BridgeServer::Send(Connection& connection, const Message& message) {
  const std::string frame = bridge::EncodeFrame(message);
  size_t sent = 0;
  while (sent < frame.size() && connection.alive) {
    // A web process that has gone must not end the host with SIGPIPE.
    const ssize_t n = send(connection.fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd wait{connection.fd, POLLOUT, 0};
      poll(&wait, 1, 1000);
    } else {
      Drop(connection);
    }
  }
}

// Closes the connection and lets go of everything it held (its buffer included).
void BridgeServer::Drop(Connection& connection) {
  if (!connection.alive) return;
  const std::shared_ptr<Connection> keep = Find(&connection);  // until this returns
  connection.alive = false;
  if (page_.get() == &connection) page_.reset();
  if (connection.watch) g_source_remove(connection.watch);
  if (connection.helloDeadline) g_source_remove(connection.helloDeadline);
  connection.watch = connection.helloDeadline = 0;
  close(connection.fd);
  connection.fd = -1;
  connection.reader = bridge::FrameReader();
  std::erase_if(connections_, [&](const auto& live) { return live.get() == &connection; });
}

void BridgeServer::TakePending() {
  Accept();
  const auto connections = connections_;
  for (const auto& connection : connections) {
    if (connection->alive) OnReadable(connection->fd, G_IO_IN, connection.get());
  }
}

Reply BridgeServer::CallPage(HostOperation operation, std::u16string_view name) {
  // The engine's load events and this socket are separate channels: the web process
  // announced its page long before the load finished, but that may still be unread.
  if (page_ == nullptr) TakePending();
  const std::shared_ptr<Connection> page = page_;
  if (page == nullptr || !page->alive) throw std::runtime_error("no page of the service is loaded");
  const uint32_t id = nextId_++;
  g_debug("calling the page over connection %d of %zu", page->fd, connections_.size());
  Send(*page, HostCall{id, operation, std::u16string(name)});
  // A page that never answers (a close function that loops, a box nobody closes) must
  // not hold the host: after the deadline the call has failed.
  const bool ended = PumpUntil([&] { return replies_.contains(id) || !page->alive; },
                                std::chrono::milliseconds(limits_.pageCallMilliseconds));
  if (!replies_.contains(id)) {
    if (page->alive) abandoned_.insert(id);
    throw std::runtime_error(!ended ? "the page did not answer in time" : "the page went away during the call");
  }
  Reply reply = std::move(replies_[id]);
  replies_.erase(id);
  if (!reply.ok) throw std::runtime_error(ToUtf8(reply.error));
  return reply;
}
std::u16string BridgeServer::ReadVariable(std::u16string_view name) {
  return CallPage(HostOperation::ReadVariable, name).result.TextForm();
}

void BridgeServer::CallFunction(std::u16string_view name) { CallPage(HostOperation::CallFunction, name); }

}  // namespace vexlo::linux_backend
