// The browser control that fills the main window, and the page inside it.
#pragma once

#include <string>
#include <string_view>

namespace vexlo::platform {

class BrowserView {
 public:
  virtual ~BrowserView() = default;

  virtual void Navigate(const std::string& url) = 0;
  virtual void Reload() = 0;

  // The page's global variable converted to text (undefined and null give the
  // empty text). Throws when no page of the service is loaded or it has no such variable.
  virtual std::u16string ReadPageVariable(std::u16string_view name) = 0;

  // Calls the page's global function with no argument and ignores its result.
  // Throws when there is no page, no such function, or the function throws.
  virtual void CallPageFunction(std::u16string_view name) = 0;
};

}  // namespace vexlo::platform
