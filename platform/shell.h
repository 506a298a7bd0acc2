// Opening documents, folders and URLs with the user's applications, and starting
// programs. Answers in the code space of the Windows shell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vexlo::platform {

inline constexpr int32_t kShellStarted = 42;         // anything above 32 is success
inline constexpr int32_t kShellFileNotFound = 2;
inline constexpr int32_t kShellNoAssociation = 31;

class Shell {
 public:
  virtual ~Shell() = default;
  // verb as the page gives it ("open", "" ...); parameters empty for none.
  // Throws on failures before anything was asked of the system.
  virtual int32_t Execute(std::u16string_view verb, std::u16string_view path, std::u16string_view parameters,
                          int32_t showCommand) = 0;
};

}  // namespace vexlo::platform
