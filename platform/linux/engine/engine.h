// The web engine as a module of its own. Loading WebKit and the libraries it brings
// takes longer than GTK's whole start, so the program opens the module only once its
// start-up panel is on the screen. The program and the module share this header only:
// the program reaches the engine through virtual calls and one factory function, and
// the module calls nothing of the program's.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/shell.h"

namespace vexlo::linux_backend {

struct EngineSettings {
  std::string extensionFolder;  // the web-process extension's shared library
  std::string dataFolder;       // the engine's stored data: cookies, local storage
  std::string cacheFolder;      // its disk cache
  // The bridge, as the web-process extension receives it.
  std::string bridgeSocket;
  std::string bridgeToken;
  std::string bridgeFolder;  // opened to the web process's sandbox
  std::string trustedOrigin;  // scheme://host[:port] of the service
  std::string serviceHost;    // its host, without an IPv6 address's brackets
  platform::Shell* shell = nullptr;  // opens what the page sends outside
  bool inspector = false;            // the web inspector on
};

// What the view tells its owner; until Connect, nothing is told.
struct EngineEvents {
  std::function<void()> progressChange = [] {};
  std::function<void()> documentComplete = [] {};
  std::function<void()> webProcessGone = [] {};  // a crash or its memory limit, not a termination we asked for
};

class Engine {
 public:
  virtual ~Engine() = default;
  // The view, for the window's browser panel.
  virtual GtkWidget* Widget() = 0;
  // The identifier of the view's current page; 0 once its window has destroyed the view.
  virtual uint64_t PageId() = 0;
  virtual void Connect(EngineEvents events) = 0;
  virtual void Navigate(const std::string& url) = 0;
  virtual void Reload() = 0;
  // Removes the service's cached data, and its cookies when cookiesToo; returns when done.
  virtual void ClearServiceData(bool cookiesToo) = 0;
};

// The module's one exported function: builds the engine's view and what goes with it.
// Throws std::exception.
using CreateEngineFunction = Engine* (*)(const EngineSettings& settings);
inline constexpr const char* kCreateEngineSymbol = "vexlo_create_engine";

}  // namespace vexlo::linux_backend
