// In-memory files, scripted dialogs, a recording downloader and shell: everything
// the page's local methods reach, for tests of the core.
#pragma once

#include <map>
#include <set>
#include <stdexcept>

#include "bridge/qx_external.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_shell_folders.h"
#include "tests/fakes/fake_spreadsheets.h"

namespace vexlo::testing {

// A path is a file only when it is a key of `files`; the mapped string holds its bytes.
struct FakeFileSystem : platform::FileSystem {
  std::map<std::u16string, std::string> files;
  std::set<std::u16string> folders;  // a write into a folder not listed here fails
  bool full = false;                 // every write fails, as on a full disk
  std::map<std::u16string, std::u16string> links;  // another name of a file -> the file

  bool IsFile(std::u16string_view path) override { return files.contains(std::u16string(path)); }
  std::string ReadAll(std::u16string_view path) override {
    const auto found = files.find(std::u16string(path));
    if (found == files.end()) throw std::runtime_error("no such file");
    return found->second;
  }
  // The folder is everything before the last '/': "/home/ann/Documents/a.csv" needs
  // "/home/ann/Documents" in `folders`. A path that is itself a listed folder is refused, and a
  // path with no '/' always fails, since the whole path then serves as its own folder.
  void ReplaceAtomically(std::u16string_view path, std::string_view bytes) override {
    const std::u16string target(path);
    const std::u16string folder = target.substr(0, target.rfind(u'/'));
    if (full || !folders.contains(folder) || folders.contains(target)) throw std::runtime_error("cannot write");
    files[target] = std::string(bytes);
  }
  // Deleting a path not in `files` throws; only an exact key matches.
  void DeleteFile(std::u16string_view path) override {
    if (files.erase(std::u16string(path)) == 0) throw std::runtime_error("no such file");
  }
  // Each name is mapped through `links` once, not followed further; the two are the same only when
  // the first resolves to an existing file and both resolve alike. With links {"/a/l": "/a/f"} and
  // file "/a/f", ("/a/l", "/a/f") is true.
  bool IsSameFile(std::u16string_view first, std::u16string_view second) override {
    const auto file = [&](std::u16string_view path) {
      const auto link = links.find(std::u16string(path));
      return link == links.end() ? std::u16string(path) : link->second;
    };
    return IsFile(file(first)) && file(first) == file(second);
  }
};

// Every request is kept before answering, even when `fail` makes the call throw; an unset answer
// is returned as nothing.
struct FakeFileDialogs : platform::FileDialogs {
  std::vector<platform::FileDialogRequest> requests;
  std::optional<std::vector<std::u16string>> openAnswer;
  std::optional<std::u16string> saveAnswer;
  bool fail = false;

  std::optional<std::vector<std::u16string>> Open(const platform::FileDialogRequest& request) override {
    requests.push_back(request);
    if (fail) throw std::runtime_error("no dialog");
    return openAnswer;
  }
  std::optional<std::u16string> Save(const platform::FileDialogRequest& request) override {
    requests.push_back(request);
    if (fail) throw std::runtime_error("no dialog");
    return saveAnswer;
  }
};

// Keeps every url and path pair in call order and gives the same `succeed` answer to all of them.
struct FakeDownloader : platform::Downloader {
  std::vector<std::pair<std::u16string, std::u16string>> downloads;
  bool succeed = true;
  bool Download(std::u16string_view url, std::u16string_view path) override {
    downloads.emplace_back(url, path);
    return succeed;
  }
};

// Keeps each call's arguments and returns `answer` to every call, kShellStarted unless the test
// changes it.
struct FakeShell : platform::Shell {
  struct Call {
    std::u16string verb, path, parameters;
    int32_t show;
  };
  std::vector<Call> calls;
  int32_t answer = platform::kShellStarted;
  int32_t Execute(std::u16string_view verb, std::u16string_view path, std::u16string_view parameters,
                  int32_t show) override {
    calls.push_back({std::u16string(verb), std::u16string(path), std::u16string(parameters), show});
    return answer;
  }
};

// Bundles the fakes the page's local methods reach; this desktop is its own member, so calls made
// through Ref() are logged here.
struct FakeLocalServices {
  FakeShellFolders folders{platform::PathStyle::Posix};
  FakeFileSystem files;
  FakeFileDialogs dialogs;
  FakeDownloader downloader;
  FakeShell shell;
  FakeDesktop desktop;
  FakeSpreadsheets spreadsheets;

  // Only the QxVLO folder under special folder 0x1A and the folder of id 5 accept writes; a write
  // anywhere else fails.
  FakeLocalServices() {
    folders.programFolder = u"/opt/vexlo/";
    folders.special = {{0x1A, u"/home/ann/.local/share"}, {5, u"/home/ann/Documents"}};
    files.folders = {u"/home/ann/.local/share/QxVLO", u"/home/ann/Documents"};
  }
  // Built from these members, in this order.
  bridge::LocalServices Ref() { return {folders, files, dialogs, downloader, shell, desktop, spreadsheets}; }
};

}  // namespace vexlo::testing
