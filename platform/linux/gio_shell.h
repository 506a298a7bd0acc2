// Opening and starting files with GIO.
//
// Implements: the verbs "open" and "" (and "explore" for folders): an executable file
// is started directly with its parameters (split as a shell would, never run by a
// shell); documents, folders and URLs open with the user's default application.
// Cannot: other verbs (edit, print, runas, ...) answer "no association" (31); the
// show command has no meaning for an X11 program started this way and is ignored.
#pragma once

#include "platform/shell.h"

namespace vexlo::linux_backend {

class GioShell : public platform::Shell {
 public:
  int32_t Execute(std::u16string_view verb, std::u16string_view path, std::u16string_view parameters,
                  int32_t showCommand) override;
};

}  // namespace vexlo::linux_backend
