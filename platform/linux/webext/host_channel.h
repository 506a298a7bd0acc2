// The web process's end of the socket to the host. Blocking: while the page waits
// for an answer nothing else of the page runs, except the host's own calls into it,
// which are served meanwhile.
//
// Implements: blocking calls to the host, the host's calls served while waiting (and
// from the main loop otherwise), a socket closed on the first failure.
// Cannot: time a call out: the host answers or closes the connection.
#pragma once

#include <glib.h>

#include <functional>
#include <optional>

#include "bridge/wire_format.h"

namespace vexlo::webext {

class HostChannel {
 public:
  using HostCallHandler = std::function<bridge::Reply(const bridge::HostCall&)>;

  // fd: a connected socket, owned from now on. serve answers the host's calls.
  HostChannel(int fd, HostCallHandler serve);
  ~HostChannel();
  HostChannel(const HostChannel&) = delete;
  HostChannel& operator=(const HostChannel&) = delete;

  // Whether the connection was lost (its socket is closed then; the next call needs a
  // new channel).
  bool broken() const { return broken_; }
  // Whether any channel is inside a call or serving one: it must not go now.
  static bool InUse() { return inUse_ > 0; }

  // Throw bridge::WireError (a message too large leaves the channel as it was).
  void Send(const bridge::Message& message);
  bridge::Reply Call(bridge::PageCall call);

 private:
  struct Use {
    Use() { ++inUse_; }
    ~Use() { --inUse_; }
  };

  void Release();
  [[noreturn]] void Break(const char* why);
  std::optional<bridge::Message> Next();
  static gboolean OnHostReadable(gint, GIOCondition, gpointer self);
  static gboolean DrainHeld(gpointer self);
  bool ReadAvailable();
  bool ReadSoon();
  void Handle(bridge::Message message);

  static inline int inUse_ = 0;
  int fd_;
  HostCallHandler serve_;
  guint watch_ = 0;
  guint idle_ = 0;
  bool broken_ = false;
  bridge::FrameReader reader_;
  uint32_t nextId_ = 1;
};

}  // namespace vexlo::webext
