#include "platform/linux/office/office_process.h"

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/linux/xdg_folders.h"

namespace vexlo::linux_backend {
namespace {

namespace fs = std::filesystem;

constexpr int kProfilePool = 8;
constexpr int kRestartExitCode = 81;  // the office asks to be started again

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// An office of ours still runs on the profile: the pid recorded beside it is alive
// and its command line names the profile.
bool ProfileInUse(const fs::path& profile) {
  const std::string recorded = ReadFile(profile.string() + ".pid");
  if (recorded.empty()) return false;
  const pid_t pid = static_cast<pid_t>(std::atol(recorded.c_str()));
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  // The office names its profile by URL, where a space or a non-ASCII letter is escaped.
  gchar* uri = g_filename_to_uri(profile.c_str(), nullptr, nullptr);
  const std::string profileUri = uri ? uri : profile.string();
  g_free(uri);
  const std::string commandLine = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
  return commandLine.find(profileUri) != std::string::npos;
}

// The office runs its graphics self-test at every start until the profile records
// that this version has been seen, which only its full user interface does. Seconds
// per export on a slow display: the profile is told so before the office starts.
void MarkVersionSeen(const fs::path& program, const fs::path& profile) {
  const fs::path file = profile / "user/registrymodifications.xcu";
  std::string items = ReadFile(file);
  if (items.find("ooSetupLastVersion") != std::string::npos) return;
  // Only now the office's own registry: reading its megabytes took 30 ms of every start.
  const std::string registry = ReadFile(program.parent_path().parent_path() / "share/registry/main.xcd");
  const size_t name = registry.find("oor:name=\"ooSetupVersion\">");
  const size_t begin = registry.find("<value>", name);
  const size_t end = registry.find("</value>", begin);
  if (name == std::string::npos || begin == std::string::npos || end == std::string::npos) return;
  const std::string version = registry.substr(begin + 7, end - begin - 7);
  const std::string item = "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                           "oor:op=\"fuse\"><value>" + version + "</value></prop></item>\n";
  const size_t close = items.rfind("</oor:items>");
  if (close == std::string::npos) {
    items = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
            "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n" +
            item + "</oor:items>\n";
  } else {
    items.insert(close, item);
  }
  std::error_code ignored;
  fs::create_directories(file.parent_path(), ignored);
  const fs::path temporary = file.string() + ".vexlo";
  std::ofstream(temporary, std::ios::binary) << items;
  fs::rename(temporary, file, ignored);
}

std::string UniquePipeName() {
  std::random_device random;
  std::ostringstream name;
  name << "vexlo-office-" << getpid() << '-' << std::hex << random() << random();
  return name.str();
}

}  // namespace

OfficeProcess::OfficeProcess(const fs::path& program, const fs::path& profileRoot)
    : program_(program), pipeName_(UniquePipeName()) {
  CreatePrivateFolder(profileRoot);
  for (int k = 0; k < kProfilePool && profile_.empty(); ++k) {
    const fs::path candidate = profileRoot / ("profile-" + std::to_string(k));
    if (!ProfileInUse(candidate)) profile_ = candidate;
  }
  // Every profile busy: a fresh one of its own, slower to start but never shared.
  if (profile_.empty()) profile_ = profileRoot / ("profile-" + pipeName_);
  MarkVersionSeen(program_, profile_);
  Spawn();
}

OfficeProcess::~OfficeProcess() {
  if (!detached_) EndGroup();
}

void OfficeProcess::Spawn() {
  gchar* profileUri = g_filename_to_uri(profile_.c_str(), nullptr, nullptr);
  if (profileUri == nullptr) throw std::runtime_error("the office profile has no URL");
  const std::string userInstallation = std::string("-env:UserInstallation=") + profileUri;
  g_free(profileUri);
  const std::string accept = "--accept=pipe,name=" + pipeName_ + ";urp;StarOffice.ComponentContext";
  std::vector<std::string> args = {program_.string(), "--invisible", "--nologo",   "--norestore",
                                   "--nodefault",     "--nolockcheck", accept,     userInstallation};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  gchar** environment = g_get_environ();
  // The X11 toolkit plugin: the GUI package's own, the one that can show windows here.
  environment = g_environ_setenv(environment, "SAL_USE_VCLPLUGIN", "gen", TRUE);
  GError* error = nullptr;
  GPid pid = 0;
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                              G_SPAWN_STDERR_TO_DEV_NULL);
  const gboolean started = g_spawn_async(
      nullptr, argv.data(), environment, flags, +[](gpointer) { setpgid(0, 0); }, nullptr, &pid, &error);
  g_strfreev(environment);
  if (!started) {
    const std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("the office cannot be started: " + message);
  }
  pid_ = pid;
  setpgid(pid_, pid_);  // also from here, so the group exists before anyone signals it
  std::ofstream(profile_.string() + ".pid") << pid_;
}

std::string OfficeProcess::ConnectString() const {
  return "uno:pipe,name=" + pipeName_ + ";urp;StarOffice.ComponentContext";
}

bool OfficeProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == 0) return true;
  pid_ = -1;
  if (done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == kRestartExitCode && restarts_ < 2) {
    ++restarts_;
    Spawn();
    return true;
  }
  return false;
}

bool OfficeProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != 0) {
      pid_ = -1;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void OfficeProcess::EndGroup() {
  if (pid_ <= 0) return;
  const pid_t group = pid_;
  kill(-group, SIGTERM);
  if (!WaitForExit(std::chrono::milliseconds(2000))) {
    kill(-group, SIGKILL);
    WaitForExit(std::chrono::milliseconds(5000));
  }
  // Helpers the office started in its group go with it.
  kill(-group, SIGKILL);
}

void OfficeProcess::Detach() {
  detached_ = true;
  if (pid_ > 0) g_child_watch_add(pid_, +[](GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }, nullptr);
}

}  // namespace vexlo::linux_backend
