// The user's autostart entry for this program (the Run key value "QxVLO" on Windows).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vexlo::platform {

// An entry exists but cannot be read as one (the Run value is not a string).
class AutostartFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Autostart {
 public:
  virtual ~Autostart() = default;
  // The program the entry starts, or nothing when there is no entry. Throws
  // AutostartFormatError.
  virtual std::optional<std::u16string> Program() = 0;
  // Writes the entry for the program. Throws on failure.
  virtual void Write(std::u16string_view program) = 0;
  // Removes the entry; true when it is gone afterwards (also when there was none).
  virtual bool Remove() = 0;
};

}  // namespace vexlo::platform
