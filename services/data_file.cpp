/*
 * Data files layer scrambling under UTF-8 that tolerates lone surrogates; decoding first strips
 * the preamble if it is present.
 */
#include "services/data_file.h"

#include "services/scramble.h"
#include "services/text.h"

namespace vexlo {

namespace {
constexpr std::string_view kPreamble = "\xEF\xBB\xBF";
}

std::string EncodeDataFile(std::u16string_view text) {
  return std::string(kPreamble) + ToUtf8(ScrambleText(text), LoneSurrogates::Wtf8);
}

std::optional<std::u16string> DecodeDataFile(std::string_view bytes) {
  if (bytes.starts_with(kPreamble)) bytes.remove_prefix(kPreamble.size());
  try {
    // A TextError from either step means the bytes are not a data file, which is reported as
    // nothing.
    return UnscrambleText(FromUtf8(bytes, LoneSurrogates::Wtf8));
  } catch (const TextError&) {
    return std::nullopt;
  }
}

}  // namespace vexlo
