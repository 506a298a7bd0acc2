// The Debian package unpacked into a temporary root and run from there: the program
// finds its web-process extension and its office helper from its own place, its
// desktop entry launches it against the service a key file names, and its command
// line answers as a desktop program's does.
#include <signal.h>

#include "tests/e2e/host_fixture.h"

namespace vexlo {
namespace {

// The package's content, unpacked once for all the tests here.
const std::string& Root() {
  static TempFolder folder;
  static const std::string root = [] {
    const std::string path = folder.path() + "/root";
    fs::create_directories(path);
    ChildProcess unpack({"/usr/bin/dpkg-deb", "-x", VEXLO_DEB, path});
    if (unpack.Wait() != 0) throw std::runtime_error("dpkg-deb -x " VEXLO_DEB " failed");
    return path;
  }();
  return root;
}

// Processes whose command line holds every marker.
std::vector<pid_t> ProcessesOf(const std::vector<std::string>& markers) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string commandLine = ReadFile(entry.path() / "cmdline");
    bool all = !commandLine.empty();
    for (const std::string& marker : markers) all = all && commandLine.find(marker) != std::string::npos;
    if (all) found.push_back(std::stoi(name));
  }
  return found;
}

// Exit status and everything the program wrote, run without a service address in
// its environment.
std::pair<int, std::string> RunInstalled(const std::string& arguments, const std::string& environment = "") {
  ChildProcess run({"/bin/sh", "-c",
                    "exec /usr/bin/env -u VEXLO_SERVICE_URL " + environment + " " + Root() + "/usr/bin/vexlo " +
                        arguments + " 2>&1"});
  const int status = run.Wait();
  return {status, run.output()};
}

TEST(Package, HoldsTheProgramItsPrivatePartsAndWhatTheDesktopNeeds) {
  const char* files[] = {
      "usr/bin/vexlo",
      "usr/bin/vexlo-store",
      "usr/lib/vexlo/libvexlo-engine.so",
      "usr/lib/vexlo/webext/libvexlo-webext.so",
      "usr/lib/vexlo/vexlo-office",
      "usr/share/applications/vexlo.desktop",
      "usr/share/metainfo/com.example.vexlo.metainfo.xml",
      "usr/share/icons/hicolor/scalable/apps/vexlo.svg",
      "usr/share/icons/hicolor/48x48/apps/vexlo.png",
      "usr/share/icons/hicolor/256x256/apps/vexlo.png",
      "usr/share/man/man1/vexlo.1.gz",
      "usr/share/man/man1/vexlo-store.1.gz",
      "usr/share/doc/vexlo/copyright",
  };
  for (const char* file : files) EXPECT_TRUE(fs::is_regular_file(Root() + "/" + file)) << file;
  // Nothing of the build tree's layout: what runs below can only have come from here.
  EXPECT_FALSE(fs::exists(Root() + "/usr/bin/webext"));
  EXPECT_FALSE(fs::exists(Root() + "/usr/bin/vexlo-office"));
  // The program itself loads no office library; only the helper does.
  EXPECT_EQ(Shell("ldd " + Root() + "/usr/bin/vexlo | grep -c uno_ || true"), "0");
  EXPECT_NE(Shell("ldd " + Root() + "/usr/lib/vexlo/vexlo-office | grep -c uno_sal || true"), "0");
  // Nor the web engine, which its module brings once the start-up panel is painted.
  EXPECT_EQ(Shell("ldd " + Root() + "/usr/bin/vexlo | grep -c libwebkit2gtk || true"), "0");
  EXPECT_NE(Shell("ldd " + Root() + "/usr/lib/vexlo/libvexlo-engine.so | grep -c libwebkit2gtk || true"), "0");
}

