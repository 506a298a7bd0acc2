#include "app/insert_profiles.h"

#include <array>

#include "services/text.h"

namespace vexlo {
namespace {

constexpr InsertProfile kExcelKeys{u"excel-keys", LineKeys::kInsertMenu, 0, 0};

struct ProfileFor {
  std::u16string_view windowClass;  // upper case
  InsertProfile profile;
};

// LibreOffice Calc names its windows "libreoffice", "libreoffice-calc" under both of its
// toolkits. Alt+I, R opens its Insert menu instead of inserting a row. Under its X11
// toolkit it drops or reorders keys that arrive while it applies a paste; it handles
// events in order, so its answer to a ping proves the paste and keys before it done
// (measured: exact with no settle at all, scrambled without the ping). The 20 ms
// after a paste are a margin, not a need.
constexpr std::array kProfiles{
    ProfileFor{u"LIBREOFFICE-CALC", {u"libreoffice-calc", LineKeys::kRowAboveByCells, 20, 0}},
};

}  // namespace

const InsertProfile& InsertProfileFor(const std::vector<std::u16string>& windowClass) {
  for (const auto& part : windowClass) {
    const std::u16string upper = UpperCaseForComparison(part);
    for (const auto& entry : kProfiles) {
      if (upper == entry.windowClass) return entry.profile;
    }
  }
  return kExcelKeys;
}

}  // namespace vexlo
