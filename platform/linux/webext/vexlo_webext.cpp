// The web-process extension: installs window.external in the documents of the
// service's origin and carries every call synchronously to the host over the
// private socket, serving the host's calls into the page while it waits.
//
// Implements: the eleven methods, names matched without regard to case; calls into
// the page (read a global variable as text, call a global function); nesting both ways.
// Cannot: carry a lone surrogate between script and host (JSC's GLib API speaks
// UTF-8, so such a unit arrives as U+FFFD).
#include <glib-unix.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "bridge/method_table.h"
#include "bridge/wire_format.h"
#include "services/text.h"

namespace {

using namespace vexlo;
using namespace vexlo::bridge;

class Channel;

struct Extension {
  std::string trustedOrigin;
  WebKitWebPage* page = nullptr;
  JSCContext* mainContext = nullptr;  // the script context of the main frame's document of the service
  Channel* channel = nullptr;
};
Extension g_extension;

// The origin of a URI, written as the host writes it: scheme://host[:port], the
// port only when it is not the scheme's default.
std::string OriginOf(const char* uri) {
  if (uri == nullptr) return {};
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (parsed == nullptr) return {};
  std::string origin;
  const char* scheme = g_uri_get_scheme(parsed);
  const char* host = g_uri_get_host(parsed);
  if (scheme && host && *host) {
    gchar* lowerScheme = g_ascii_strdown(scheme, -1);
    gchar* lowerHost = g_ascii_strdown(host, -1);
    origin = std::string(lowerScheme) + "://";
    origin += std::strchr(lowerHost, ':') ? "[" + std::string(lowerHost) + "]" : std::string(lowerHost);
    const int port = g_uri_get_port(parsed);
    const bool defaultPort = (origin.starts_with("https:") && port == 443) || (origin.starts_with("http:") && port == 80);
    if (port > 0 && !defaultPort) origin += ":" + std::to_string(port);
    g_free(lowerScheme);
    g_free(lowerHost);
  }
  g_uri_unref(parsed);
  return origin;
}

bool IsTrustedUri(const char* uri) {
  return !g_extension.trustedOrigin.empty() && OriginOf(uri) == g_extension.trustedOrigin;
}

Variant FromScript(JSCValue* value) {
  if (jsc_value_is_undefined(value)) return Variant();
  if (jsc_value_is_null(value)) return Variant::Null();
  if (jsc_value_is_boolean(value)) return Variant(static_cast<bool>(jsc_value_to_boolean(value)));
  if (jsc_value_is_number(value)) return Variant::FromNumber(jsc_value_to_double(value));
  gchar* text = jsc_value_to_string(value);
  std::u16string units = FromUtf8(text ? text : "");
  g_free(text);
  if (jsc_value_is_string(value)) return Variant(std::move(units));
  return Variant::Object(std::move(units));
}

JSCValue* ToScript(JSCContext* context, const Variant& value) {
  switch (value.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::ParamNotFound:
      return jsc_value_new_undefined(context);
    case Variant::Kind::Null:
      return jsc_value_new_null(context);
    case Variant::Kind::Boolean:
      return jsc_value_new_boolean(context, value.AsBool());
    case Variant::Kind::Int32:
    case Variant::Kind::Double:
    case Variant::Kind::Currency:
      return jsc_value_new_number(context, value.AsNumber());
    case Variant::Kind::Text:
    case Variant::Kind::Object:
      return jsc_value_new_string(context, ToUtf8(value.TextForm()).c_str());
  }
  return jsc_value_new_undefined(context);
}

Reply ServeHostCall(const HostCall& call);

// The socket to the host. Blocking: while the page waits for an answer nothing else
// of the page runs, except the host's own calls into it, which are served meanwhile.
class Channel {
 public:
  explicit Channel(int fd) : fd_(fd) {}

  void Send(const Message& message) {
    const std::string frame = EncodeFrame(message);
    size_t sent = 0;
    while (sent < frame.size()) {
      const ssize_t n = write(fd_, frame.data() + sent, frame.size() - sent);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw WireError("the host has gone");
      sent += n;
    }
  }

