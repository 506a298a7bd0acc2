/*
 * Loads the web engine from a shared module and forwards navigation, reloads and cache clearing to
 * it, while page variables and page functions go straight to the bridge server. A navigation asked
 * for before Load is kept in pending_, and Load opens it once the engine exists. Load also gives
 * the engine the bridge's socket, token and folder, then makes the bridge serve only the engine's
 * page id.
 */
#include "platform/linux/engine_browser.h"

#include <gmodule.h>

#include <stdexcept>
#include <utility>

namespace vexlo::linux_backend {

EngineBrowser::~EngineBrowser() {
  // This runs before the members are destroyed, so the bridge drops the callback holding a raw
  // pointer to the engine before engine_ frees that engine.
  bridge_.ServeOnlyPage(nullptr);
}

void EngineBrowser::Load(const std::filesystem::path& module, EngineSettings settings) {
  const gint64 start = g_get_monotonic_time();
  // Through GModule, whose lock the engine's own libraries take while they load.
  GModule* opened = g_module_open(module.c_str(), G_MODULE_BIND_LOCAL);
  if (opened == nullptr) throw std::runtime_error(std::string("cannot load the web engine: ") + g_module_error());
  // WebKit's libraries cannot be unloaded safely.
  g_module_make_resident(opened);
  gpointer create = nullptr;
  if (!g_module_symbol(opened, kCreateEngineSymbol, &create) || create == nullptr) {
    throw std::runtime_error(std::string("the web engine module has no ") + kCreateEngineSymbol);
  }
  settings.bridgeSocket = bridge_.SocketPath();
  settings.bridgeToken = bridge_.Token();
  settings.bridgeFolder = bridge_.Folder();
  // engine_ owns whatever the create function returns; if the call throws, engine_ stays null and
  // later calls behave as before Load.
  engine_.reset(reinterpret_cast<CreateEngineFunction>(create)(settings));
  g_log("vexlo-timing", G_LOG_LEVEL_DEBUG, "web engine loaded and its view built in %" G_GINT64_FORMAT " us",
        g_get_monotonic_time() - start);
  engine_->Connect(events_);
  Engine* engine = engine_.get();
  bridge_.ServeOnlyPage([engine] { return engine->PageId(); });
  // std::exchange leaves pending_ empty, so the stored page is opened only once.
  if (!pending_.empty()) engine_->Navigate(std::exchange(pending_, {}));
}

void EngineBrowser::Navigate(const std::string& url) {
  if (engine_) {
    engine_->Navigate(url);
  } else {
    pending_ = url;
  }
}

void EngineBrowser::Reload() {
  // Before the engine, the page asked for is still to be opened: that is the reload.
  if (engine_) engine_->Reload();
}

std::u16string EngineBrowser::ReadPageVariable(std::u16string_view name) {
  try {
    auto value = bridge_.ReadVariable(name);
    g_debug("read the page's variable");
    return value;
  } catch (const std::exception& error) {
    g_debug("reading the page's variable failed: %s", error.what());
    // The exception is rethrown unchanged; the log line is the only thing added.
    throw;
  }
}

void EngineBrowser::CallPageFunction(std::u16string_view name) { bridge_.CallFunction(name); }

void EngineBrowser::ClearServiceData(bool cookiesToo) {
  // Unlike Navigate, nothing is kept for later here.
  if (!engine_) throw std::runtime_error("the web engine is not loaded yet");
  engine_->ClearServiceData(cookiesToo);
}

}  // namespace vexlo::linux_backend
