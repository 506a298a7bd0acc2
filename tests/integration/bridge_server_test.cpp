// The host's end of the bridge against peers played by the test: who gets served,
// and what a peer that is not the web process can and cannot do to it.
#include "platform/linux/bridge_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <thread>

namespace vexlo::linux_backend {
namespace {

using namespace std::chrono_literals;
using bridge::Message;
using bridge::Reply;

constexpr const char* kOrigin = "http://127.0.0.1:8123";

// Runs the host's main loop until the condition holds or the limit passes.
template <typename Condition>
bool RunUntil(Condition done, std::chrono::milliseconds limit = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A peer on the bridge's socket, in this process: what it sends is served by the
// host's main loop that the test runs.
class Peer {
 public:
  explicit Peer(const BridgeServer& server) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, server.SocketPath().c_str());
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~Peer() { Leave(); }
  void Leave() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  bool connected() const { return connected_; }
  void SendBytes(const std::string& bytes) { ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void Send(const Message& message) { SendBytes(bridge::EncodeFrame(message)); }

  // The next message, while the host runs; nothing when the host closed the connection.
  std::optional<Message> Receive(std::chrono::milliseconds limit = 5000ms) {
    std::optional<Message> message;
    RunUntil([&] {
      Read();
      message = reader_.Next();
      return message.has_value() || closed_;
    }, limit);
    return message;
  }

  // Whether the host closed the connection within the limit.
  bool ClosedByHost(std::chrono::milliseconds limit = 5000ms) {
    RunUntil([&] { return Read(), closed_; }, limit);
    return closed_;
  }

 private:
  void Read() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        reader_.Append(buffer, n);
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EINTR)) closed_ = true;
      return;
    }
  }

  int fd_;
  bool connected_ = false;
  bool closed_ = false;
  bridge::FrameReader reader_;
};

class BridgeServerTest : public ::testing::Test {
 protected:
  BridgeServer& Server(BridgeServer::Limits limits = {}) {
    server_ = std::make_unique<BridgeServer>(kOrigin, limits);
    server_->Connect([this](bridge::Method, std::vector<Variant> args) {
      ++served_;
      return args.empty() ? Variant(u"done") : args[0];
    });
    return *server_;
  }

  // A call from a peer that introduced itself; the host's answer.
  std::optional<Reply> Call(Peer& peer, std::u16string origin, uint32_t id = 1, uint64_t pageId = 1) {
    bridge::PageCall call{id, pageId, std::move(origin), static_cast<uint8_t>(bridge::Method::QxForm), {Variant(u"x")}};
    peer.Send(call);
    auto message = peer.Receive();
    if (!message || !std::holds_alternative<Reply>(*message)) return std::nullopt;
    return std::get<Reply>(*message);
  }

  std::unique_ptr<BridgeServer> server_;
  int served_ = 0;
};

TEST_F(BridgeServerTest, ServesOnlyCallsFromTheServicesOrigin) {
  auto& server = Server();
  Peer peer(server);
  peer.Send(bridge::Hello{server.Token()});
  const std::u16string refused[] = {u"null", u"http://127.0.0.1:8124", u"http://localhost:8123", u"",
                                    std::u16string(u"http://127.0.0.1:8123\0x", 23), u"http://127.0.0.1:8123/"};
  for (const auto& origin : refused) {
    const auto reply = Call(peer, origin);
    ASSERT_TRUE(reply) << "no answer";
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->error, u"window.external is not available to this document");
  }
  EXPECT_EQ(served_, 0);
  const auto reply = Call(peer, u"http://127.0.0.1:8123");
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->ok);
  EXPECT_EQ(served_, 1);
}

