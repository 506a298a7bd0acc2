#include "platform/linux/engine/webkit_browser.h"

#include <string_view>

namespace vexlo::linux_backend {
namespace {

// The top document shows no scroll bars of its own, as the service's pages are laid
// out for the window. Its elements and frames keep theirs, and the page may undo this
// (a user style sheet's rules without !important yield to the page's).
constexpr const char* kNoScrollBars = "html, body { overflow: hidden; } html::-webkit-scrollbar { display: none; }";

// A page hidden in the tray keeps polling at the rate it asked for.
void KeepTimersAtFullSpeed(WebKitSettings* settings) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    const std::string_view name = webkit_feature_get_identifier(feature);
    if (name == "HiddenPageDOMTimerThrottling" || name == "HiddenPageDOMTimerThrottlingAutoIncreases" ||
        name == "PageVisibilityBasedProcessSuppression") {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
  }
  webkit_feature_list_unref(features);
}

}  // namespace

WebKitBrowser::WebKitBrowser(const EngineSettings& settings) {
  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", settings.dataFolder.c_str(), "base-cache-directory",
                                      settings.cacheFolder.c_str(), nullptr);
  webkit_website_data_manager_set_tls_errors_policy(manager, WEBKIT_TLS_ERRORS_POLICY_FAIL);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_set_web_extensions_directory(context, settings.extensionFolder.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new("(sss)", settings.bridgeSocket.c_str(), settings.bridgeToken.c_str(),
                             settings.trustedOrigin.c_str()));
  webkit_web_context_add_path_to_sandbox(context, settings.bridgeFolder.c_str(), FALSE);
  webkit_web_context_add_path_to_sandbox(context, settings.extensionFolder.c_str(), TRUE);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(kNoScrollBars, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                            WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(content, sheet);
  webkit_user_style_sheet_unref(sheet);

  view_ = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  g_object_unref(context);
  g_object_unref(content);
  WebKitSettings* viewSettings = webkit_web_view_get_settings(view_);
  webkit_settings_set_hardware_acceleration_policy(viewSettings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(viewSettings, settings.inspector);
  if (settings.inspector) g_debug("the web inspector is on");
  KeepTimersAtFullSpeed(viewSettings);
  // The page opens its windows from script as well as from clicks; where they go is
  // decided by the new-window handler.
  webkit_settings_set_javascript_can_open_windows_automatically(viewSettings, TRUE);

  g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view_, "notify::estimated-load-progress", G_CALLBACK(OnProgress), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), this);
  // The window that holds the view destroys it; a call after that has no page to come from.
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

WebKitBrowser::~WebKitBrowser() {
  if (view_) g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

void WebKitBrowser::OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
  g_debug("the web process has gone (reason %d)", static_cast<int>(reason));
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* browser = static_cast<WebKitBrowser*>(self);
  // Not from inside the engine's signal, for the same reason as document complete.
  g_idle_add(+[](gpointer self) -> gboolean {
    static_cast<WebKitBrowser*>(self)->events_.webProcessGone();
    return G_SOURCE_REMOVE;
  }, browser);
}

void WebKitBrowser::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* browser = static_cast<WebKitBrowser*>(self);
  if (event == WEBKIT_LOAD_COMMITTED) browser->committed_ = true;
  if (event == WEBKIT_LOAD_FINISHED) {
    g_debug("document complete: %s", webkit_web_view_get_uri(browser->view_));
    // Not from inside the engine's signal: the handler calls into the page and may
    // show a modal box, and the engine's own messages must flow meanwhile (while its
    // signal runs, they wait, and so would a web process that waits on one).
    g_idle_add(+[](gpointer self) -> gboolean {
      static_cast<WebKitBrowser*>(self)->events_.documentComplete();
      return G_SOURCE_REMOVE;
    }, browser);
  }
}

void WebKitBrowser::OnProgress(GObject*, GParamSpec*, gpointer self) {
  static_cast<WebKitBrowser*>(self)->events_.progressChange();
}

gboolean WebKitBrowser::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer) {
  // No engine error page: the start-up panel stays up and the host asks the user.
  return TRUE;
}

void WebKitBrowser::Navigate(const std::string& url) {
  requested_ = url;
  committed_ = false;
  webkit_web_view_load_uri(view_, url.c_str());
}

void WebKitBrowser::Reload() {
  // A load that failed before anything was committed left no page to reload: ask again.
  if (committed_) {
    webkit_web_view_reload(view_);
  } else {
    webkit_web_view_load_uri(view_, requested_.c_str());
  }
}

}  // namespace vexlo::linux_backend