  Reply Call(PageCall call) {
    call.id = nextId_++;
    Send(call);
    for (;;) {
      while (auto message = reader_.Next()) {
        if (auto* reply = std::get_if<Reply>(&*message); reply && reply->id == call.id) {
          // What came with the answer is already off the socket, so the socket's watch
          // will not fire for it: serve it once the page's script lets go.
          if (reader_.Holding()) g_idle_add(DrainHeld, this);
          return std::move(*reply);
        }
        Handle(std::move(*message));
      }
      pollfd wait{fd_, POLLIN, 0};
      if (poll(&wait, 1, -1) < 0 && errno != EINTR) throw WireError("poll failed");
      if (!ReadAvailable()) throw WireError("the host has gone");
    }
  }

  // From the main loop, when the page is not waiting on a call.
  bool OnReadable() {
    if (!ReadAvailable()) return false;
    while (auto message = reader_.Next()) Handle(std::move(*message));
    return true;
  }

  int fd() const { return fd_; }

 private:
  static gboolean DrainHeld(gpointer self) {
    auto* channel = static_cast<Channel*>(self);
    try {
      while (auto message = channel->reader_.Next()) channel->Handle(std::move(*message));
    } catch (const std::exception&) {
    }
    return G_SOURCE_REMOVE;
  }

  bool ReadAvailable() {
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      reader_.Append(buffer, n);
      return true;
    }
  }

  void Handle(Message message) {
    if (auto* call = std::get_if<HostCall>(&message)) {
      g_debug("web process %d: the host calls %s", getpid(), ToUtf8(call->name).c_str());
      Send(ServeHostCall(*call));
    }
  }

  int fd_;
  FrameReader reader_;
  uint32_t nextId_ = 1;
};

Reply ServeHostCall(const HostCall& call) {
  Reply reply{call.id, false, Variant(), u""};
  if (g_extension.mainContext == nullptr || g_extension.page == nullptr ||
      !IsTrustedUri(webkit_web_page_get_uri(g_extension.page))) {
    reply.error = u"no page of the service is loaded";
    return reply;
  }
  JSCContext* context = JSC_CONTEXT(g_object_ref(g_extension.mainContext));
  JSCValue* global = jsc_context_get_global_object(context);
  const std::string name = ToUtf8(call.name);
  if (!jsc_value_object_has_property(global, name.c_str())) {
    reply.error = u"the page has no " + call.name;
  } else {
    JSCValue* value = jsc_value_object_get_property(global, name.c_str());
    if (call.operation == HostOperation::ReadVariable) {
      reply.ok = true;
      if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) reply.result = Variant(FromScript(value).TextForm());
      else reply.result = Variant(u"");
    } else if (!jsc_value_is_function(value)) {
      reply.error = call.name + u" is not a function";
    } else {
      jsc_context_clear_exception(context);
      JSCValue* result = jsc_value_function_call(value, G_TYPE_NONE);
      if (result) g_object_unref(result);
      if (JSCException* exception = jsc_context_get_exception(context)) {
        reply.error = FromUtf8(jsc_exception_get_message(exception));
        jsc_context_clear_exception(context);
      } else {
        reply.ok = true;
      }
    }
    g_object_unref(value);
  }
  g_object_unref(global);
  g_object_unref(context);
  return reply;
}

struct MethodBinding {
  Method method;
  uint64_t pageId;
  std::u16string origin;
};

JSCValue* CallMethod(GPtrArray* args, gpointer data) {
  const auto* binding = static_cast<MethodBinding*>(data);
  JSCContext* context = jsc_context_get_current();
  PageCall call;
  call.pageId = binding->pageId;
  call.origin = binding->origin;
  call.method = static_cast<uint8_t>(binding->method);
  for (guint i = 0; i < args->len; ++i) call.args.push_back(FromScript(static_cast<JSCValue*>(args->pdata[i])));
  try {
    if (g_extension.channel == nullptr) throw WireError("the host is not connected");
    Reply reply = g_extension.channel->Call(std::move(call));
    if (reply.ok) return ToScript(context, reply.result);
    jsc_context_throw(context, ToUtf8(reply.error).c_str());
  } catch (const std::exception& error) {
    jsc_context_throw(context, (std::string("window.external: ") + error.what()).c_str());
  }
  return jsc_value_new_undefined(context);
}

// window.external's instance: one function per method, made once per document.
struct ExternalInstance {
  JSCValue* functions[kMethods.size()] = {};
};

void FreeInstance(gpointer data) {
  auto* instance = static_cast<ExternalInstance*>(data);
  for (JSCValue* function : instance->functions) g_clear_object(&function);
  delete instance;
}