TEST_F(BridgeServerTest, OnceThePageIsNamedOnlyItsCallsAreServed) {
  auto& server = Server();
  uint64_t viewPage = 7;
  server.ServeOnlyPage([&] { return viewPage; });
  Peer peer(server);
  peer.Send(bridge::Hello{server.Token()});
  // Another page of the same origin (a window the page opened) is refused like a stranger.
  auto reply = Call(peer, u"http://127.0.0.1:8123", 1, 8);
  ASSERT_TRUE(reply) << "no answer";
  EXPECT_FALSE(reply->ok);
  EXPECT_EQ(reply->error, u"window.external is not available to this document");
  EXPECT_EQ(served_, 0);
  reply = Call(peer, u"http://127.0.0.1:8123", 2, 7);
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->ok);
  EXPECT_EQ(served_, 1);
  // The view's page is asked at every call.
  viewPage = 9;
  reply = Call(peer, u"http://127.0.0.1:8123", 3, 7);
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->ok);
  reply = Call(peer, u"http://127.0.0.1:8123", 4, 9);
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->ok);
  EXPECT_EQ(served_, 2);
  server.ServeOnlyPage(nullptr);  // viewPage goes out of scope before the server
}

TEST_F(BridgeServerTest, APeerThatDoesNotIntroduceItselfInTimeIsDropped) {
  auto& server = Server({.helloMilliseconds = 200});
  Peer silent(server), truncated(server);
  truncated.SendBytes(bridge::EncodeFrame(bridge::Hello{server.Token()}).substr(0, 10));
  EXPECT_TRUE(silent.ClosedByHost());
  EXPECT_TRUE(truncated.ClosedByHost());
  Peer late(server);
  late.Send(bridge::Hello{server.Token()});
  ASSERT_TRUE(Call(late, u"http://127.0.0.1:8123"));
}

TEST_F(BridgeServerTest, AStrangerCannotMakeTheHostHoldALargeFrame) {
  auto& server = Server({.helloMilliseconds = 60000});
  for (const uint32_t size : {bridge::FrameReader::kMaxPayload, 1u << 20, 2000u}) {
    Peer stranger(server);
    std::string header(4, '\0');
    for (int i = 0; i < 4; ++i) header[i] = static_cast<char>(size >> (8 * i));
    stranger.SendBytes(header + std::string(1000, 'x'));
    EXPECT_TRUE(stranger.ClosedByHost(2000ms)) << "a frame of " << size << " bytes is still awaited";
  }
}

TEST_F(BridgeServerTest, SilentPeersCannotKeepTheWebProcessOut) {
  auto& server = Server({.helloMilliseconds = 60000, .unauthenticated = 4});
  std::vector<std::unique_ptr<Peer>> silent;
  for (int i = 0; i < 50; ++i) {
    silent.push_back(std::make_unique<Peer>(server));
    ASSERT_TRUE(silent.back()->connected());
    RunUntil([] { return false; }, 5ms);
  }
  int closed = 0;
  for (auto& peer : silent) closed += peer->ClosedByHost(10ms) ? 1 : 0;
  EXPECT_GE(closed, 46);
  Peer webProcess(server);
  webProcess.Send(bridge::Hello{server.Token()});
  const auto reply = Call(webProcess, u"http://127.0.0.1:8123");
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->ok);
}

TEST_F(BridgeServerTest, AFullDescriptorTablePausesAcceptingInsteadOfSpinning) {
  auto& server = Server();
  Peer first(server);  // its descriptor exists before the table is full
  rlimit original{};
  getrlimit(RLIMIT_NOFILE, &original);
  rlimit lowered = original;
  lowered.rlim_cur = std::min<rlim_t>(original.rlim_cur, 512);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::vector<int> filler;
  for (int fd; (fd = dup(0)) >= 0;) filler.push_back(fd);
  ASSERT_EQ(errno, EMFILE);

  // The peer waits in the backlog; accepting it fails for want of a descriptor.
  RunUntil([] { return false; }, 20ms);
  EXPECT_FALSE(g_main_context_iteration(nullptr, FALSE)) << "the host keeps trying to accept";

  for (int fd : filler) close(fd);
  setrlimit(RLIMIT_NOFILE, &original);
  first.Send(bridge::Hello{server.Token()});
  const auto reply = Call(first, u"http://127.0.0.1:8123");
  ASSERT_TRUE(reply) << "the waiting peer was never accepted";
  EXPECT_TRUE(reply->ok);
}

