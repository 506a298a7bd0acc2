// Script values through JavaScriptCore's C API, texts as their exact UTF-16 units
// (NUL and lone surrogates included), and the Variant each stands for.
//
// Implements: undefined, null, booleans, numbers, strings, and any other value as
// its text form, both ways.
// Cannot: carry objects or arrays by reference: a value crosses as what it converts to.
#pragma once

#include <JavaScriptCore/JavaScript.h>

#include <optional>
#include <string>
#include <string_view>

#include "services/variant.h"

namespace vexlo::webext {

// Owns a JSStringRef.
class ScriptString {
 public:
  explicit ScriptString(JSStringRef string) : string_(string) {}
  explicit ScriptString(std::u16string_view text);
  explicit ScriptString(const char* utf8) : string_(JSStringCreateWithUTF8CString(utf8)) {}
  ~ScriptString() {
    if (string_) JSStringRelease(string_);
  }
  ScriptString(const ScriptString&) = delete;
  ScriptString& operator=(const ScriptString&) = delete;

  JSStringRef get() const { return string_; }
  std::u16string Units() const;

 private:
  JSStringRef string_;
};

JSValueRef ScriptText(JSContextRef context, std::u16string_view text);
JSValueRef ScriptError(JSContextRef context, std::u16string_view message);

// The text form of a value, exactly; nothing when converting it threw (the exception
// is left in *exception).
std::optional<std::u16string> TextOf(JSContextRef context, JSValueRef value, JSValueRef* exception);

// The page's value as the bridge carries it: undefined empty, null null, numbers,
// booleans, strings as text, anything else as an object with its text form. Nothing
// when converting it threw (the exception is left in *exception).
std::optional<Variant> FromScript(JSContextRef context, JSValueRef value, JSValueRef* exception);

JSValueRef ToScript(JSContextRef context, const Variant& value);

}  // namespace vexlo::webext
