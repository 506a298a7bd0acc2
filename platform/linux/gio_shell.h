// Opening and starting files with GIO.
//
// Implements: the verbs "open" and "" (and "explore" for folders). A file is started
// as a program only when it carries the executable bit and is a native executable
// (ELF) or a script with a "#!" line, directly and never through a shell; its
// parameters are split as a Windows command line. Any other file (a document with the
// bit set, as media and archives often give it) opens with the user's default
// application, as do folders and URLs.
// Cannot: other verbs (edit, print, runas, ...) answer "no association" (31); the
// show command has no meaning for an X11 program started this way and is ignored.
#pragma once

#include <string>

#include "platform/shell.h"

namespace vexlo::linux_backend {

// A native executable or a "#!" script, with the executable bit for this user.
bool IsProgramFile(const std::string& path);

class GioShell : public platform::Shell {
 public:
  int32_t Execute(std::u16string_view verb, std::u16string_view path, std::u16string_view parameters,
                  int32_t showCommand) override;
};

}  // namespace vexlo::linux_backend
