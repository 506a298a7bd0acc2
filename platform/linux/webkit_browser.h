// The browser control on WebKitGTK: one web view, the web-process extension that
// gives the service's documents window.external, and the page's load events.
//
// Implements: navigation, reload, progress and document-complete events (of the main
// frame's whole load), calls into the page over the bridge, no scroll bars of the top
// document, timers at full speed while hidden, certificate errors as load failures, the
// web process's crash (or exceeded memory limit) as an event, page calls served only
// from this view's page.
// Cannot: a 3-D border (WebKit draws none anyway).
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/browser_view.h"
#include "platform/linux/bridge_server.h"

namespace vexlo::linux_backend {

class WebKitBrowser : public platform::BrowserView {
 public:
  // What the view tells its owner; until Connect, nothing is told.
  struct Events {
    std::function<void()> progressChange = [] {};
    std::function<void()> documentComplete = [] {};
    std::function<void()> webProcessGone = [] {};  // a crash or its memory limit, not a termination we asked for
  };

  // extensionFolder: where the web-process extension's shared library lives.
  // From now on the bridge serves this view's page alone.
  WebKitBrowser(BridgeServer& bridge, const std::string& extensionFolder);
  void Connect(Events events) { events_ = std::move(events); }
  ~WebKitBrowser();
  WebKitBrowser(const WebKitBrowser&) = delete;
  WebKitBrowser& operator=(const WebKitBrowser&) = delete;

  GtkWidget* Widget() const { return GTK_WIDGET(view_); }
  WebKitWebView* View() const { return view_; }  // null once its window destroyed it

  void Navigate(const std::string& url) override;
  void Reload() override;
  std::u16string ReadPageVariable(std::u16string_view name) override;
  void CallPageFunction(std::u16string_view name) override;

 private:
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void OnProgress(GObject*, GParamSpec*, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);

  BridgeServer& bridge_;
  Events events_;
  WebKitWebView* view_ = nullptr;
  std::string requested_;   // the last page asked for
  bool committed_ = false;  // whether any document of it arrived
};

}  // namespace vexlo::linux_backend
