// An autostart entry and a browser cache in memory, for tests of the core.
#pragma once

#include <stdexcept>
#include <vector>

#include "platform/autostart.h"
#include "platform/tray.h"
#include "platform/web_cache.h"

namespace vexlo::testing {

struct FakeAutostart : platform::Autostart {
  std::optional<std::u16string> entry;
  bool unreadable = false;   // the entry exists but is no entry
  bool readOnly = false;     // writing and removing fail
  int writes = 0;

  std::optional<std::u16string> Program() override {
    if (unreadable) throw platform::AutostartFormatError("not an autostart entry");
    return entry;
  }
  void Write(std::u16string_view program) override {
    if (readOnly) throw std::runtime_error("read-only");
    entry = std::u16string(program);
    ++writes;
  }
  bool Remove() override {
    if (readOnly && entry) return false;
    entry.reset();
    return true;
  }
};

struct FakeTray : platform::Tray {
  int adds = 0, removes = 0;
  Events events;
  void AddIcon(Events e) override {
    ++adds;
    events = std::move(e);
  }
  void RemoveIcon() override { ++removes; }
  bool canShow = true;  // whether the desktop has a tray
  bool CanShowIcon() override { return canShow; }
};

struct FakeWebCache : platform::WebCache {
  std::vector<bool> clears;  // cookiesToo of each call
  void ClearServiceData(bool cookiesToo) override { clears.push_back(cookiesToo); }
};

}  // namespace vexlo::testing
