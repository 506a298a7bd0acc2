/*
 * Decides what happens when a page opens something outside its own window, for the main view and
 * for every secondary view it spawns. Watch attaches the create and decide-policy handlers to a
 * view. OnCreate either builds a related view through OpenSecondaryWindow, which gets its own
 * toplevel once the engine emits ready-to-show, or hands the address to the shell, or refuses it.
 * OnDecidePolicy turns attachments and unsupported types into downloads. Each download is then
 * hooked so that OnDecideDestination asks for a path in a native save dialog, and OnSaveAnswer
 * applies that answer or cancels the download.
 */
#include "platform/linux/engine/webkit_new_windows.h"

#include <exception>
#include <string_view>

#include "services/text.h"

namespace vexlo::linux_backend {
namespace {

constexpr int kShowNormal = 1;

bool HasScheme(std::string_view uri, std::string_view scheme) {
  if (uri.size() <= scheme.size() || uri[scheme.size()] != ':') return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    if (g_ascii_tolower(uri[i]) != scheme[i]) return false;
  }
  return true;
}

std::string OriginOf(const char* uri) {
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri);
  gchar* text = webkit_security_origin_to_string(origin);
  std::string result = text ? text : "";
  g_free(text);
  webkit_security_origin_unref(origin);
  return result;
}

// gtk_widget_get_toplevel returns the topmost ancestor, which need not be a window, hence the
// check; the result is null for a null view or one not yet inside a window.
GtkWindow* ToplevelOf(WebKitWebView* view) {
  GtkWidget* toplevel = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  return toplevel && gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

// The secondary window appears once the engine has given the page its size.
void OnReadyToShow(WebKitWebView* view, gpointer) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GdkRectangle geometry{0, 0, 0, 0};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &geometry);
  // A page that asked for no size gets 800 by 600; for example, window.open without features
  // leaves the geometry at 0 by 0.
  gtk_window_set_default_size(GTK_WINDOW(window), geometry.width > 0 ? geometry.width : 800,
                              geometry.height > 0 ? geometry.height : 600);
  const char* title = webkit_web_view_get_title(view);
  const char* uri = webkit_web_view_get_uri(view);
  // Uses the page title, else its address, else "about:blank".
  gtk_window_set_title(GTK_WINDOW(window), title && *title ? title : uri && *uri ? uri : "about:blank");
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* page, GParamSpec*, gpointer window) {
                     const char* title = webkit_web_view_get_title(page);
                     if (title && *title) gtk_window_set_title(GTK_WINDOW(window), title);
                   }),
                   window);
  // window.close() of the page closes its window.
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView* page, gpointer) {
                     if (GtkWindow* window = ToplevelOf(page)) gtk_widget_destroy(GTK_WIDGET(window));
                   }),
                   nullptr);
  gtk_widget_show_all(window);
}

// The download was stored on the chooser with a reference of its own. Accepting sets the
// destination; any other response, such as cancel or closing the dialog, cancels the download.
void OnSaveAnswer(GtkNativeDialog* chooser, gint response, gpointer) {
  auto* download = static_cast<WebKitDownload*>(g_object_get_data(G_OBJECT(chooser), "download"));
  if (response == GTK_RESPONSE_ACCEPT) {
    gchar* uri = gtk_file_chooser_get_uri(GTK_FILE_CHOOSER(chooser));
    g_debug("download to %s", uri);
    // The dialog has asked before replacing a file.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri);
    g_free(uri);
  } else {
    g_debug("download cancelled in the save dialog");
    webkit_download_cancel(download);
  }
  // Drops the reference from gtk_file_chooser_native_new.
  g_object_unref(chooser);
}

}  // namespace

WebKitNewWindows::WebKitNewWindows(WebKitWebView* mainView, std::string trustedOrigin, platform::Shell& shell)
    : trustedOrigin_(std::move(trustedOrigin)), shell_(shell) {
  Watch(mainView);
  // Downloads are watched on the shared context rather than on each view.
  g_signal_connect(webkit_web_view_get_context(mainView), "download-started", G_CALLBACK(OnDownloadStarted), this);
}

