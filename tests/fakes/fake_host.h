// Every service TFmMain needs, as fakes; a test fixture derives from it and adds the page.
#pragma once

#include "app/main_window.h"
#include "tests/fakes/fake_autostart.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_local_services.h"
#include "tests/fakes/fake_main_window_view.h"
#include "tests/fakes/memory_value_store.h"

namespace vexlo::testing {

struct FakeHost {
  FakeMainWindowView view;
  MemoryValueStore store;
  FakeLocalServices local;
  FakeDesktop desktop;
  FakeHotKeys hotKeys;
  FakeAutostart autostart;
  FakeWebCache webCache;
  FakeTray tray;

  // By default a task posted to the main loop runs at once.
  TFmMain::Services ServicesFor(platform::BrowserView& browser,
                                std::function<void(CallGate::Task)> post = [](CallGate::Task task) { task(); }) {
    return {view, browser, store, local.Ref(), desktop, hotKeys, autostart, webCache, tray, std::move(post)};
  }
};

}  // namespace vexlo::testing
