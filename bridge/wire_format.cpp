/*
 * Encodes and decodes the bridge's messages as length-prefixed binary frames, with every integer
 * little-endian. Writer appends fields to a growing string, and Reader consumes them in the same
 * order from a view, throwing WireError on a short or over-long payload. EncodeFrame writes a type
 * tag and the fields after a placeholder length, then back-fills the length. FrameReader buffers
 * stream bytes, cuts out each whole frame and hands its payload to Decode, whose field order must
 * match EncodeFrame's for each type.
 */
#include "bridge/wire_format.h"

#include <cstring>

namespace vexlo::bridge {
namespace {

enum class Tag : uint8_t { Hello = 1, PageCall = 2, HostCall = 3, Reply = 4, PageReady = 5 };

class Writer {
 public:
  void U8(uint8_t v) { out_ += static_cast<char>(v); }
  // Least significant byte first: 0x01020304 is written as 04 03 02 01.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  // A 4-byte count, then the raw bytes, which is the layout Reader::Bytes expects.
  void Bytes(std::string_view bytes) {
    U32(static_cast<uint32_t>(bytes.size()));
    out_ += bytes;
  }
  void Text(std::u16string_view text) {
    // Each unit takes two bytes, so more units than half the payload limit could never fit in one
    // frame.
    if (text.size() > FrameReader::kMaxPayload / 2) throw WireError("message too large");
    U32(static_cast<uint32_t>(text.size()));
    // Units little-endian, written in one go: texts of many megabytes cross the bridge.
    const size_t at = out_.size();
    out_.resize(at + 2 * text.size());
    char* bytes = out_.data() + at;
    for (char16_t unit : text) {
      *bytes++ = static_cast<char>(unit & 0xFF);
      *bytes++ = static_cast<char>(unit >> 8);
    }
  }
  // A kind byte, then a body that depends on the kind. Empty, Null and ParamNotFound are the kind
  // byte alone, and an Object travels as its text form, which is rebuilt with Variant::Object.
  void Value(const Variant& value) {
    U8(static_cast<uint8_t>(value.kind()));
    switch (value.kind()) {
      case Variant::Kind::Boolean:
        U8(value.AsBool());
        break;
      case Variant::Kind::Int32:
        U32(static_cast<uint32_t>(value.AsInt()));
        break;
      case Variant::Kind::Double: {
        uint64_t bits;
        const double d = value.AsDouble();
        // Copying the bits keeps the double exact, signed zero included.
        std::memcpy(&bits, &d, sizeof bits);
        U64(bits);
        break;
      }
      case Variant::Kind::Text:
        Text(value.AsText());
        break;
      case Variant::Kind::Currency:
        U64(static_cast<uint64_t>(value.AsCurrencyTenThousandths()));
        break;
      case Variant::Kind::Object:
        Text(value.AsObjectText());
        break;
      case Variant::Kind::Empty:
      case Variant::Kind::Null:
      case Variant::Kind::ParamNotFound:
        break;
    }
  }
  std::string& out() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  uint8_t U8() {
    Need(1);
    return static_cast<uint8_t>(in_[at_++]);
  }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{U8()} << (8 * i);
    return v;
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t{U8()} << (8 * i);
    return v;
  }
  std::string Bytes() {
    const uint32_t size = U32();
    Need(size);
    std::string bytes(in_.substr(at_, size));
    at_ += size;
    return bytes;
  }
  std::u16string Text() {
    const uint32_t size = U32();
    // Widened to 64 bits so that doubling a count near 2^32 cannot wrap before the bounds check.
    Need(uint64_t{size} * 2);
    std::u16string text(size, u'\0');
    for (auto& unit : text) {
      unit = static_cast<char16_t>(static_cast<uint8_t>(in_[at_]) | (static_cast<uint8_t>(in_[at_ + 1]) << 8));
      at_ += 2;
    }
    return text;
  }
  Variant Value() {
    // A kind byte outside the listed cases leaves the switch and reaches the throw below.
    switch (static_cast<Variant::Kind>(U8())) {
      case Variant::Kind::Empty:
        return Variant();
      case Variant::Kind::Null:
        return Variant::Null();
      case Variant::Kind::ParamNotFound:
        return Variant::ParamNotFound();
      case Variant::Kind::Boolean:
        return Variant(U8() != 0);
      case Variant::Kind::Int32:
        return Variant(static_cast<int32_t>(U32()));
      case Variant::Kind::Double: {
        const uint64_t bits = U64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return Variant(d);
      }
      case Variant::Kind::Text:
        return Variant(Text());
      case Variant::Kind::Currency:
        return Variant::Currency(static_cast<int64_t>(U64()));
      case Variant::Kind::Object:
        return Variant::Object(Text());
    }
    throw WireError("unknown value kind");
  }
  void End() const {
    if (at_ != in_.size()) throw WireError("trailing bytes in a message");
  }

