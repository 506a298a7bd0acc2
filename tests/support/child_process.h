// Starts helper programs for the tests that need more than one process.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vexlo::testing {

class ChildProcess {
 public:
  // Runs argv[0] with the environment changed by "NAME=value" entries; its output is
  // collected when Wait is called.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {}) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      for (const auto& entry : environment) putenv(const_cast<char*>(entry.c_str()));
      std::vector<char*> args;
      for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
    // Room for a chatty child's debug output: one that fills the pipe while nobody
    // reads it stops in the middle of what it was doing.
    fcntl(out_, F_SETPIPE_SZ, 1 << 20);
  }
  ~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) close(out_);
  }

  // The exit status, or 128 + the signal that ended it.
  int Wait() {
    char buffer[4096];
    for (ssize_t n; (n = read(out_, buffer, sizeof buffer)) > 0;) output_.append(buffer, n);
    if (pid_ > 0 && !reaped_) waitpid(pid_, &status_, 0);
    pid_ = -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  void Kill() {
    if (!reaped_) kill(pid_, SIGKILL);
  }
  bool Running() {
    if (pid_ <= 0 || reaped_) return false;
    const pid_t result = waitpid(pid_, &status_, WNOHANG);
    reaped_ = result == pid_;
    return result == 0;
  }

  // What the child has written so far and nobody read yet, without waiting.
  std::string ReadAvailable() {
    const int flags = fcntl(out_, F_GETFL);
    fcntl(out_, F_SETFL, flags | O_NONBLOCK);
    char buffer[4096];
    std::string text;
    for (ssize_t n; (n = read(out_, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    fcntl(out_, F_SETFL, flags);
    output_ += text;
    return text;
  }

  // One line of the child's output, without its line break.
  std::string ReadLine() {
    std::string line;
    char c;
    while (read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
  int out_ = -1;
  std::string output_;
};

// A fresh folder for one test, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = "/tmp/vexlo-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~TempFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace vexlo::testing