TEST(Package, TheCommandLineAnswersLikeADesktopProgram) {
  const std::string root = Root();
  const std::string goodConf = root + "/../good-conf", badConf = root + "/../bad-conf";
  fs::create_directories(goodConf + "/vexlo");
  fs::create_directories(badConf + "/vexlo");
  std::ofstream(goodConf + "/vexlo/service.conf") << "[Service]\nUrl=https://file.example.com\n";
  std::ofstream(badConf + "/vexlo/service.conf") << "[Service]\nUrl=http://file.example.com\n";
  struct Case {
    std::string arguments, environment;
    int status;
    std::string said;
  };
  const Case cases[] = {
      {"--version", "", 0, "vexlo 0.1.0\npage interface 2013.23\n"},
      {"--help", "", 0, "--service-url=URL"},
      {"--help", "", 0, "--inspector"},
      {"--no-such-option", "", 2, "vexlo: Unknown option --no-such-option"},
      {"stray", "", 2, "vexlo: unexpected argument \"stray\""},
      {"--service-url", "", 2, "vexlo: Missing argument for --service-url"},
      {"--service-url=http://app.example.com", "", 2,
       "vexlo: --service-url: the service URL \"http://app.example.com\" must use https"},
      {"", "VEXLO_SERVICE_URL=ftp://127.0.0.1", 2, "vexlo: VEXLO_SERVICE_URL: the service URL \"ftp://127.0.0.1\""},
      {"", "XDG_CONFIG_DIRS=" + badConf, 2,
       "vexlo: " + badConf + "/vexlo/service.conf: the service URL \"http://file.example.com\" must use https"},
      // The stronger settings are checked, not the file under them.
      {"--service-url=http://app.example.com", "XDG_CONFIG_DIRS=" + goodConf, 2, "vexlo: --service-url:"},
      {"", "VEXLO_SERVICE_URL=http://app.example.com XDG_CONFIG_DIRS=" + goodConf, 2, "vexlo: VEXLO_SERVICE_URL:"},
  };
  for (const Case& c : cases) {
    const auto [status, said] = RunInstalled(c.arguments, c.environment);
    EXPECT_EQ(status, c.status) << c.arguments << " " << c.environment << "\n" << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.arguments << " " << c.environment << "\n" << said;
  }
}

class InstalledProgram : public HostFixture {
 protected:
  void TearDown() override {
    // Offices an export left running under this test's folder are this test's.
    for (pid_t office : ProcessesOf({"soffice", temp_.path()})) kill(-office, SIGKILL);
    HostFixture::TearDown();
  }
};

TEST_F(InstalledProgram, ThePageReachesTheHostAndAnExportSucceeds) {
  program_ = Root() + "/usr/bin/vexlo";
  std::ofstream(reports_ + "/paths") << "root=" << temp_.path() << "/\nmode=installed\n";
  Start(Serve("export"), {"XDG_DATA_DIRS=" + Root() + "/usr/share:/usr/share"});
  auto report = WaitForReport("installed", 150s);
  ASSERT_TRUE(report) << "the page never reported";
  EXPECT_EQ((*report)["version"], "2013.23") << "the page did not reach the host";
  EXPECT_EQ((*report)["new"], "1") << "the export through the installed office helper failed";
  ChildProcess dump({"/usr/bin/python3", VEXLO_E2E_DIR "/xlsx_tool.py", "dump", temp_.path() + "/installed.xlsx"});
  EXPECT_EQ(dump.ReadLine(), "A1\ts\ti\t\t-");
  dump.Wait();

  // The window carries the program's icon from the theme, and the class the desktop
  // entry names, so task lists show and group it.
  const std::string window = Shell("xdotool search --onlyvisible --pid " + std::to_string(host_->pid()) + " | head -n1");
  ASSERT_FALSE(window.empty());
  EXPECT_NE(Shell("xprop -id " + window + " WM_CLASS").find("\"Vexlo\""), std::string::npos);
  EXPECT_NE(Shell("xprop -id " + window + " _NET_WM_ICON | head -c 200").find("Icon ("), std::string::npos)
      << "no icon on the main window";
}

TEST_F(InstalledProgram, TheDesktopEntryLaunchesItAgainstTheServiceItsKeyFileNames) {
  const int port = Serve("export");
  const std::string conf = temp_.path() + "/xdg";
  fs::create_directories(conf + "/vexlo");
  std::ofstream(conf + "/vexlo/service.conf") << "[Service]\nUrl=http://127.0.0.1:" << port << "\n";
  std::ofstream(reports_ + "/paths") << "root=" << temp_.path() << "/\nmode=launched\n";
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  ChildProcess launch({"/bin/sh", "-c",
                       "exec /usr/bin/env -u VEXLO_SERVICE_URL PATH=" + Root() + "/usr/bin:" + path +
                           " XDG_DATA_DIRS=" + Root() + "/usr/share:/usr/share XDG_CONFIG_DIRS=" + conf +
                           " XDG_CONFIG_HOME=" + temp_.path() + "/config XDG_DATA_HOME=" + temp_.path() +
                           "/data XDG_CACHE_HOME=" + temp_.path() + "/cache gtk-launch vexlo 2>&1"});
  EXPECT_EQ(launch.Wait(), 0) << launch.output();
  auto report = WaitForReport("launched", 60s);
  ASSERT_TRUE(report) << "the launched program's page never reported";
  EXPECT_EQ((*report)["version"], "2013.23");
  EXPECT_EQ((*report)["origin"], "http://127.0.0.1:" + std::to_string(port));
  // The page quit the program.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!ProcessesOf({Root() + "/usr/bin/vexlo"}).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
  }
  const auto left = ProcessesOf({Root() + "/usr/bin/vexlo"});
  for (pid_t program : left) kill(program, SIGKILL);
  EXPECT_TRUE(left.empty()) << "the launched program did not quit";
}

}  // namespace
}  // namespace vexlo