 private:
  // Every read goes through this check, so a declared length larger than what remains throws
  // instead of reading past the payload.
  void Need(uint64_t size) const {
    if (at_ + size > in_.size()) throw WireError("truncated message");
  }
  std::string_view in_;
  size_t at_ = 0;
};

Message Decode(std::string_view payload) {
  Reader in(payload);
  Message message;
  switch (static_cast<Tag>(in.U8())) {
    case Tag::Hello:
      message = Hello{in.Bytes()};
      break;
    case Tag::PageReady:
      message = PageReady{};
      break;
    case Tag::PageCall: {
      PageCall call;
      call.id = in.U32();
      call.pageId = in.U64();
      call.origin = in.Text();
      call.method = in.U8();
      const uint32_t count = in.U32();
      // Caps a call at 64 arguments, well above the six that the widest method in the table takes.
      if (count > 64) throw WireError("too many arguments");
      for (uint32_t i = 0; i < count; ++i) call.args.push_back(in.Value());
      message = std::move(call);
      break;
    }
    case Tag::HostCall: {
      HostCall call;
      call.id = in.U32();
      const uint8_t operation = in.U8();
      // Only the two HostOperation values pass, so the cast below always yields a named
      // enumerator.
      if (operation != 1 && operation != 2) throw WireError("unknown host operation");
      call.operation = static_cast<HostOperation>(operation);
      call.name = in.Text();
      message = std::move(call);
      break;
    }
    case Tag::Reply: {
      Reply reply;
      reply.id = in.U32();
      reply.ok = in.U8() != 0;
      reply.result = in.Value();
      reply.error = in.Text();
      message = std::move(reply);
      break;
    }
    default:
      throw WireError("unknown message type");
  }
  // Bytes left after a message's fields are refused, so Decode must read every field that
  // EncodeFrame wrote.
  in.End();
  return message;
}

}  // namespace

std::string EncodeFrame(const Message& message) {
  Writer out;
  out.U32(0);  // the length, filled in below
  std::visit(
      [&](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, Hello>) {
          out.U8(static_cast<uint8_t>(Tag::Hello));
          out.Bytes(m.token);
        } else if constexpr (std::is_same_v<T, PageReady>) {
          out.U8(static_cast<uint8_t>(Tag::PageReady));
        } else if constexpr (std::is_same_v<T, PageCall>) {
          out.U8(static_cast<uint8_t>(Tag::PageCall));
          out.U32(m.id);
          out.U64(m.pageId);
          out.Text(m.origin);
          out.U8(m.method);
          out.U32(static_cast<uint32_t>(m.args.size()));
          for (const auto& arg : m.args) out.Value(arg);
        } else if constexpr (std::is_same_v<T, HostCall>) {
          out.U8(static_cast<uint8_t>(Tag::HostCall));
          out.U32(m.id);
          out.U8(static_cast<uint8_t>(m.operation));
          out.Text(m.name);
        } else {
          out.U8(static_cast<uint8_t>(Tag::Reply));
          out.U32(m.id);
          out.U8(m.ok);
          out.Value(m.result);
          out.Text(m.error);
        }
      },
      message);
  std::string& frame = out.out();
  // The payload is everything after the 4-byte prefix. For example, a PageReady payload is its tag
  // alone, so its frame is 01 00 00 00 05.
  const uint32_t size = static_cast<uint32_t>(frame.size() - 4);
  // The limit is compared on the untruncated size_t value, so an oversized payload is refused
  // rather than given a wrapped length.
  if (frame.size() - 4 > FrameReader::kMaxPayload) throw WireError("message too large");
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<char>(size >> (8 * i));
  return std::move(frame);
}

std::optional<Message> FrameReader::Next() {
  const size_t available = buffer_.size() - start_;
  if (available < 4) return std::nullopt;
  uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size |= uint32_t{static_cast<uint8_t>(buffer_[start_ + i])} << (8 * i);
  // Refused as soon as the prefix is read, so a huge declared length fails at once instead of
  // buffering bytes toward it.
  if (size > maxPayload_) throw WireError("frame too large");
  if (available < 4 + size) return std::nullopt;
  // Decoded before start_ moves, so if Decode throws, start_ still points at this frame.
  Message message = Decode(std::string_view(buffer_).substr(start_ + 4, size));
  start_ += 4 + size;
  // Once everything is consumed the buffer is emptied. Otherwise the consumed prefix is erased
  // only after it passes 1 MiB, so a run of small frames does not move the remaining bytes each
  // time.
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > (1u << 20)) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  return message;
}

}  // namespace vexlo::bridge
