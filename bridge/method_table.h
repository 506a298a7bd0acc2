// The eleven methods of window.external, in their fixed order, with their parameters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexlo::bridge {

enum class ParamType : uint8_t {
  Text,  // receives the text form of whatever the page passes
  Any,   // receives the page's value as it is
};

struct MethodInfo {
  std::u16string_view name;
  std::array<ParamType, 6> params;
  uint8_t paramCount;
};

enum class Method : uint8_t {
  QxForm,
  QxSet,
  QxInsert,
  QxReg,
  QxWriteFile,
  QxReadFile,
  QxDialog,
  QxDownload,
  QxFileExists,
  QxExportExcel,
  QxShellExe,
};

using P = ParamType;
inline constexpr std::array<MethodInfo, 11> kMethods = {{
    {u"QxForm", {P::Text}, 1},
    {u"QxSet", {P::Text, P::Any}, 2},
    {u"QxInsert", {P::Text}, 1},
    {u"QxReg", {P::Text, P::Any}, 2},
    {u"QxWriteFile", {P::Text, P::Text}, 2},
    {u"QxReadFile", {P::Text}, 1},
    {u"QxDialog", {P::Text, P::Text, P::Text, P::Text, P::Any}, 5},
    {u"QxDownload", {P::Text, P::Text, P::Any}, 3},
    {u"QxFileExists", {P::Text, P::Any}, 2},
    {u"QxExportExcel", {P::Text, P::Text, P::Any, P::Any, P::Text, P::Any}, 6},
    {u"QxShellExe", {P::Text, P::Text, P::Text, P::Any, P::Any}, 5},
}};

// Each method sits at its ordinal in the table (the wire carries the ordinal).
constexpr bool MethodAt(Method method, std::u16string_view name) {
  return static_cast<size_t>(method) < kMethods.size() && kMethods[static_cast<size_t>(method)].name == name;
}
static_assert(kMethods.size() == static_cast<size_t>(Method::QxShellExe) + 1);
static_assert(MethodAt(Method::QxForm, u"QxForm") && MethodAt(Method::QxSet, u"QxSet") &&
              MethodAt(Method::QxInsert, u"QxInsert") && MethodAt(Method::QxReg, u"QxReg") &&
              MethodAt(Method::QxWriteFile, u"QxWriteFile") && MethodAt(Method::QxReadFile, u"QxReadFile") &&
              MethodAt(Method::QxDialog, u"QxDialog") && MethodAt(Method::QxDownload, u"QxDownload") &&
              MethodAt(Method::QxFileExists, u"QxFileExists") && MethodAt(Method::QxExportExcel, u"QxExportExcel") &&
              MethodAt(Method::QxShellExe, u"QxShellExe"));

// The method of that name, matched without regard to ASCII case.
std::optional<Method> FindMethod(std::u16string_view name);
std::optional<Method> FindMethod(std::string_view asciiName);

// The message of a call with the wrong number of arguments ("QxReg takes 2 arguments, not 1").
std::string WrongArgumentCount(Method method, size_t count);

}  // namespace vexlo::bridge
