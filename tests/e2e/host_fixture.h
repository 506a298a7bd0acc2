// The real program under test: it runs on the display, against pages served on loopback.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/eventually.h"

namespace vexlo {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::Eventually;
using testing::TempFolder;

using Report = std::map<std::string, std::string>;

inline int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

// All bytes of a file; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs a shell command and gives back its first line of output.
inline std::string Shell(const std::string& command) {
  ChildProcess shell({"/bin/sh", "-c", command});
  std::string line = shell.ReadLine();
  shell.Wait();
  return line;
}

// A copy of the program in folder (made for it), and links to the private parts of the
// build tree that are named (for instance "webext", "libvexlo-engine.so"); its path.
inline std::string CopyOfTheProgram(const std::string& folder, std::initializer_list<const char*> parts) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  const std::string program = folder + "/vexlo";
  fs::copy_file(VEXLO_PROGRAM, program);
  fs::permissions(program, fs::perms::owner_all);
  for (const char* part : parts) fs::create_symlink(fs::path(VEXLO_PROGRAM).parent_path() / part, folder + "/" + part);
  return program;
}

class HostFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    // What the program said about itself (its debug output) helps to read a failure.
    if (HasFailure() && host_) ShowHostOutput();
  }

  void ShowHostOutput() {
    host_->ReadAvailable();
    std::cerr << "--- the program's output so far ---\n" << host_->output() << "---\n";
  }

  void SetUp() override {
    if (!std::getenv("DISPLAY")) FAIL() << "needs a display: run under scripts/virtual-session";
    fs::create_directories(reports_);
  }

  // Serves a page set from tests/e2e/pages on the given port (0: any).
  int Serve(const std::string& pages, int port = 0) {
    server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "/usr/bin/python3", VEXLO_SOURCE_DIR "/scripts/page-server", std::string(VEXLO_E2E_DIR "/pages/") + pages, reports_,
        std::to_string(port)});
    server_port_ = std::stoi(server_->ReadLine());
    return server_port_;
  }

  void Start(int port, std::vector<std::string> moreEnvironment = {}) {
    std::vector<std::string> environment = {"VEXLO_SERVICE_URL=http://127.0.0.1:" + std::to_string(port),
                                            "XDG_CONFIG_HOME=" + temp_.path() + "/config",
                                            "XDG_DATA_HOME=" + temp_.path() + "/data",
                                            "XDG_CACHE_HOME=" + temp_.path() + "/cache", "G_MESSAGES_DEBUG=vexlo"};
    environment.insert(environment.end(), moreEnvironment.begin(), moreEnvironment.end());
    host_ = std::make_unique<ChildProcess>(std::vector<std::string>{program_}, environment);
  }

  std::optional<Report> WaitForReport(const std::string& name, std::chrono::seconds limit = 40s) {
    const fs::path file = fs::path(reports_) / name;
    if (!Eventually([&] { return fs::exists(file); }, limit)) return std::nullopt;
    Report report;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      const size_t equals = line.find('=');
      if (equals != std::string::npos) report[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return report;
  }

  // The exit status, once the program has ended by itself within the limit.
  std::optional<int> WaitForExit(std::chrono::seconds limit = 20s) {
    if (!Eventually([&] { return !host_->Running(); }, limit)) return std::nullopt;
    return host_->Wait();
  }

  // The id of a visible window whose title matches the pattern, once there is one.
  // (A search while windows come and go can fail on its own: asked again until the limit.)
  std::string WaitForWindow(const std::string& titlePattern, std::chrono::seconds limit = 40s) {
    std::string id;
    Eventually([&] {
      id = Shell("xdotool search --onlyvisible --name '" + titlePattern + "' 2>/dev/null | head -n1");
      return !id.empty();
    }, limit, 100ms);
    return id;
  }

  // The id of the network-failure box once it is up.
  std::string WaitForFailureBox() { return WaitForWindow("^网络故障$"); }

  TempFolder temp_;
  std::string program_ = VEXLO_PROGRAM;  // a test that may lose the file runs a copy
  std::string reports_ = temp_.path() + "/reports";
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> host_;
  int server_port_ = 0;
};

}  // namespace vexlo
