// Where the program finds its private parts: the web engine's module, the web-process
// extension's folder and the office helper. Installed, they are in a private library
// folder found from the program's own place (the install prefix, wherever it was
// unpacked); in the build tree they sit beside the program.
#pragma once

#include <filesystem>

namespace vexlo::linux_backend {

struct PrivateParts {
  std::filesystem::path engineModule;
  std::filesystem::path extensionFolder;
  std::filesystem::path officeHelper;
};

// program: the running program's file. fromBinToPrivate: the installed private folder
// relative to the program's folder (for example "../lib/vexlo").
PrivateParts FindPrivateParts(const std::filesystem::path& program, const std::filesystem::path& fromBinToPrivate);

}  // namespace vexlo::linux_backend