void WebKitNewWindows::Watch(WebKitWebView* view) {
  g_signal_connect(view, "create", G_CALLBACK(OnCreate), this);
  g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
}

WebKitWebView* WebKitNewWindows::OpenSecondaryWindow(WebKitWebView* opener) {
  // Related: the same web process and session, so window.open can return the window.
  // Its own content manager: the main window's style sheet is not for this window.
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The opener's settings object is passed, so the secondary view keeps the inspector and timer
  // choices.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings",
                                            webkit_web_view_get_settings(opener), "user-content-manager", content,
                                            nullptr));
  g_object_unref(content);
  g_signal_connect(view, "ready-to-show", G_CALLBACK(OnReadyToShow), this);
  // Watching the new view applies the same rules to windows and downloads that it opens in turn.
  Watch(view);
  return view;
}

GtkWidget* WebKitNewWindows::OnCreate(WebKitWebView* opener, WebKitNavigationAction* action, gpointer data) {
  auto* self = static_cast<WebKitNewWindows*>(data);
  const char* requested = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string uri = requested ? requested : "";
  // Only these cases get a window of the host, and the view returned to WebKit is one related to
  // the opener.
  if (uri.empty() || uri == "about:blank" || OriginOf(uri.c_str()) == self->trustedOrigin_) {
    g_debug("new window of the host for %s", uri.empty() ? "about:blank" : uri.c_str());
    return GTK_WIDGET(self->OpenSecondaryWindow(opener));
  }
  if (HasScheme(uri, "http") || HasScheme(uri, "https") || HasScheme(uri, "mailto") || HasScheme(uri, "tel")) {
    try {
      // A failure is logged and not rethrown, so no exception leaves this signal handler, which
      // WebKit calls from C.
      const int32_t result = self->shell_.Execute(u"open", FromUtf8(uri), u"", kShowNormal);
      g_debug("new window for %s handed to the desktop: %d", uri.c_str(), result);
    } catch (const std::exception& error) {
      g_debug("new window for %s not handed to the desktop: %s", uri.c_str(), error.what());
    }
    // Returning null creates no window, so window.open returns null.
    return nullptr;
  }
  g_debug("new window for %s refused", uri.c_str());
  return nullptr;
}

gboolean WebKitNewWindows::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                          gpointer) {
  // Only response decisions are examined; navigation decisions are left to WebKit's default
  // handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* answer = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  const char* disposition = nullptr;
  if (SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(webkit_response_policy_decision_get_response(answer))) {
    disposition = soup_message_headers_get_one(headers, "Content-Disposition");
  }
  // A case-insensitive prefix match, so "Attachment; filename=a.pdf" downloads even a type the
  // view could show.
  const bool attachment = disposition && g_ascii_strncasecmp(disposition, "attachment", 10) == 0;
  // An inline response of a type the view can show loads normally; everything else is downloaded.
  if (!attachment && webkit_response_policy_decision_is_mime_type_supported(answer)) return FALSE;
  webkit_policy_decision_download(decision);
  return TRUE;
}

void WebKitNewWindows::OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload* done, gpointer) {
                     g_debug("download finished: %s", webkit_download_get_destination(done));
                   }),
                   nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer) {
                     g_debug("download failed: %s", error->message);
                   }),
                   nullptr);
}

gboolean WebKitNewWindows::OnDecideDestination(WebKitDownload* download, gchar* suggestedName, gpointer) {
  // Asked without blocking the engine's signal: the transfer waits for the answer.
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      "Save File", ToplevelOf(webkit_download_get_web_view(download)), GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) {
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder);
  }
  // The file is named "download" when WebKit suggests no name.
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), suggestedName && *suggestedName ? suggestedName : "download");
  g_object_set_data_full(G_OBJECT(chooser), "download", g_object_ref(download), g_object_unref);
  g_signal_connect(chooser, "response", G_CALLBACK(OnSaveAnswer), nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  // TRUE tells WebKit that the destination is being handled, so the transfer waits for
  // set_destination or cancel from OnSaveAnswer.
  return TRUE;
}

}  // namespace vexlo::linux_backend
