// The export's Position, "N;R": read exactly as a reading of its own reads it (each
// of the first two pieces empty, or an optional sign and ASCII digits within 32
// bits), ExportArgumentError otherwise, and the numbers read come back from their
// decimal text.
#include <optional>

#include "fuzz/fuzz_input.h"
#include "services/split_text.h"
#include "services/spreadsheet_export.h"
#include "services/text.h"

namespace {

std::optional<int32_t> ExpectedPiece(std::u16string_view piece) {
  size_t i = 0;
  int sign = 1;
  if (!piece.empty() && (piece[0] == u'+' || piece[0] == u'-')) {
    sign = piece[0] == u'-' ? -1 : 1;
    ++i;
  }
  if (i == piece.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < piece.size(); ++i) {
    if (piece[i] < u'0' || piece[i] > u'9') return std::nullopt;
    value = value * 10 + (piece[i] - u'0');
    if (value > int64_t{1} << 32) return std::nullopt;
  }
  value *= sign;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Nothing when the position must be refused.
std::optional<vexlo::ExportPosition> ExpectedPosition(std::u16string_view text) {
  const auto pieces = vexlo::SplitText(text, u";");
  vexlo::ExportPosition expected;
  for (size_t i = 0; i < 2 && i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    const auto number = ExpectedPiece(pieces[i]);
    if (!number) return std::nullopt;
    (i == 0 ? expected.rows : expected.rowsAbove) = *number;
  }
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  const std::u16string text = fuzz::TextFrom(fuzz::BytesOf(data, size));
  const auto expected = ExpectedPosition(text);
  ExportPosition position;
  try {
    position = ReadExportPosition(text);
  } catch (const ExportArgumentError&) {
    fuzz::Require(!expected, "only a position that is not two whole numbers is refused");
    return 0;
  }
  fuzz::Require(expected && expected->rows == position.rows && expected->rowsAbove == position.rowsAbove,
                "a position reads as its two whole numbers");
  const ExportPosition again = ReadExportPosition(DecimalText(position.rows) + u";" + DecimalText(position.rowsAbove));
  fuzz::Require(again.rows == position.rows && again.rowsAbove == position.rowsAbove,
                "a position reads back from its decimal text");
  return 0;
}
