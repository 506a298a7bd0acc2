// What the fuzz targets share: turning the fuzzer's bytes into the inputs a decoder
// takes, and failing loudly when a decoder breaks its promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo::fuzz {

// A broken promise is a crash for libFuzzer: it keeps the input and stops.
[[noreturn]] inline void Broken(const char* promise) {
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

inline void Require(bool kept, const char* promise) {
  if (!kept) Broken(promise);
}

// UTF-16 units from bytes: UTF-8 sequences (three-byte forms of surrogates included,
// so lone units are reachable) give their units, any other byte the unit of its own
// value. Every byte string is some text, and the seed files stay readable.
inline std::u16string TextFrom(std::string_view bytes) {
  std::u16string text;
  size_t i = 0;
  const auto continuation = [&](size_t at) {
    return at < bytes.size() && (static_cast<uint8_t>(bytes[at]) & 0xC0) == 0x80;
  };
  const auto bits = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) & 0x3F); };
  while (i < bytes.size()) {
    const uint8_t lead = static_cast<uint8_t>(bytes[i]);
    if (lead >= 0xC2 && lead <= 0xDF && continuation(i + 1)) {
      text += static_cast<char16_t>((lead & 0x1F) << 6 | bits(i + 1));
      i += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF && continuation(i + 1) && continuation(i + 2) &&
               (lead != 0xE0 || static_cast<uint8_t>(bytes[i + 1]) >= 0xA0)) {
      text += static_cast<char16_t>((lead & 0x0F) << 12 | bits(i + 1) << 6 | bits(i + 2));
      i += 3;
    } else if (lead >= 0xF0 && lead <= 0xF4 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
      const uint32_t code = (lead & 0x07u) << 18 | bits(i + 1) << 12 | bits(i + 2) << 6 | bits(i + 3);
      if (code < 0x10000 || code > 0x10FFFF) {
        text += static_cast<char16_t>(lead);
        ++i;
        continue;
      }
      text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      i += 4;
    } else {
      text += static_cast<char16_t>(lead);
      ++i;
    }
  }
  return text;
}

// Pieces of the input at each byte 0x00, for targets that take several texts.
inline std::vector<std::u16string> TextsFrom(std::string_view bytes) {
  std::vector<std::u16string> texts;
  for (size_t at = bytes.find('\0'); at != std::string_view::npos; at = bytes.find('\0')) {
    texts.push_back(TextFrom(bytes.substr(0, at)));
    bytes.remove_prefix(at + 1);
  }
  texts.push_back(TextFrom(bytes));
  return texts;
}

inline std::string_view BytesOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vexlo::fuzz
