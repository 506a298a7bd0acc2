// Lets test failures show a Variant as its kind and text form.
#pragma once

#include <ostream>

#include "services/text.h"
#include "services/variant.h"

namespace vexlo {

inline void PrintTo(const Variant& value, std::ostream* out) {
  static const char* kinds[] = {"empty", "null", "boolean", "int32", "double", "text", "currency", "not-found", "object"};
  *out << kinds[static_cast<int>(value.kind())] << " \"" << ToUtf8(value.TextForm()) << "\"";
}

}  // namespace vexlo
