// The bridge's wire format: any bytes, in any chunks, give messages or WireError,
// and every message given re-encodes to a frame that reads back as the same frame.
#include "bridge/wire_format.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo::bridge;
  const std::string_view bytes = vexlo::fuzz::BytesOf(data, size);
  const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  FrameReader reader;
  try {
    for (const std::string_view chunk : {bytes.substr(0, cut), bytes.substr(cut)}) {
      reader.Append(chunk.data(), chunk.size());
      while (const auto message = reader.Next()) {
        const std::string frame = EncodeFrame(*message);
        FrameReader again;
        again.Append(frame.data(), frame.size());
        const auto reread = again.Next();
        vexlo::fuzz::Require(reread && EncodeFrame(*reread) == frame && !again.Holding(),
                             "a message read re-encodes to a frame that reads back the same");
      }
    }
  } catch (const WireError&) {
  }
  return 0;
}
