// The browser control with a page the test shapes: its settings string qx (nothing:
// no page of the service, or one without qx), the address asked for, the reloads, and
// the page functions the host called.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser_view.h"

namespace vexlo::testing {

// The settings string of a typical page of the service.
inline constexpr std::u16string_view kServicePageQx = u"800;600;60;200;-80;150;clWhite;0;0;320;560";

struct FakeBrowser : platform::BrowserView {
  FakeBrowser() = default;
  explicit FakeBrowser(std::u16string_view pageQx) : qx(std::u16string(pageQx)) {}

  std::optional<std::u16string> qx;
  std::string url;
  int reloads = 0;
  std::vector<std::u16string> called;
  std::function<void()> onQxClose;

  void Navigate(const std::string& to) override { url = to; }
  void Reload() override { ++reloads; }
  std::u16string ReadPageVariable(std::u16string_view name) override {
    if (name != u"qx" || !qx) throw std::runtime_error("the page has no qx");
    return *qx;
  }
  void CallPageFunction(std::u16string_view name) override {
    called.emplace_back(name);
    if (name == u"QxClose" && onQxClose) onQxClose();
    if (name == u"QxClose" && !qx) throw std::runtime_error("no page");
  }
};

}  // namespace vexlo::testing
