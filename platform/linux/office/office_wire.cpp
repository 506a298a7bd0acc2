/*
 * Frames each message as a 32-bit field count, then per field a 32-bit count of UTF-16 units
 * followed by those units, all in the machine's own byte order. OfficeMessageReader gathers bytes
 * and yields a message only once all of it is buffered. ReadOfficeMessage reads until one appears,
 * and WriteOfficeMessage writes the whole frame.
 */
#include "platform/linux/office/office_wire.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vexlo::linux_backend {
namespace {

constexpr uint32_t kMaxFields = 16;
// 64 << 20 is 67,108,864 units; at two bytes each that is 128 MB.
constexpr uint32_t kMaxFieldUnits = 64u << 20;  // a table of 128 MB; more is a broken frame

void PutCount(std::string& out, uint32_t count) { out.append(reinterpret_cast<const char*>(&count), sizeof count); }

bool TakeCount(std::string_view bytes, size_t& at, uint32_t& count) {
  // at never passes the buffer's end, so this subtraction cannot wrap.
  if (bytes.size() - at < sizeof count) return false;
  std::memcpy(&count, bytes.data() + at, sizeof count);
  at += sizeof count;
  return true;
}

}  // namespace

std::string EncodeOfficeMessage(const OfficeMessage& message) {
  std::string out;
  PutCount(out, static_cast<uint32_t>(message.size()));
  for (const std::u16string& field : message) {
    PutCount(out, static_cast<uint32_t>(field.size()));
    out.append(reinterpret_cast<const char*>(field.data()), field.size() * sizeof(char16_t));
  }
  return out;
}

// Parses from the buffer's start each time; an incomplete message returns nothing and consumes
// nothing, so it is parsed again after the next Feed.
std::optional<OfficeMessage> OfficeMessageReader::Next() {
  size_t at = 0;
  uint32_t fields = 0;
  if (!TakeCount(buffer_, at, fields)) return std::nullopt;
  if (fields > kMaxFields) throw OfficeWireError("a message with " + std::to_string(fields) + " fields");
  OfficeMessage message;
  for (uint32_t k = 0; k < fields; ++k) {
    uint32_t units = 0;
    if (!TakeCount(buffer_, at, units)) return std::nullopt;
    if (units > kMaxFieldUnits) throw OfficeWireError("a field of " + std::to_string(units) + " units");
    const size_t bytes = size_t{units} * sizeof(char16_t);
    // For example, a 3-unit field needs 6 bytes after its count.
    if (buffer_.size() - at < bytes) return std::nullopt;
    std::u16string field(units, u'\0');
    std::memcpy(field.data(), buffer_.data() + at, bytes);
    at += bytes;
    message.push_back(std::move(field));
  }
  // Drops only this message's bytes; any bytes of the next message stay buffered.
  buffer_.erase(0, at);
  return message;
}

std::optional<OfficeMessage> ReadOfficeMessage(int fd, OfficeMessageReader& reader) {
  for (;;) {
    if (auto message = reader.Next()) return message;
    char chunk[65536];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw OfficeWireError(std::string("reading: ") + std::strerror(errno));
    if (got == 0) {
      // An end of input with bytes still buffered means a partial frame; an empty buffer is a
      // clean end.
      if (!reader.Empty()) throw OfficeWireError("the stream ended inside a message");
      return std::nullopt;
    }
    reader.Feed(std::string_view(chunk, static_cast<size_t>(got)));
  }
}

void WriteOfficeMessage(int fd, const OfficeMessage& message) {
  const std::string bytes = EncodeOfficeMessage(message);
  size_t done = 0;
  // write may take fewer bytes than offered, so this loops until every byte has gone.
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) throw OfficeWireError(std::string("writing: ") + std::strerror(errno));
    done += static_cast<size_t>(wrote);
  }
}

}  // namespace vexlo::linux_backend