JSCValue* GetProperty(JSCClass*, JSCContext*, gpointer data, const char* name) {
  const auto method = FindMethod(std::string_view(name));
  if (!method) return nullptr;
  return JSC_VALUE(g_object_ref(static_cast<ExternalInstance*>(data)->functions[static_cast<size_t>(*method)]));
}

gboolean HasProperty(JSCClass*, JSCContext*, gpointer, const char* name) {
  return FindMethod(std::string_view(name)).has_value();
}

gchar** EnumerateProperties(JSCClass*, JSCContext*, gpointer) {
  gchar** names = g_new0(gchar*, kMethods.size() + 1);
  for (size_t i = 0; i < kMethods.size(); ++i) names[i] = g_strdup(ToUtf8(kMethods[i].name).c_str());
  return names;
}

JSCClassVTable kExternalVTable = {GetProperty, nullptr, HasProperty, nullptr, EnumerateProperties,
                                        nullptr,     nullptr, nullptr,     nullptr};

void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  // Windows the page opens share this process; only the main window's page is the service's.
  if (page != g_extension.page) return;
  const bool trusted = IsTrustedUri(webkit_frame_get_uri(frame));
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  if (webkit_frame_is_main_frame(frame)) {
    g_clear_object(&g_extension.mainContext);
    if (trusted) {
      g_extension.mainContext = JSC_CONTEXT(g_object_ref(context));
      g_debug("web process %d: the service's page is ready", getpid());
      try {
        if (g_extension.channel) g_extension.channel->Send(PageReady{});
      } catch (const std::exception&) {
      }
    }
  }
  if (!trusted) {
    g_object_unref(context);
    return;
  }
  // One class per script context, registered with its first document.
  auto* externalClass = static_cast<JSCClass*>(g_object_get_data(G_OBJECT(context), "vexlo-external-class"));
  if (externalClass == nullptr) {
    externalClass = jsc_context_register_class(context, "VexloExternal", nullptr, &kExternalVTable, FreeInstance);
    g_object_set_data(G_OBJECT(context), "vexlo-external-class", externalClass);
  }
  auto* instance = new ExternalInstance;
  const std::u16string origin = FromUtf8(g_extension.trustedOrigin);
  for (size_t i = 0; i < kMethods.size(); ++i) {
    auto* binding = new MethodBinding{static_cast<Method>(i), webkit_web_page_get_id(page), origin};
    instance->functions[i] = jsc_value_new_function_variadic(
        context, ToUtf8(kMethods[i].name).c_str(), G_CALLBACK(CallMethod), binding,
        [](gpointer data) { delete static_cast<MethodBinding*>(data); }, JSC_TYPE_VALUE);
  }
  JSCValue* external = jsc_value_new_object(context, instance, externalClass);
  JSCValue* global = jsc_context_get_global_object(context);
  jsc_value_object_define_property_data(global, "external", JSC_VALUE_PROPERTY_CONFIGURABLE, external);
  g_object_unref(global);
  g_object_unref(external);
  g_object_unref(context);
}

gboolean OnHostReadable(gint, GIOCondition, gpointer) {
  try {
    if (g_extension.channel->OnReadable()) return G_SOURCE_CONTINUE;
  } catch (const std::exception&) {
  }
  return G_SOURCE_REMOVE;
}

int ConnectTo(const char* path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// The first page of the process is the main window's; later ones are windows it opened.
void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  if (g_extension.page == nullptr) g_extension.page = page;
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* userData) {
  const gchar* socketPath = nullptr;
  const gchar* token = nullptr;
  const gchar* origin = nullptr;
  g_variant_get(const_cast<GVariant*>(userData), "(&s&s&s)", &socketPath, &token, &origin);
  g_extension.trustedOrigin = origin;
  const int fd = ConnectTo(socketPath);
  g_debug("web process %d: connected to the host: %s", getpid(), fd >= 0 ? "yes" : "no");
  if (fd >= 0) {
    g_extension.channel = new Channel(fd);
    try {
      g_extension.channel->Send(Hello{token});
      g_unix_fd_add(fd, G_IO_IN, OnHostReadable, nullptr);
    } catch (const std::exception&) {
      g_extension.channel = nullptr;
    }
  }
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowObjectCleared),
                   nullptr);
}
