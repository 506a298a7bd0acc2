/*
 * Converts between JavaScriptCore values and Variant. Texts go as UTF-16 units straight through
 * the C API, never through UTF-8, so NUL and lone surrogates survive. ScriptString owns each
 * JSStringRef it is given or creates and releases it when it goes. TextOf and FromScript report a
 * throwing conversion as nothing, leaving the exception for the caller.
 */
#include "platform/linux/webext/script_values.h"

namespace vexlo::webext {

// The cast assumes JSChar and char16_t are the same 16-bit unit; the length passed is in units,
// not bytes.
ScriptString::ScriptString(std::u16string_view text)
    : string_(JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(text.data()), text.size())) {}

// The units are copied out, so the result stays valid after string_ is released.
std::u16string ScriptString::Units() const {
  return std::u16string(reinterpret_cast<const char16_t*>(JSStringGetCharactersPtr(string_)),
                        JSStringGetLength(string_));
}

JSValueRef ScriptText(JSContextRef context, std::u16string_view text) {
  return JSValueMakeString(context, ScriptString(text).get());
}

JSValueRef ScriptError(JSContextRef context, std::u16string_view message) {
  const JSValueRef argument = ScriptText(context, message);
  return JSObjectMakeError(context, 1, &argument, nullptr);
}

std::optional<std::u16string> TextOf(JSContextRef context, JSValueRef value, JSValueRef* exception) {
  // The copy belongs to the caller; ScriptString takes it over. It is null when the value's
  // toString threw.
  JSStringRef string = JSValueToStringCopy(context, value, exception);
  if (string == nullptr) return std::nullopt;
  return ScriptString(string).Units();
}

std::optional<Variant> FromScript(JSContextRef context, JSValueRef value, JSValueRef* exception) {
  switch (JSValueGetType(context, value)) {
    case kJSTypeUndefined:
      return Variant();
    case kJSTypeNull:
      return Variant::Null();
    case kJSTypeBoolean:
      return Variant(JSValueToBoolean(context, value));
    case kJSTypeNumber:
      // No exception slot is needed: converting a value that is already a number does not run
      // script.
      return Variant::FromNumber(JSValueToNumber(context, value, nullptr));
    case kJSTypeString: {
      auto text = TextOf(context, value, exception);
      if (!text) return std::nullopt;
      return Variant(std::move(*text));
    }
    // Objects and the other remaining types go as their toString text, which can run page script
    // and throw.
    default: {
      auto text = TextOf(context, value, exception);
      if (!text) return std::nullopt;
      return Variant::Object(std::move(*text));
    }
  }
}

JSValueRef ToScript(JSContextRef context, const Variant& value) {
  switch (value.kind()) {
    case Variant::Kind::Empty:
    // Both empty kinds reach the page as undefined.
    case Variant::Kind::ParamNotFound:
      return JSValueMakeUndefined(context);
    case Variant::Kind::Null:
      return JSValueMakeNull(context);
    case Variant::Kind::Boolean:
      return JSValueMakeBoolean(context, value.AsBool());
    case Variant::Kind::Int32:
    case Variant::Kind::Double:
    // All three numeric kinds reach the page as one JavaScript number, a double.
    case Variant::Kind::Currency:
      return JSValueMakeNumber(context, value.AsNumber());
    case Variant::Kind::Text:
      return ScriptText(context, value.AsText());
    case Variant::Kind::Object:
      return ScriptText(context, value.AsObjectText());
  }
  // Reached only for a kind the switch does not list.
  return JSValueMakeUndefined(context);
}

// The document's own origin as it reports it (self.origin, "null" when opaque), read
// with the getter kept from before the page's scripts ran; nothing when the document

}  // namespace vexlo::webext
