/*
 * Routes each call the page makes on window.external to its handler. FindMethod turns a method
 * name into its ordinal in kMethods. Invoke checks the argument count against that table, converts
 * Text parameters in place, then dispatches by ordinal. QxForm, QxSet and QxInsert hand their
 * arguments to the event callbacks set on the object, and QxReg reads or writes a named value in
 * the value store.
 */
#include "bridge/qx_external.h"

#include "services/registry_store.h"
#include "services/text.h"

namespace vexlo::bridge {

// A linear scan of the table. The index found is the enum value because the table lists methods in
// enum order, so "qxreg" and "QXREG" both give Method::QxReg.
std::optional<Method> FindMethod(std::u16string_view name) {
  for (size_t i = 0; i < kMethods.size(); ++i) {
    if (EqualsIgnoringAsciiCase(name, kMethods[i].name)) return static_cast<Method>(i);
  }
  return std::nullopt;
}

// Each byte widens to one UTF-16 unit, so only ASCII input can match a name.
std::optional<Method> FindMethod(std::string_view asciiName) {
  return FindMethod(std::u16string(asciiName.begin(), asciiName.end()));
}

// For example, QxForm with no arguments gives "QxForm takes 1 argument, not 0"; every count other
// than one takes the plural.
std::string WrongArgumentCount(Method method, size_t count) {
  const MethodInfo& info = kMethods[static_cast<size_t>(method)];
  return ToUtf8(info.name) + " takes " + std::to_string(info.paramCount) + " argument" +
         (info.paramCount == 1 ? "" : "s") + ", not " + std::to_string(count);
}

// args is taken by value so Text parameters can be replaced in place. text(i) reads that converted
// copy, which is why the conversion loop must run before the switch.
Variant TQXExternal::Invoke(Method method, std::vector<Variant> args) {
  const MethodInfo& info = kMethods[static_cast<size_t>(method)];
  if (args.size() != info.paramCount) throw ScriptCallError(WrongArgumentCount(method, args.size()));
  for (size_t i = 0; i < args.size(); ++i) {
    if (info.params[i] == ParamType::Text) args[i] = Variant(args[i].TextForm());
  }
  auto text = [&](size_t i) -> const std::u16string& { return args[i].AsText(); };
  switch (method) {
    case Method::QxForm:
      return QxForm(text(0));
    case Method::QxSet:
      return QxSet(text(0), args[1]);
    case Method::QxInsert:
      return QxInsert(text(0));
    case Method::QxReg:
      return QxReg(text(0), args[1]);
    case Method::QxWriteFile:
      return QxWriteFile(text(0), text(1));
    case Method::QxReadFile:
      return QxReadFile(text(0));
    case Method::QxDialog:
      return QxDialog(text(0), text(1), text(2), text(3), args[4]);
    case Method::QxDownload:
      return QxDownload(text(0), text(1), args[2]);
    case Method::QxFileExists:
      return QxFileExists(text(0), args[1]);
    case Method::QxExportExcel:
      return QxExportExcel(text(0), text(1), args[2], args[3], text(4), args[5]);
    case Method::QxShellExe:
      return QxShellExe(text(0), text(1), text(2), args[3], args[4]);
  }
  return Variant();
}

// Without a handler attached, each of the three event methods answers an empty Variant.
Variant TQXExternal::QxForm(const std::u16string& func) { return OnQXFormExternal ? OnQXFormExternal(func) : Variant(); }

Variant TQXExternal::QxSet(const std::u16string& func, const Variant& param) {
  return OnQXSetExternal ? OnQXSetExternal(func, param) : Variant();
}

Variant TQXExternal::QxInsert(const std::u16string& text) {
  return OnQXInsertExternal ? OnQXInsertExternal(text) : Variant();
}

Variant TQXExternal::QxReg(const std::u16string& name, const Variant& value) {
  // The value parameter is Any, so it keeps the page's kind. Undefined or an empty text reads the
  // stored value, a non-empty text is stored, and any other kind, such as a number, throws.
  if (value.IsEmpty() || (value.kind() == Variant::Kind::Text && value.AsText().empty())) {
    return Variant(LoadRegValue(store_, name));
  }
  if (value.kind() != Variant::Kind::Text) {
    throw ScriptCallError("QxReg stores text only; pass undefined or \"\" to read");
  }
  return Variant(SaveRegValue(store_, name, value.AsText()));
}

}  // namespace vexlo::bridge
