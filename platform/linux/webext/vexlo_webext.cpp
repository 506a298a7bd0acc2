// The web-process extension: installs window.external in the documents whose own
// security origin is the service's and carries every call synchronously to the host
// over the private socket, serving the host's calls into the page while it waits.
//
// Implements: the eleven methods, names matched without regard to case; texts as exact
// UTF-16 units both ways (NUL and lone surrogates included); the calling document's
// origin with every call; argument count and size checked before anything is sent;
// a new connection (and handshake) when the old one was lost; calls into the page
// (read a global variable as text, call a global function) in the main frame's
// current document; nesting both ways.
// Cannot: tell the host which frame called (the host only needs the origin).
//
// Script values go through JavaScriptCore's C API: its GLib API speaks NUL-terminated
// UTF-8 only, which cuts a text at NUL and turns a lone surrogate into U+FFFD.
#include <JavaScriptCore/JavaScript.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bridge/method_table.h"
#include "bridge/wire_format.h"
#include "platform/linux/webext/host_channel.h"
#include "platform/linux/webext/script_values.h"
#include "services/text.h"

namespace {

using namespace vexlo;
using namespace vexlo::bridge;
using namespace vexlo::webext;

struct Extension {
  std::string socketPath, token;
  std::u16string trustedOrigin;
  WebKitWebPage* page = nullptr;
  std::unique_ptr<HostChannel> channel;
  // Keys of the hidden properties each document of the service gets: the origin
  // getter as it was before the page's scripts ran, and the document's external object.
  JSValueRef originKey = nullptr;
  JSValueRef externalKey = nullptr;
};
Extension g_extension;

// The document's own origin as it reports it (self.origin, "null" when opaque), read
// with the getter kept from before the page's scripts ran; nothing when the document
// was never given one.
std::optional<std::u16string> DocumentOrigin(JSContextRef context) {
  JSObjectRef global = JSContextGetGlobalObject(context);
  const JSValueRef getter = JSObjectGetPropertyForKey(context, global, g_extension.originKey, nullptr);
  if (getter == nullptr || !JSValueIsObject(context, getter)) return std::nullopt;
  const JSValueRef origin =
      JSObjectCallAsFunction(context, JSValueToObject(context, getter, nullptr), global, 0, nullptr, nullptr);
  if (origin == nullptr || !JSValueIsString(context, origin)) return std::nullopt;
  return TextOf(context, origin, nullptr);
}

bool IsServiceDocument(JSContextRef context) { return DocumentOrigin(context) == g_extension.trustedOrigin; }

// --- The channel to the host -------------------------------------------------------

Reply ServeHostCall(const HostCall& call);
void SendPageReadyIfTheServiceIsShown();

int ConnectTo(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// The channel to the host, connected (again, with a new handshake) when there is none
// or the last one was lost. Throws WireError when the host cannot be reached.
HostChannel& Host() {
  if (g_extension.channel && !g_extension.channel->broken()) return *g_extension.channel;
  // A lost channel goes only once nothing of it is on the stack any more.
  if (HostChannel::InUse()) throw WireError("the host has gone");
  g_extension.channel.reset();
  const int fd = ConnectTo(g_extension.socketPath);
  g_debug("web process %d: connected to the host: %s", getpid(), fd >= 0 ? "yes" : "no");
  if (fd < 0) throw WireError("the host cannot be reached");
  auto channel = std::make_unique<HostChannel>(fd, ServeHostCall);
  channel->Send(Hello{g_extension.token});
  g_extension.channel = std::move(channel);
  SendPageReadyIfTheServiceIsShown();
  return *g_extension.channel;
}

JSGlobalContextRef MainFrameContext() {
  if (g_extension.page == nullptr) return nullptr;
  // The GLib API's context cannot give a text's UTF-16 units; this one can.
  // Can go once the GLib API carries exact texts.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(g_extension.page);
  return frame ? webkit_frame_get_javascript_global_context(frame) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void SendPageReadyIfTheServiceIsShown() {
  JSGlobalContextRef context = MainFrameContext();
  if (context == nullptr || !IsServiceDocument(context) || !g_extension.channel) return;
  g_debug("web process %d: the service's page is ready", getpid());
  try {
    g_extension.channel->Send(PageReady{});
  } catch (const std::exception& error) {
    g_debug("web process %d: the page's announcement did not reach the host: %s", getpid(), error.what());
  }
}

// The host's call into the page: always the main frame's current document (a page
// restored from the back/forward cache included), and only a document of the service.
Reply ServeHostCall(const HostCall& call) {
  Reply reply{call.id, false, Variant(), u""};
  JSGlobalContextRef context = MainFrameContext();
  if (context == nullptr || !IsServiceDocument(context)) {
    reply.error = u"no page of the service is loaded";
    return reply;
  }
  JSObjectRef global = JSContextGetGlobalObject(context);
  const ScriptString name(call.name);
  JSValueRef exception = nullptr;
  if (!JSObjectHasProperty(context, global, name.get())) {
    reply.error = u"the page has no " + call.name;
    return reply;
  }
  const JSValueRef value = JSObjectGetProperty(context, global, name.get(), &exception);
  if (exception == nullptr && call.operation == HostOperation::ReadVariable) {
    if (JSValueIsUndefined(context, value) || JSValueIsNull(context, value)) {
      reply.result = Variant(u"");
      reply.ok = true;
    } else if (auto read = FromScript(context, value, &exception)) {
      reply.result = Variant(read->TextForm());
      reply.ok = true;
    }
  } else if (exception == nullptr) {
    JSObjectRef function = JSValueIsObject(context, value) ? JSValueToObject(context, value, nullptr) : nullptr;
    if (function == nullptr || !JSObjectIsFunction(context, function)) {
      reply.error = call.name + u" is not a function";
      return reply;
    }
    JSObjectCallAsFunction(context, function, nullptr, 0, nullptr, &exception);
    reply.ok = exception == nullptr;
  }
  if (exception) reply.error = TextOf(context, exception, nullptr).value_or(u"the page's function failed");
  return reply;
}

// --- window.external -------------------------------------------------------------

// What a call may carry: the frame limit, less room for the message's own fields.
constexpr uint64_t kMaxArgumentBytes = FrameReader::kMaxPayload - 4096;

uint64_t WireSize(const Variant& value) {
  switch (value.kind()) {
    case Variant::Kind::Text:
      return 5 + 2 * uint64_t{value.AsText().size()};
    case Variant::Kind::Object:
      return 5 + 2 * uint64_t{value.AsObjectText().size()};
    default:
      return 9;
  }
}

JSValueRef CallMethod(Method method, JSContextRef context, size_t argumentCount, const JSValueRef arguments[],
                      JSValueRef* exception) {
  // Every check and every conversion before anything is sent: a wrong call is a
  // script exception and nothing else.
  if (argumentCount != kMethods[static_cast<size_t>(method)].paramCount) {
    *exception = ScriptError(context, FromUtf8(WrongArgumentCount(method, argumentCount)));
    return nullptr;
  }
  PageCall call;
  call.pageId = g_extension.page ? webkit_web_page_get_id(g_extension.page) : 0;
  call.method = static_cast<uint8_t>(method);
  uint64_t size = 0;
  for (size_t i = 0; i < argumentCount; ++i) {
    auto value = FromScript(context, arguments[i], exception);
    if (!value) return nullptr;  // converting it threw: the page gets that exception
    size += WireSize(*value);
    call.args.push_back(std::move(*value));
  }
  if (size > kMaxArgumentBytes) {
    *exception = ScriptError(context, u"window.external: the arguments are too large");
    return nullptr;
  }
  // The origin of the document that called, as it is now; the host refuses any other.
  call.origin = DocumentOrigin(context).value_or(u"null");
  try {
    Reply reply = Host().Call(std::move(call));
    if (reply.ok) return ToScript(context, reply.result);
    *exception = ScriptError(context, reply.error);
  } catch (const std::exception& error) {
    *exception = ScriptError(context, u"window.external: " + FromUtf8(error.what()));
  }
  // A lost channel goes as soon as no call of it is on the stack any more.
  if (g_extension.channel && g_extension.channel->broken() && !HostChannel::InUse()) g_extension.channel.reset();
  return nullptr;
}

template <size_t Index>
JSValueRef CallMethodAt(JSContextRef context, JSObjectRef, JSObjectRef, size_t argumentCount,
                        const JSValueRef arguments[], JSValueRef* exception) {
  return CallMethod(static_cast<Method>(Index), context, argumentCount, arguments, exception);
}

template <size_t... Index>
constexpr std::array<JSObjectCallAsFunctionCallback, sizeof...(Index)> MethodCallbacks(std::index_sequence<Index...>) {
  return {&CallMethodAt<Index>...};
}
constexpr auto kMethodCallbacks = MethodCallbacks(std::make_index_sequence<kMethods.size()>());

// A method name in any case reads the method under its own name (an own property).
JSValueRef GetExternalProperty(JSContextRef context, JSObjectRef object, JSStringRef name, JSValueRef* exception) {
  const std::u16string units = ScriptString(JSStringRetain(name)).Units();
  const auto method = FindMethod(std::u16string_view(units));
  if (!method) return nullptr;
  const std::u16string_view own = kMethods[static_cast<size_t>(*method)].name;
  if (units == own) return nullptr;
  return JSObjectGetProperty(context, object, ScriptString(own).get(), exception);
}

JSClassRef ExternalClass() {
  static JSClassRef externalClass = [] {
    JSClassDefinition definition = kJSClassDefinitionEmpty;
    definition.className = "External";
    definition.getProperty = GetExternalProperty;
    return JSClassCreate(&definition);
  }();
  return externalClass;
}

// window.external's getter: the document's object while the document's own origin is
// the service's (a document sandboxed after it was set up reports "null").
JSValueRef GetExternal(JSContextRef context, JSObjectRef, JSObjectRef, size_t, const JSValueRef[], JSValueRef*) {
  if (!IsServiceDocument(context)) return JSValueMakeUndefined(context);
  return JSObjectGetPropertyForKey(context, JSContextGetGlobalObject(context), g_extension.externalKey, nullptr);
}

// Run before any script of the document: keeps the origin getter as the engine made
// it and, in a document of the service, puts window.external behind a getter that asks it.
constexpr const char* kInstall = R"JS((function (trusted, originKey, externalKey, external, getExternal) {
  "use strict";
  var holder = globalThis, found;
  while (holder && !(found = Object.getOwnPropertyDescriptor(holder, "origin"))) holder = Object.getPrototypeOf(holder);
  if (!found || typeof found.get !== "function" || found.get.call(globalThis) !== trusted) return false;
  Object.defineProperty(globalThis, originKey, {value: found.get});
  Object.defineProperty(globalThis, externalKey, {value: external});
  Object.defineProperty(globalThis, "external", {get: getExternal, configurable: true});
  return true;
}))JS";

