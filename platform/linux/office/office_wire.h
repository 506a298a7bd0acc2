// The messages between the program and its office helper: a list of UTF-16 texts,
// framed by lengths, so a cell's text crosses exactly (NUL and lone surrogates too).
// A request is the member's name and its arguments; a reply is "ok" with the
// result, or "error" with the reason.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo::linux_backend {

class OfficeWireError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using OfficeMessage = std::vector<std::u16string>;

std::string EncodeOfficeMessage(const OfficeMessage& message);

// Collects bytes as they arrive and hands out whole messages. Throws OfficeWireError
// on a frame no helper of ours writes (too many fields, a field past the size limit).
class OfficeMessageReader {
 public:
  void Feed(std::string_view bytes) { buffer_.append(bytes); }
  std::optional<OfficeMessage> Next();
  bool Empty() const { return buffer_.empty(); }

 private:
  std::string buffer_;
};

// Blocking whole-message transfer on a file descriptor, for the helper's side.
// ReadOfficeMessage gives nothing at the end of the stream.
std::optional<OfficeMessage> ReadOfficeMessage(int fd, OfficeMessageReader& reader);
void WriteOfficeMessage(int fd, const OfficeMessage& message);

}  // namespace vexlo::linux_backend
