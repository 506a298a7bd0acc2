// The browser control as the program sees it: the web engine's module, opened once
// the start-up panel is on the screen, and the page's calls over the bridge.
//
// Implements: navigation and reload (a navigation asked for before the engine is
// loaded starts as soon as it is), calls into the page over the bridge, page calls
// served only from the view's page, the service's cached data.
// Cannot: reach the page or its stored data before the engine is loaded: those calls
// fail until then.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/browser_view.h"
#include "platform/linux/bridge_server.h"
#include "platform/linux/engine/engine.h"
#include "platform/web_cache.h"

namespace vexlo::linux_backend {

class EngineBrowser : public platform::BrowserView, public platform::WebCache {
 public:
  explicit EngineBrowser(BridgeServer& bridge) : bridge_(bridge) {}
  ~EngineBrowser() override;
  EngineBrowser(const EngineBrowser&) = delete;
  EngineBrowser& operator=(const EngineBrowser&) = delete;

  // What the view tells; until Load, nothing happens to tell.
  void Connect(EngineEvents events) { events_ = std::move(events); }
  // Opens the module and builds the view; from then on the bridge serves the view's
  // page alone, and the page asked for meanwhile opens. The bridge's fields of settings
  // are filled here. Throws std::runtime_error.
  void Load(const std::filesystem::path& module, EngineSettings settings);
  // The view; null before Load.
  GtkWidget* Widget() const { return engine_ ? engine_->Widget() : nullptr; }

  void Navigate(const std::string& url) override;
  void Reload() override;
  std::u16string ReadPageVariable(std::u16string_view name) override;
  void CallPageFunction(std::u16string_view name) override;
  void ClearServiceData(bool cookiesToo) override;

 private:
  BridgeServer& bridge_;
  EngineEvents events_;
  std::unique_ptr<Engine> engine_;
  std::string pending_;  // the page asked for before the engine was there
};

}  // namespace vexlo::linux_backend
