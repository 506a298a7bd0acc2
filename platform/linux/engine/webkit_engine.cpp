// The engine module's entry: the view, its new windows and downloads, and the
// service's cached data, behind the program's Engine interface.
#include <memory>
#include <type_traits>

#include "platform/linux/engine/engine.h"
#include "platform/linux/engine/webkit_browser.h"
#include "platform/linux/engine/webkit_new_windows.h"
#include "platform/linux/engine/webkit_web_cache.h"

namespace vexlo::linux_backend {
namespace {

class WebKitEngine : public Engine {
 public:
  explicit WebKitEngine(const EngineSettings& settings)
      : browser_(settings),
        newWindows_(browser_.View(), settings.trustedOrigin, *settings.shell),
        webCache_(browser_.View(), settings.serviceHost) {}

  GtkWidget* Widget() override { return browser_.Widget(); }
  uint64_t PageId() override { return browser_.PageId(); }
  void Connect(EngineEvents events) override { browser_.Connect(std::move(events)); }
  void Navigate(const std::string& url) override { browser_.Navigate(url); }
  void Reload() override { browser_.Reload(); }
  void ClearServiceData(bool cookiesToo) override { webCache_.ClearServiceData(cookiesToo); }

 private:
  WebKitBrowser browser_;
  WebKitNewWindows newWindows_;
  WebKitWebCache webCache_;
};

}  // namespace
}  // namespace vexlo::linux_backend

extern "C" __attribute__((visibility("default"))) vexlo::linux_backend::Engine* vexlo_create_engine(
    const vexlo::linux_backend::EngineSettings& settings) {
  return new vexlo::linux_backend::WebKitEngine(settings);
}

// The program calls it through this type.
static_assert(std::is_same_v<decltype(&vexlo_create_engine), vexlo::linux_backend::CreateEngineFunction>);
