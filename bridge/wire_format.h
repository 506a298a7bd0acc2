// The messages between the host and the page's web process: length-prefixed frames,
// the same protocol in both directions. Texts travel as UTF-16 units, exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/variant.h"

namespace vexlo::bridge {

class WireError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The web process introduces itself with the token it was given.
struct Hello {
  std::string token;
};

// The web process's main frame now holds a document of the service: calls into
// the page go to this process from now on.
struct PageReady {};

// The page calls a method of window.external.
struct PageCall {
  uint32_t id = 0;
  uint64_t pageId = 0;
  std::u16string origin;  // of the calling frame
  uint8_t method = 0;     // index into the method table
  std::vector<Variant> args;
};

// The host reads a global variable of the page (as text) or calls a global function.
enum class HostOperation : uint8_t { ReadVariable = 1, CallFunction = 2 };
struct HostCall {
  uint32_t id = 0;
  HostOperation operation = HostOperation::ReadVariable;
  std::u16string name;
};

// The answer to a PageCall or a HostCall with the same id.
struct Reply {
  uint32_t id = 0;
  bool ok = true;
  Variant result;
  std::u16string error;  // the message of a failed call
};

using Message = std::variant<Hello, PageReady, PageCall, HostCall, Reply>;

// One frame: a 4-byte little-endian payload length, then the payload.
std::string EncodeFrame(const Message& message);

// Collects bytes from a stream and gives back whole messages.
class FrameReader {
 public:
  static constexpr uint32_t kMaxPayload = 512u << 20;

  // The largest payload accepted from now on (a peer that has not introduced itself
  // may send no more than a Hello).
  void Limit(uint32_t maxPayload) { maxPayload_ = maxPayload; }
  void Append(const char* bytes, size_t size) { buffer_.append(bytes, size); }
  // The next whole message, or nothing until more bytes arrive. Throws WireError.
  std::optional<Message> Next();
  // Whether bytes are kept that have not been given back yet.
  bool Holding() const { return start_ < buffer_.size(); }

 private:
  std::string buffer_;
  size_t start_ = 0;
  uint32_t maxPayload_ = kMaxPayload;
};

}  // namespace vexlo::bridge
