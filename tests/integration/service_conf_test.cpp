// The system-wide service address file: found through the config folders in order,
// and a file that is there but unusable stops the start with its name in the message.
#include "platform/linux/service_conf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/child_process.h"

namespace vexlo::linux_backend {
namespace {

namespace fs = std::filesystem;

class ServiceConf : public ::testing::Test {
 protected:
  // Makes name/vexlo under the temporary folder and writes service.conf into it only when content
  // is given, so nullopt yields a config folder without the file. Returns the folder to pass to
  // ReadServiceConf.
  std::string Folder(const std::string& name, const std::optional<std::string>& content) {
    const fs::path folder = fs::path(temp_.path()) / name;
    fs::create_directories(folder / "vexlo");
    if (content) std::ofstream(folder / "vexlo" / "service.conf") << *content;
    return folder.string();
  }
  testing::TempFolder temp_;
};

TEST_F(ServiceConf, TheFirstFolderThatHasTheFileGivesTheUrl) {
  const std::string empty = Folder("empty", std::nullopt);
  // The spaces around the Url value are dropped. Since first comes before second in the list,
  // second is never used.
  const std::string first = Folder("first", "# the company's service\n[Service]\nUrl = https://first.example.com \n");
  const std::string second = Folder("second", "[Service]\nUrl=https://second.example.com\n");
  const auto found = ReadServiceConf({temp_.path() + "/missing", empty, first, second});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->url, "https://first.example.com");
  EXPECT_EQ(found->file, first + "/vexlo/service.conf");
  // A folder that does not exist, or one without the file, is skipped, and an empty list finds
  // nothing.
  EXPECT_FALSE(ReadServiceConf({empty, temp_.path() + "/missing"}));
  EXPECT_FALSE(ReadServiceConf({}));
}

TEST_F(ServiceConf, AFileThatCannotBeUsedIsAnErrorNamingIt) {
  const std::pair<std::string, std::string> broken[] = {
      {"no-group", "Url=https://a.example.com\n"},
      {"no-key", "[Service]\nAddress=https://a.example.com\n"},
      {"empty-key", "[Service]\nUrl=\n"},
      {"other-group", "[Other]\nUrl=https://a.example.com\n"},
      {"not-key-file", "https://a.example.com\n"},
      {"not-utf8", "[Service]\nUrl=https://\xff.example.com\n"},
  };
  for (const auto& [name, content] : broken) {
    const std::string folder = Folder(name, content);
    try {
      // A fine file after each broken one checks that an unusable file stops the search instead of
      // being skipped; the fine folder is rewritten on each turn.
      ReadServiceConf({folder, Folder("fine", "[Service]\nUrl=https://fine.example.com\n")});
      ADD_FAILURE() << name << ": accepted";
    } catch (const ServiceUrlError& error) {
      // rfind at position 0 is a starts-with test: the message must begin with the file's path
      // followed by a colon and a space.
      EXPECT_EQ(std::string(error.what()).rfind(folder + "/vexlo/service.conf: ", 0), 0u) << error.what();
    }
  }
  // A folder, not a file, where the file should be.
  const std::string odd = Folder("odd", std::nullopt);
  fs::create_directories(odd + "/vexlo/service.conf");
  EXPECT_THROW(ReadServiceConf({odd}), ServiceUrlError);
}

}  // namespace
}  // namespace vexlo::linux_backend
