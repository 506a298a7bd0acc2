// The data-file format: any bytes read as a text or as nothing, and every text
// (lone surrogates included) reads back exactly from the bytes written for it.
#include "fuzz/fuzz_input.h"
#include "services/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  const std::string_view bytes = fuzz::BytesOf(data, size);
  if (const auto text = DecodeDataFile(bytes)) {
    fuzz::Require(DecodeDataFile(EncodeDataFile(*text)) == text, "a file read rewrites to the same text");
  }
  const std::u16string text = fuzz::TextFrom(bytes);
  fuzz::Require(DecodeDataFile(EncodeDataFile(text)) == text, "a text reads back from its file");
  return 0;
}
