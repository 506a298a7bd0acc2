// TOffset: the window's geometry record, one per run, created when the page's
// settings are first applied.
#pragma once

#include <cstdint>

namespace vexlo {

enum class TDisplayMode : uint8_t { normal = 0, max = 1, small = 2, min = 3 };

struct TOffset {
  int32_t NormalWidth = 0, NormalHeight = 0, NormalLeft = 0, NormalTop = 0;
  int32_t MinWidth = 0, MinHeight = 0, MinLeft = 0, MinTop = 0;
  int32_t SmallWidth = 0, SmallHeight = 0, SmallLeft = 0, SmallTop = 0;
  int32_t Border = 0;
  int32_t Radius = 0;
  TDisplayMode DisplayMode = TDisplayMode::normal;
  bool Unpinned = false;
  bool WasSmall = false;
};

}  // namespace vexlo
