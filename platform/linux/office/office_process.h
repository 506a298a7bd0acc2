// A private office process of our own: its own profile folder, its own pipe, its own
// process group, so it never meets the user's office and can always be ended.
//
// Implements: start with a free profile of a small pool, the restart a fresh profile
// asks for, a bounded wait for the exit, ending the whole group, and leaving the
// office to the user once a workbook is shown.
// Cannot: reuse an office the user already runs (by design), or start without the
// office installed where the build was told it is.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace vexlo::linux_backend {

class OfficeProcess {
 public:
  // Starts the program listening on a pipe of its own. The profile is the first
  // folder of the pool under profileRoot that no office of ours is running on.
  // Throws std::runtime_error when the program cannot be started.
  OfficeProcess(const std::filesystem::path& program, const std::filesystem::path& profileRoot);
  // Ends the process group unless Detach() was called.
  ~OfficeProcess();
  OfficeProcess(const OfficeProcess&) = delete;
  OfficeProcess& operator=(const OfficeProcess&) = delete;

  // The UNO connection string of the office's pipe.
  std::string ConnectString() const;

  // The process is still running. An office that exits asking to be restarted (as a
  // fresh profile does once) is started again here.
  bool Running();

  // Waits up to the timeout for the process to exit by itself.
  bool WaitForExit(std::chrono::milliseconds timeout);
  // SIGTERM to the group, then SIGKILL when it lingers.
  void EndGroup();
  // Leaves the office running under the user's control; its exit is reaped later.
  void Detach();

 private:
  void Spawn();
  std::filesystem::path program_;
  std::filesystem::path profile_;
  std::string pipeName_;
  pid_t pid_ = -1;
  int restarts_ = 0;
  bool detached_ = false;
};

}  // namespace vexlo::linux_backend
