#include "platform/linux/webext/host_channel.h"

#include <glib-unix.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/socket_wait.h"
#include "services/text.h"

namespace vexlo::webext {

using bridge::HostCall;
using bridge::Message;
using bridge::Reply;
using bridge::WireError;

HostChannel::HostChannel(int fd, HostCallHandler serve)
    : fd_(fd), serve_(std::move(serve)), watch_(g_unix_fd_add(fd, G_IO_IN, OnHostReadable, this)) {}

HostChannel::~HostChannel() { Release(); }

// The socket goes with the first failure: the host sees the connection end at once,
// and nothing more is read from or written to it.
void HostChannel::Release() {
  broken_ = true;
  if (watch_) g_source_remove(watch_);
  watch_ = 0;
  if (idle_) g_source_remove(idle_);
  idle_ = 0;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void HostChannel::Send(const Message& message) {
  const std::string frame = bridge::EncodeFrame(message);
  size_t sent = 0;
  while (sent < frame.size()) {
    // A host that has gone must not end the web process with SIGPIPE.
    const ssize_t n = send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Break("the host has gone");
    sent += n;
  }
}

Reply HostChannel::Call(bridge::PageCall call) {
  const Use use;
  call.id = nextId_++;
  Send(call);
  for (;;) {
    while (auto message = Next()) {
      if (auto* reply = std::get_if<Reply>(&*message); reply && reply->id == call.id) {
        // What came with the answer is already off the socket, so the socket's watch
        // will not fire for it: serve it once the page's script lets go.
        if (reader_.Holding() && idle_ == 0) idle_ = g_idle_add(DrainHeld, this);
        return std::move(*reply);
      }
      Handle(std::move(*message));
    }
    if (broken_) Break("the host has gone");  // a call served meanwhile lost the channel
    if (ReadSoon()) continue;
    pollfd wait{fd_, POLLIN, 0};
    if (poll(&wait, 1, -1) < 0 && errno != EINTR) Break("poll failed");
    if (!ReadAvailable()) Break("the host has gone");
  }
}

// The answer to a quick call comes within microseconds: read for it awake first.
bool HostChannel::ReadSoon() {
  char buffer[65536];
  linux_backend::AwakeWait moment;
  do {
    const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      reader_.Append(buffer, n);
      return true;
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) Break("the host has gone");
  } while (moment.Again());
  return false;
}

void HostChannel::Break(const char* why) {
  Release();
  throw WireError(why);
}

std::optional<Message> HostChannel::Next() {
  try {
    return reader_.Next();
  } catch (const WireError&) {
    Break("the host sent what cannot be read");
  }
}

// From the main loop, when the page is not waiting on a call.
gboolean HostChannel::OnHostReadable(gint, GIOCondition, gpointer self) {
  auto* channel = static_cast<HostChannel*>(self);
  try {
    if (channel->ReadAvailable()) {
      while (auto message = channel->Next()) channel->Handle(std::move(*message));
      return G_SOURCE_CONTINUE;
    }
    g_debug("the host closed the channel");
  } catch (const std::exception& error) {
    g_debug("the channel to the host failed: %s", error.what());
  }
  channel->watch_ = 0;  // this very source, removed by returning
  channel->Release();   // the next page call connects again
  return G_SOURCE_REMOVE;
}

gboolean HostChannel::DrainHeld(gpointer self) {
  auto* channel = static_cast<HostChannel*>(self);
  channel->idle_ = 0;
  try {
    while (auto message = channel->Next()) channel->Handle(std::move(*message));
  } catch (const std::exception& error) {
    g_debug("serving the host's held calls failed: %s", error.what());
  }
  return G_SOURCE_REMOVE;
}

bool HostChannel::ReadAvailable() {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    reader_.Append(buffer, n);
    return true;
  }
}

void HostChannel::Handle(Message message) {
  const Use use;
  if (auto* call = std::get_if<HostCall>(&message)) {
    g_debug("web process %d: the host calls %s", getpid(), ToUtf8(call->name).c_str());
    Reply reply = serve_(*call);
    try {
      Send(reply);
    } catch (const WireError&) {
      if (broken_) throw;
      Send(Reply{call->id, false, Variant(), u"the answer is too large for the bridge"});
    }
  }
}

}  // namespace vexlo::webext
