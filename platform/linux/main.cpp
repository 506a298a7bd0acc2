// The program's entry on Linux: GTK on X11, the browser and its bridge, TFmMain.
// The window with its start-up panel is on the screen before the web engine loads.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/main_window.h"
#include "app/service_url.h"
#include "platform/linux/bridge_server.h"
#include "platform/linux/curl_downloader.h"
#include "platform/linux/desktop_tray.h"
#include "platform/linux/engine_browser.h"
#include "platform/linux/gio_shell.h"
#include "platform/linux/gtk_file_dialogs.h"
#include "platform/linux/gtk_main_window.h"
#include "platform/linux/posix_file_system.h"
#include "platform/linux/office/office_helper_client.h"
#include "platform/linux/private_parts.h"
#include "platform/linux/program_options.h"
#include "platform/linux/service_conf.h"
#include "platform/linux/software_rendering.h"
#include "platform/linux/sqlite_value_store.h"
#include "platform/linux/xdg_autostart.h"
#include "platform/linux/x11_desktop.h"
#include "platform/linux/x11_hotkeys.h"
#include "platform/linux/xdg_folders.h"

namespace {

// The program forces X11, so on a Wayland session it runs through XWayland, where
// some of what it does cannot reach beyond XWayland: said once, at start.
void SayWhenOnWayland() {
  const char* sessionType = std::getenv("XDG_SESSION_TYPE");
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  if (!(sessionType && std::string_view(sessionType) == "wayland") && !(waylandDisplay && *waylandDisplay)) return;
  const char* note =
      "this is a Wayland session: the program runs through XWayland, where its global hotkeys fire only while an "
      "XWayland window has the focus and text is inserted only into XWayland applications";
  std::fprintf(stderr, "vexlo: %s\n", note);
  g_debug("%s", note);
}

}  // namespace

int Run(int argc, char** argv) {
  using namespace vexlo;
  using namespace vexlo::linux_backend;

  // The window placement, shapes and hotkeys are X11's; WebKit's own compositing is not needed.
  gdk_set_allowed_backends("x11");
  // Before the options are parsed: GTK's option group reads its environment then.
  UseSoftwareRenderingOnly();
  ProgramOptions options;
  try {
    options = ParseProgramOptions(argc, argv);
  } catch (const ProgramOptionsError& error) {
    std::fprintf(stderr, "vexlo: %s\nTry \"vexlo --help\" for the options.\n", error.what());
    return 2;
  }
  if (options.version) {
    std::printf("vexlo %s\npage interface %s\n", VEXLO_VERSION, PageInterfaceVersionText().c_str());
    return 0;
  }

  ServiceUrlSettings serviceSettings;
  serviceSettings.commandLine = options.serviceUrl;
  if (const char* environment = std::getenv("VEXLO_SERVICE_URL")) serviceSettings.environment = environment;
  serviceSettings.keyFile = [] { return ReadServiceConf(SystemConfigFolders()); };
  serviceSettings.build = VEXLO_SERVICE_URL;
  ChosenServiceUrl chosen;
  try {
    chosen = ChooseServiceUrl(serviceSettings);
  } catch (const ServiceUrlError& error) {
    std::fprintf(stderr, "vexlo: %s\n", error.what());
    return 2;
  }
  const ServiceUrl& service = chosen.url;

  gtk_init(&argc, &argv);
  g_set_application_name("Vexlo");
  gtk_window_set_default_icon_name("vexlo");
  g_debug("the service is %s (from %s)", service.Origin().c_str(), chosen.from.c_str());
  SayWhenOnWayland();

  SqliteValueStore store(SqliteValueStore::DefaultFile());
  XdgShellFolders folders;
  GtkMainWindow window;
  BridgeServer bridge(service.Origin());
  const PrivateParts parts = FindPrivateParts(std::filesystem::read_symlink("/proc/self/exe"), VEXLO_PRIVATE_FROM_BIN);
  GioShell shell;  // before the browser, whose new windows open addresses through it
  EngineBrowser browser(bridge);
  auto post = [](CallGate::Task task) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
          (*static_cast<CallGate::Task*>(data))();
          return G_SOURCE_REMOVE;
        },
        new CallGate::Task(std::move(task)), +[](gpointer data) { delete static_cast<CallGate::Task*>(data); });
  };
  PosixFileSystem files;
  GtkFileDialogs dialogs(window.Window());
  CurlDownloader downloader;
  X11Desktop desktop(GTK_WIDGET(window.Window()));
  X11HotKeys hotKeys;
  XdgAutostart autostart;
  OfficeHelperSpreadsheets spreadsheets(parts.officeHelper, VEXLO_OFFICE_LIBRARIES);
  DesktopTray tray;
  TFmMain fmMain(TFmMain::Services{window, browser, store,
                                   {folders, files, dialogs, downloader, shell, desktop, spreadsheets},
                                   desktop, hotKeys, autostart, browser, tray, post},
                 service.StartPage());

  // Only now that the form exists may the views reach it.
  window.Connect({[&] { fmMain.RequestClose(); }, [&] { fmMain.FormShow(); },
                  [&](int left, int top) { fmMain.WindowMoved(left, top); }, [&] { fmMain.FormResize(); },
                  [&] { fmMain.RestoredFromTaskbar(); }});
  bridge.Connect([&](bridge::Method method, std::vector<Variant> args) {
    return fmMain.PageCall(method, std::move(args));
  });
  browser.Connect({[&] { fmMain.QXWebProgressChange(); }, [&] { fmMain.QXWebDocumentComplete(); },
                   [&] { fmMain.QXWebProcessGone(); }});
  hotKeys.Connect([&](int32_t modifiers, int32_t key) { fmMain.HotKeyPressed(modifiers, key); });
  fmMain.FormCreate();
  window.ShowWindow();
  window.WaitUntilStartPanelPainted();
  if (window.Closed()) return 0;  // the user closed it on the start-up panel

  EngineSettings engine;
  engine.extensionFolder = parts.extensionFolder.string();
  engine.dataFolder = (DataHome() / "vexlo" / "webkit").string();
  engine.cacheFolder = (CacheHome() / "vexlo" / "webkit").string();
  engine.trustedOrigin = service.Origin();
  // WebKit names records by host without an IPv6 address's brackets.
  engine.serviceHost = service.host;
  if (engine.serviceHost.starts_with('[')) {
    engine.serviceHost = engine.serviceHost.substr(1, engine.serviceHost.size() - 2);
  }
  engine.shell = &shell;
  const char* inspector = std::getenv("VEXLO_INSPECTOR");
  engine.inspector = options.inspector || (inspector && std::string_view(inspector) == "1");
  browser.Load(parts.engineModule, std::move(engine));
  window.SetBrowserWidget(browser.Widget());
  g_signal_connect(browser.Widget(), "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton* press, gpointer w) {
                     static_cast<GtkMainWindow*>(w)->NotePress(*press);
                     return FALSE;
                   }),
                   &window);
  gtk_main();
  return 0;
}

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vexlo: %s\n", error.what());
    return 1;
  }
}
