// The page's settings string: a settings value or PageSettingsError, numbers always
// within what the window system holds, and the settings written back in decimal
// read the same.
#include <string>

#include "app/page_settings.h"
#include "fuzz/fuzz_input.h"
#include "services/text.h"

namespace {

bool InRange(int32_t number) {
  return number >= vexlo::kSmallestWindowNumber && number <= vexlo::kLargestWindowNumber;
}

std::u16string Written(const vexlo::PageSettings& s) {
  using vexlo::DecimalText;
  std::u16string text;
  for (int32_t number : {s.normalWidth, s.normalHeight, s.minWidth, s.minHeight, s.minLeftFromRight, s.minTop}) {
    text += DecimalText(number) + u";";
  }
  text += DecimalText(static_cast<int32_t>(s.colour.value)) + u";" + DecimalText(s.border) + u";" +
          DecimalText(s.radius);
  if (s.smallWidth) text += u";" + DecimalText(*s.smallWidth) + u";" + DecimalText(*s.smallHeight);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  PageSettings settings;
  try {
    settings = ParsePageSettings(fuzz::TextFrom(fuzz::BytesOf(data, size)));
  } catch (const PageSettingsError&) {
    return 0;
  }
  for (int32_t number : {settings.normalWidth, settings.normalHeight, settings.minWidth, settings.minHeight,
                         settings.minLeftFromRight, settings.minTop, settings.border, settings.radius}) {
    fuzz::Require(InRange(number), "numbers stay within the window system's range");
  }
  fuzz::Require(settings.smallWidth.has_value() == settings.smallHeight.has_value(), "small sizes come in pairs");
  if (settings.smallWidth) fuzz::Require(InRange(*settings.smallWidth) && InRange(*settings.smallHeight), "small sizes in range");
  const PageSettings again = ParsePageSettings(Written(settings));
  fuzz::Require(again.normalWidth == settings.normalWidth && again.normalHeight == settings.normalHeight &&
                    again.minWidth == settings.minWidth && again.minHeight == settings.minHeight &&
                    again.minLeftFromRight == settings.minLeftFromRight && again.minTop == settings.minTop &&
                    again.colour == settings.colour && again.border == settings.border &&
                    again.radius == settings.radius && again.smallWidth == settings.smallWidth &&
                    again.smallHeight == settings.smallHeight,
                "settings written back in decimal read the same");
  return 0;
}
