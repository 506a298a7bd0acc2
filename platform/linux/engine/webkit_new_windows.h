// What the page opens outside its own window: new windows (window.open, links with a
// target) and downloads.
//
// Implements: a new window for about:blank or the service's own origin becomes a
// secondary, decorated window of the host with a web view related to the opener's
// (window.open returns it; it shares the session and never gets window.external);
// other http and https addresses open in the user's default browser and mailto: and
// tel: with their default handlers, through the shell (window.open returns null);
// a download asks where to save with the native save dialog and the engine writes it.
// Cannot: any other kind of address in a new window (refused, logged at debug level).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "platform/shell.h"

namespace vexlo::linux_backend {

class WebKitNewWindows {
 public:
  // trustedOrigin: scheme://host[:port] of the service.
  WebKitNewWindows(WebKitWebView* mainView, std::string trustedOrigin, platform::Shell& shell);
  WebKitNewWindows(const WebKitNewWindows&) = delete;
  WebKitNewWindows& operator=(const WebKitNewWindows&) = delete;

 private:
  void Watch(WebKitWebView* view);
  WebKitWebView* OpenSecondaryWindow(WebKitWebView* opener);
  static GtkWidget* OnCreate(WebKitWebView* opener, WebKitNavigationAction* action, gpointer self);
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer);
  static void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer);
  static gboolean OnDecideDestination(WebKitDownload* download, gchar* suggestedName, gpointer);

  std::string trustedOrigin_;
  platform::Shell& shell_;
};

}  // namespace vexlo::linux_backend
