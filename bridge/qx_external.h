// TQXExternal: what the page reaches as window.external. QxForm, QxSet and QxInsert
// are raised as events for the main window; the other methods do their work here,
// over the services.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/method_table.h"
#include "platform/value_store.h"
#include "services/variant.h"

namespace vexlo::bridge {

// A call the page made wrongly (argument count, argument kind): a script exception.
class ScriptCallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TQXExternal {
 public:
  using TQXFormEvent = std::function<Variant(const std::u16string& func)>;
  using TQXSetEvent = std::function<Variant(const std::u16string& func, Variant param)>;
  using TQXInsertEvent = std::function<Variant(const std::u16string& text)>;

  explicit TQXExternal(platform::ValueStore& store) : store_(store) {}

  TQXFormEvent OnQXFormExternal;
  TQXSetEvent OnQXSetExternal;
  TQXInsertEvent OnQXInsertExternal;

  // One page call: the argument count is checked before anything runs, text
  // parameters get the text form of what the page passed. Whatever the method
  // throws reaches the page as a script exception with the error's message.
  Variant Invoke(Method method, std::vector<Variant> args);

  Variant QxForm(const std::u16string& func);
  Variant QxSet(const std::u16string& func, const Variant& param);
  Variant QxInsert(const std::u16string& text);
  Variant QxReg(const std::u16string& name, const Variant& value);

 private:
  platform::ValueStore& store_;
};

}  // namespace vexlo::bridge
