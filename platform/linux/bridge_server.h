// The host's end of the channel to the page's web process: a Unix socket in a
// private folder, a random token checked on every connection, and synchronous calls
// both ways. The host never blocks on the socket: it waits for an answer in a nested
// main loop and serves the page's calls that arrive meanwhile.
//
// Implements: the origin check of every page call, and the page check once the browser
// has named its page; a deadline for the Hello and for
// calls into the page; a cap on connections that have not introduced themselves, and
// no more than a Hello's bytes kept for them; a full descriptor table pauses accepting.
// Cannot: tell two web processes of the same user apart other than by the token.
#pragma once

#include <glib.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bridge/method_table.h"
#include "bridge/wire_format.h"

namespace vexlo::linux_backend {

class BridgeServer {
 public:
  using PageCallHandler = std::function<Variant(bridge::Method, std::vector<Variant>)>;

  struct Limits {
    guint helloMilliseconds = 2000;      // to introduce itself, else the connection goes
    size_t unauthenticated = 16;         // the oldest such connection goes for a new one
    guint pageCallMilliseconds = 10000;  // for a call into the page, else it failed
  };

  // trustedOrigin: the only origin whose calls are served. Throws std::runtime_error.
  BridgeServer(std::string trustedOrigin, Limits limits);
  explicit BridgeServer(std::string trustedOrigin) : BridgeServer(std::move(trustedOrigin), Limits{}) {}
  ~BridgeServer();
  // Who serves the page's calls; until then every call fails.
  void Connect(PageCallHandler onPageCall) { onPageCall_ = std::move(onPageCall); }

  const std::string& Folder() const { return folder_; }
  const std::string& SocketPath() const { return socketPath_; }
  const std::string& Token() const { return token_; }
  const std::string& TrustedOrigin() const { return trustedOrigin_; }

  // Serves page calls only from the page whose identifier currentPageId gives at the
  // call (the browser's view; it asks again each time). Nothing: any page.
  void ServeOnlyPage(std::function<uint64_t()> currentPageId) { currentPageId_ = std::move(currentPageId); }

  // Calls into the page that the web process last reported. Throw std::runtime_error
  // when there is none, it has gone, or the call fails in the page.
  std::u16string ReadVariable(std::u16string_view name);
  void CallFunction(std::u16string_view name);

 private:
  struct Connection;
  static gboolean OnAccept(gint fd, GIOCondition, gpointer self);
  static gboolean OnReadable(gint fd, GIOCondition, gpointer connection);
  static gboolean OnHelloLate(gpointer connection);
  static gboolean OnAcceptAgain(gpointer self);
  void Accept();
  void MakeRoomForOneMore();
  std::shared_ptr<Connection> Find(const Connection* connection) const;
  void Handle(Connection& connection, bridge::Message message);
  // Throws bridge::WireError when the message is too large (nothing is sent then).
  void Send(Connection& connection, const bridge::Message& message);
  void SendReply(Connection& connection, bridge::Reply reply);
  void Drop(Connection& connection);
  // Accepts and reads whatever the web processes have sent and is not read yet.
  void TakePending();
  bridge::Reply CallPage(bridge::HostOperation operation, std::u16string_view name);

  std::string trustedOrigin_;
  std::u16string trustedOrigin16_;
  PageCallHandler onPageCall_;
  std::function<uint64_t()> currentPageId_;
  Limits limits_;
  std::string folder_, socketPath_, token_;
  int listenFd_ = -1;
  guint listenWatch_ = 0;
  guint acceptAgain_ = 0;  // accepting paused while the descriptor table is full
  std::vector<std::shared_ptr<Connection>> connections_;  // the live ones, oldest first
  std::shared_ptr<Connection> page_;  // the connection of the page's current document
  uint32_t nextId_ = 1;
  std::map<uint32_t, bridge::Reply> replies_;
  std::set<uint32_t> abandoned_;  // calls into the page whose deadline passed
};

}  // namespace vexlo::linux_backend
