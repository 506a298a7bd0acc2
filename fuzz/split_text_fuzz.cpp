// SplitText: the pieces and the delimiters between them give back the text (the one
// piece after a final delimiter is the only thing dropped), and no piece holds the
// delimiter.
#include "fuzz/fuzz_input.h"
#include "services/split_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  const auto texts = fuzz::TextsFrom(fuzz::BytesOf(data, size));
  const std::u16string& text = texts[0];
  const std::u16string delimiter = texts.size() > 1 ? texts[1] : u",";
  const auto pieces = SplitText(text, delimiter);

  std::u16string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) joined += delimiter;
    joined += pieces[i];
    if (!delimiter.empty()) fuzz::Require(pieces[i].find(delimiter) == std::u16string::npos, "no piece holds the delimiter");
  }
  fuzz::Require(joined == text || joined + delimiter == text, "the pieces give back the text");
  fuzz::Require(!text.empty() || pieces.empty(), "an empty text has no pieces");
  return 0;
}
