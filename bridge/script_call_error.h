// The one error of a call the page made wrongly (argument count, kind or form): the
// page gets it as a script exception with this message. Thrown by the methods of
// window.external (bridge/) and the window's own handlers (app/) alike.
#pragma once

#include <stdexcept>

namespace vexlo::bridge {

class ScriptCallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vexlo::bridge
