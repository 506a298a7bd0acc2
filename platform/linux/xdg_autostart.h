// The autostart entry as an XDG autostart desktop entry,
// $XDG_CONFIG_HOME/autostart/QxVLO.desktop.
//
// Implements: a valid desktop entry (Type, Name, TryExec, Exec with the program quoted
// and its % doubled as the desktop-entry rules require, Icon), written atomically;
// reading the program back from Exec; an entry that is no desktop entry, or has no
// Exec, is a format error.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/autostart.h"

namespace vexlo::linux_backend {

class XdgAutostart : public platform::Autostart {
 public:
  XdgAutostart();
  std::optional<std::u16string> Program() override;
  void Write(std::u16string_view program) override;
  bool Remove() override;

  // The Exec value for a program path (before the key file's own escaping), quoted
  // when it holds a reserved character.
  static std::string ExecValue(const std::string& program);
  // The program path an Exec value names; nothing when it cannot be read as one.
  static std::optional<std::string> ProgramFromExec(const std::string& exec);

 private:
  std::filesystem::path file_;
};

}  // namespace vexlo::linux_backend
