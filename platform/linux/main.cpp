// The program's entry on Linux: GTK on X11, the browser and its bridge, TFmMain.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/main_window.h"
#include "app/service_url.h"
#include "platform/linux/bridge_server.h"
#include "platform/linux/curl_downloader.h"
#include "platform/linux/desktop_tray.h"
#include "platform/linux/gio_shell.h"
#include "platform/linux/gtk_file_dialogs.h"
#include "platform/linux/gtk_main_window.h"
#include "platform/linux/posix_file_system.h"
#include "platform/linux/office/uno_spreadsheets.h"
#include "platform/linux/sqlite_value_store.h"
#include "platform/linux/webkit_browser.h"
#include "platform/linux/webkit_new_windows.h"
#include "platform/linux/webkit_web_cache.h"
#include "platform/linux/xdg_autostart.h"
#include "platform/linux/x11_desktop.h"
#include "platform/linux/x11_hotkeys.h"
#include "platform/linux/xdg_folders.h"

namespace {

std::string ExtensionFolder() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "webext").string();
}

}  // namespace

int Run(int argc, char** argv) {
  using namespace vexlo;
  using namespace vexlo::linux_backend;

  ServiceUrl service;
  try {
    service = ChooseServiceUrl(std::getenv("VEXLO_SERVICE_URL"), VEXLO_SERVICE_URL);
  } catch (const ServiceUrlError& error) {
    std::fprintf(stderr, "vexlo: %s\n", error.what());
    return 2;
  }

  // The window placement, shapes and hotkeys are X11's; WebKit's own compositing is not needed.
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);

  SqliteValueStore store(SqliteValueStore::DefaultFile());
  XdgShellFolders folders;
  std::unique_ptr<TFmMain> fmMain;

  GtkMainWindow window({[&] { fmMain->RequestClose(); }, [&] { fmMain->FormShow(); },
                        [&](int left, int top) { fmMain->WindowMoved(left, top); }, [&] { fmMain->FormResize(); },
                        [&] { fmMain->RestoredFromTaskbar(); }});
  BridgeServer bridge(service.Origin(), [&](bridge::Method method, std::vector<Variant> args) {
    return fmMain->PageCall(method, std::move(args));
  });
  WebKitBrowser browser(bridge, ExtensionFolder(),
                        {[&] { fmMain->QXWebProgressChange(); }, [&] { fmMain->QXWebDocumentComplete(); },
                         [&] { fmMain->QXWebProcessGone(); }});
  window.SetBrowserWidget(browser.Widget());
  g_signal_connect(browser.Widget(), "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton* press, gpointer w) {
                     static_cast<GtkMainWindow*>(w)->NotePress(*press);
                     return FALSE;
                   }),
                   &window);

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
  GioShell shell;
  WebKitNewWindows newWindows(browser.View(), service.Origin(), shell);
  X11Desktop desktop(GTK_WIDGET(window.Window()));
  X11HotKeys hotKeys([&](int32_t modifiers, int32_t key) { fmMain->HotKeyPressed(modifiers, key); });
  XdgAutostart autostart;
  // WebKit names records by host without an IPv6 address's brackets.
  std::string host = service.host;
  if (host.starts_with('[')) host = host.substr(1, host.size() - 2);
  WebKitWebCache webCache(browser.View(), host);
  UnoSpreadsheets spreadsheets(DefaultOfficeSettings());
  DesktopTray tray;
  fmMain = std::make_unique<TFmMain>(TFmMain::Services{window, browser, store,
                                                       {folders, files, dialogs, downloader, shell, desktop, spreadsheets},
                                                       desktop, hotKeys, autostart, webCache, tray, post},
                                     service.StartPage());
  fmMain->FormCreate();
  window.ShowWindow();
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
