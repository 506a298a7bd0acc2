// Shell folders from a fixed table, in either path style, for tests of the core.
#pragma once

#include <map>
#include <set>
#include <stdexcept>

#include "platform/shell_folders.h"

namespace vexlo::testing {

// Answers from public fields the test fills in, apart from the path style fixed at construction.
class FakeShellFolders : public platform::ShellFolders {
 public:
  explicit FakeShellFolders(platform::PathStyle style) : style_(style) {}

  platform::PathStyle Style() const override { return style_; }
  std::u16string ProgramFolder() override { return programFolder; }
  // The program name is appended as is, so programFolder must end with its separator:
  // "/opt/vexlo/" gives "/opt/vexlo/vexlo".
  std::u16string ProgramFile() override { return programFolder + u"vexlo"; }
  // An id not in `special` gives an empty string.
  std::u16string SpecialFolder(int32_t csidl) override {
    const auto found = special.find(csidl);
    return found == special.end() ? u"" : found->second;
  }
  // With failCreate set it throws before recording; otherwise each path asked is kept in
  // `created`.
  void CreateFolder(std::u16string_view path) override {
    if (failCreate) throw std::runtime_error("cannot create");
    created.insert(std::u16string(path));
  }

  std::u16string programFolder;
  std::map<int32_t, std::u16string> special;
  std::set<std::u16string> created;
  bool failCreate = false;

 private:
  platform::PathStyle style_;
};

}  // namespace vexlo::testing
