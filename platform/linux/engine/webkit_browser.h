// The browser control on WebKitGTK: one web view, the web-process extension that
// gives the service's documents window.external, and the page's load events.
//
// Implements: navigation, reload, progress and document-complete events (of the main
// frame's whole load), no scroll bars of the top document, timers at full speed while
// hidden, certificate errors as load failures, the web process's crash (or exceeded
// memory limit) as an event, the current page's identifier for the bridge.
// Cannot: a 3-D border (WebKit draws none anyway).
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/linux/engine/engine.h"

namespace vexlo::linux_backend {

class WebKitBrowser {
 public:
  explicit WebKitBrowser(const EngineSettings& settings);
  void Connect(EngineEvents events) { events_ = std::move(events); }
  ~WebKitBrowser();
  WebKitBrowser(const WebKitBrowser&) = delete;
  WebKitBrowser& operator=(const WebKitBrowser&) = delete;

  GtkWidget* Widget() const { return GTK_WIDGET(view_); }
  WebKitWebView* View() const { return view_; }  // null once its window destroyed it

  uint64_t PageId() const { return view_ ? webkit_web_view_get_page_id(view_) : 0; }
  void Navigate(const std::string& url);
  void Reload();

 private:
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void OnProgress(GObject*, GParamSpec*, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);

  EngineEvents events_;
  WebKitWebView* view_ = nullptr;
  std::string requested_;   // the last page asked for
  bool committed_ = false;  // whether any document of it arrived
};

}  // namespace vexlo::linux_backend
