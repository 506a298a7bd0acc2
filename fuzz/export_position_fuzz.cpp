// The export's Position, "N;R": two whole numbers or ExportArgumentError, and the
// numbers read come back from their decimal text.
#include "fuzz/fuzz_input.h"
#include "services/spreadsheet_export.h"
#include "services/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  ExportPosition position;
  try {
    position = ReadExportPosition(fuzz::TextFrom(fuzz::BytesOf(data, size)));
  } catch (const ExportArgumentError&) {
    return 0;
  }
  const ExportPosition again = ReadExportPosition(DecimalText(position.rows) + u";" + DecimalText(position.rowsAbove));
  fuzz::Require(again.rows == position.rows && again.rowsAbove == position.rowsAbove,
                "a position reads back from its decimal text");
  return 0;
}
