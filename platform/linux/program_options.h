// The program's command line, read with GLib's option parser (GTK's own options, such
// as --display, included): --service-url URL, --inspector, --version, --help.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace vexlo::linux_backend {

class ProgramOptionsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ProgramOptions {
  std::optional<std::string> serviceUrl;
  bool inspector = false;
  bool version = false;
};

// Takes the options it knows out of argv. --help prints the options and ends the
// program with status 0. An unknown option, a missing value or any other argument
// throws ProgramOptionsError.
ProgramOptions ParseProgramOptions(int& argc, char**& argv);

}  // namespace vexlo::linux_backend
