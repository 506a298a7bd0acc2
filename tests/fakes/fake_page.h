// A loaded page of the service: its settings string, and the functions the host called.
#pragma once

#include <string>
#include <vector>

#include "platform/browser_view.h"

namespace vexlo::testing {

struct FakePage : platform::BrowserView {
  std::u16string qx = u"800;600;60;200;-80;150;clWhite;0;0;320;560";
  std::vector<std::u16string> called;

  void Navigate(const std::string&) override {}
  void Reload() override {}
  std::u16string ReadPageVariable(std::u16string_view) override { return qx; }
  void CallPageFunction(std::u16string_view name) override { called.emplace_back(name); }
};

}  // namespace vexlo::testing
