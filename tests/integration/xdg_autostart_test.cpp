// The autostart entry on disk: any program path is written as a valid entry and read
// back exactly.
#include "platform/linux/xdg_autostart.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/text.h"
#include "tests/support/child_process.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;
using linux_backend::XdgAutostart;
using testing::ChildProcess;
using testing::TempFolder;

TEST(XdgAutostartEntry, EveryProgramPathIsWrittenValidAndReadBack) {
  TempFolder temp;
  // XDG_CONFIG_HOME places the entry in the temporary folder; it is unset again at the end.
  setenv("XDG_CONFIG_HOME", (temp.path() + "/config").c_str(), 1);
  const std::string entry = temp.path() + "/config/autostart/QxVLO.desktop";
  // The paths hold percent signs, quotes, a backslash, shell characters, spaces, non-ASCII text, =
  // and ;.
  const std::string programs[] = {
      "/opt/vexlo/vexlo",      "/home/u/100%/vexlo",   "/home/u/%%f/vexlo",  "/home/u/my apps/vexlo",
      "/home/u/John's/vexlo",  "/home/u/say \"hi\"/v", "/home/u/back\\slash/v", "/home/u/$HOME/`id`/v",
      "/home/u/日本語/vexlo",  "/home/u/a=b;c/vexlo",
  };
  for (const auto& program : programs) {
    XdgAutostart autostart;
    autostart.Write(FromUtf8(program));
    EXPECT_EQ(autostart.Program(), FromUtf8(program)) << program;
    // The validator's messages are merged into stdout ahead of echo done. Any message, or a shell
    // error if the tool is absent, therefore makes the first line something other than done.
    ChildProcess validate({"/bin/sh", "-c", "desktop-file-validate '" + entry + "' 2>&1; echo done"});
    EXPECT_EQ(validate.ReadLine(), "done") << program << " gives an invalid entry";
    validate.Wait();
    std::ifstream in(entry);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_NE(content.str().find("\nTryExec="), std::string::npos) << content.str();
  }
  unsetenv("XDG_CONFIG_HOME");
}

TEST(XdgAutostartEntry, AnExecThatNamesNoPathIsAFormatError) {
  // %% stands for one %, quotes may hold a path with spaces, and a trailing field code such as %u
  // is dropped. A field code inside the path, an unclosed quote or an empty line yields no
  // program.
  EXPECT_EQ(XdgAutostart::ProgramFromExec("/opt/100%%/vexlo"), "/opt/100%/vexlo");
  EXPECT_EQ(XdgAutostart::ProgramFromExec("\"/a b/100%%\""), "/a b/100%");
  EXPECT_EQ(XdgAutostart::ProgramFromExec("/opt/vexlo %u"), "/opt/vexlo");
  EXPECT_EQ(XdgAutostart::ProgramFromExec("/opt/%f"), std::nullopt);
  EXPECT_EQ(XdgAutostart::ProgramFromExec("\"unclosed"), std::nullopt);
  EXPECT_EQ(XdgAutostart::ProgramFromExec(""), std::nullopt);
}

}  // namespace
}  // namespace vexlo