// Whether the document got window.external.
bool Install(JSGlobalContextRef context) {
  if (g_extension.originKey == nullptr) {
    g_extension.originKey = JSValueMakeSymbol(context, ScriptString("vexlo origin").get());
    g_extension.externalKey = JSValueMakeSymbol(context, ScriptString("vexlo external").get());
    JSValueProtect(context, g_extension.originKey);
    JSValueProtect(context, g_extension.externalKey);
  }
  JSObjectRef external = JSObjectMake(context, ExternalClass(), nullptr);
  for (size_t i = 0; i < kMethods.size(); ++i) {
    const ScriptString name(kMethods[i].name);
    JSObjectSetProperty(context, external, name.get(),
                        JSObjectMakeFunctionWithCallback(context, name.get(), kMethodCallbacks[i]),
                        kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete, nullptr);
  }
  JSObjectRef getExternal = JSObjectMakeFunctionWithCallback(context, ScriptString("external").get(), GetExternal);
  JSValueRef exception = nullptr;
  const JSValueRef install = JSEvaluateScript(context, ScriptString(kInstall).get(), nullptr, nullptr, 1, &exception);
  if (install == nullptr || !JSValueIsObject(context, install)) return false;
  const JSValueRef arguments[] = {ScriptText(context, g_extension.trustedOrigin), g_extension.originKey,
                                  g_extension.externalKey, external, getExternal};
  const JSValueRef installed = JSObjectCallAsFunction(context, JSValueToObject(context, install, nullptr), nullptr,
                                                      std::size(arguments), arguments, &exception);
  return installed && JSValueToBoolean(context, installed);
}

// Once per document of every frame, before its scripts run. The document's origin is
// asked here and again at every use: a sandbox from the response's policy makes it
// opaque only after this point.
void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS  // the C API context: see MainFrameContext
  JSGlobalContextRef context = webkit_frame_get_javascript_context_for_script_world(frame, world);
  G_GNUC_END_IGNORE_DEPRECATIONS
  // Windows the page opens share this process; only the main window's page is the service's.
  if (page != g_extension.page) return;
  if (!Install(context) || !webkit_frame_is_main_frame(frame)) return;
  const bool connected = g_extension.channel && !g_extension.channel->broken();
  try {
    Host();  // a new connection announces the page itself
  } catch (const std::exception& error) {
    g_debug("web process %d: no channel to the host for the new document: %s", getpid(), error.what());
    return;
  }
  if (connected) SendPageReadyIfTheServiceIsShown();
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
  g_extension.socketPath = socketPath;
  g_extension.token = token;
  g_extension.trustedOrigin = FromUtf8(origin);
  try {
    Host();
  } catch (const std::exception& error) {
    // The first page call tries again.
    g_debug("web process %d: no channel to the host at start: %s", getpid(), error.what());
  }
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowObjectCleared),
                   nullptr);
}