TEST_F(BridgeServerTest, APeerThatLeavesBeforeItsAnswerDoesNotEndTheHost) {
  auto& server = Server();
  Peer leaving(server);
  leaving.Send(bridge::Hello{server.Token()});
  leaving.Send(bridge::PageCall{1, 1, u"http://127.0.0.1:8123", static_cast<uint8_t>(bridge::Method::QxForm),
                                {Variant(u"x")}});
  leaving.Leave();  // the answer finds nobody (a write there raises SIGPIPE)
  RunUntil([&] { return served_ == 1; });
  Peer next(server);
  next.Send(bridge::Hello{server.Token()});
  ASSERT_TRUE(Call(next, u"http://127.0.0.1:8123"));
}

// Frames that are cut, mangled or made up, from strangers and from a peer that said
// its Hello: the host serves none of them, stays up and still serves the web process.
TEST_F(BridgeServerTest, MalformedTrafficIsRefusedAndTheHostStaysUp) {
  auto& server = Server({.helloMilliseconds = 60000, .unauthenticated = 8});
  std::mt19937 random(13);
  const std::string hello = bridge::EncodeFrame(bridge::Hello{server.Token()});
  const std::string call = bridge::EncodeFrame(bridge::PageCall{
      1, 1, u"http://127.0.0.1:8123", static_cast<uint8_t>(bridge::Method::QxReg), {Variant(u"a"), Variant(u"b")}});
  constexpr int kTries = 1000;
  for (int i = 0; i < kTries; ++i) {
    std::string frame = random() % 2 ? call : hello;
    switch (random() % 4) {
      case 0:  // cut short
        frame.resize(random() % frame.size());
        break;
      case 1:  // one byte changed
        frame[random() % frame.size()] ^= static_cast<char>(1 + random() % 255);
        break;
      case 2:  // made up
        frame = std::string(4 + random() % 64, '\0');
        for (char& c : frame) c = static_cast<char>(random());
        break;
      default:  // more bytes than the frame says
        frame += std::string(1 + random() % 16, 'x');
    }
    Peer peer(server);
    if (i % 2) peer.Send(bridge::Hello{server.Token()});
    peer.SendBytes(frame);
    RunUntil([] { return false; }, 1ms);
  }
  // A changed byte can still make a well-formed call; none of the others is served.
  EXPECT_LT(served_, kTries / 8);
  RecordProperty("served", served_);
  Peer webProcess(server);
  webProcess.Send(bridge::Hello{server.Token()});
  const auto reply = Call(webProcess, u"http://127.0.0.1:8123", 77);
  ASSERT_TRUE(reply) << "the host no longer serves the web process";
  EXPECT_TRUE(reply->ok);
}

TEST_F(BridgeServerTest, ACallIntoThePageThatNeverReturnsFailsAfterItsDeadline) {
  auto& server = Server({.pageCallMilliseconds = 300});
  Peer page(server);
  page.Send(bridge::Hello{server.Token()});
  page.Send(bridge::PageReady{});
  EXPECT_THROW(server.CallFunction(u"QxClose"), std::runtime_error);
  // The page's late answer changes nothing; the next call is answered as usual.
  auto call = page.Receive();
  ASSERT_TRUE(call && std::holds_alternative<bridge::HostCall>(*call));
  page.Send(Reply{std::get<bridge::HostCall>(*call).id, true, Variant(), u""});
  g_timeout_add(50, [](gpointer peer) -> gboolean {
    auto* p = static_cast<Peer*>(peer);
    if (auto next = p->Receive(0ms); next && std::holds_alternative<bridge::HostCall>(*next)) {
      p->Send(Reply{std::get<bridge::HostCall>(*next).id, true, Variant(u"800;600"), u""});
      return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
  }, &page);
  EXPECT_EQ(server.ReadVariable(u"qx"), u"800;600");
}

}  // namespace
}  // namespace vexlo::linux_backend
