// The host's end of the channel to the page's web process: a Unix socket in a
// private folder, a random token checked on every connection, and synchronous calls
// both ways. The host never blocks on the socket: it waits for an answer in a nested
// main loop and serves the page's calls that arrive meanwhile.
#pragma once

#include <glib.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/method_table.h"
#include "bridge/wire_format.h"

namespace vexlo::linux_backend {

class BridgeServer {
 public:
  using PageCallHandler = std::function<Variant(bridge::Method, std::vector<Variant>)>;

  // trustedOrigin: the only origin whose calls are served. Throws std::runtime_error.
  BridgeServer(std::string trustedOrigin, PageCallHandler onPageCall);
  ~BridgeServer();

  const std::string& Folder() const { return folder_; }
  const std::string& SocketPath() const { return socketPath_; }
  const std::string& Token() const { return token_; }
  const std::string& TrustedOrigin() const { return trustedOrigin_; }

  // Calls into the page that the web process last reported. Throw std::runtime_error
  // when there is none, it has gone, or the call fails in the page.
  std::u16string ReadVariable(std::u16string_view name);
  void CallFunction(std::u16string_view name);

 private:
  struct Connection;
  static gboolean OnAccept(gint fd, GIOCondition, gpointer self);
  static gboolean OnReadable(gint fd, GIOCondition, gpointer connection);
  void Handle(Connection& connection, bridge::Message message);
  // Throws bridge::WireError when the message is too large (nothing is sent then).
  void Send(Connection& connection, const bridge::Message& message);
  void SendReply(Connection& connection, bridge::Reply reply);
  void Drop(Connection& connection);
  // Accepts and reads whatever the web processes have sent and is not read yet.
  void TakePending();
  bridge::Reply CallPage(bridge::HostOperation operation, std::u16string_view name);

  std::string trustedOrigin_;
  PageCallHandler onPageCall_;
  std::string folder_, socketPath_, token_;
  int listenFd_ = -1;
  guint listenWatch_ = 0;
  std::vector<std::unique_ptr<Connection>> connections_;
  Connection* page_ = nullptr;  // the connection of the page's current document
  uint32_t nextId_ = 1;
  std::map<uint32_t, bridge::Reply> replies_;
};

}  // namespace vexlo::linux_backend
