// A desktop that records what the host does to other applications, in order.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/hotkeys.h"
#include "services/text.h"

namespace vexlo::testing {

// Records what the host does to other applications in `log`, in call order, as strings such as
// "activate 5", "clip text", "Ctrl+", "wait 50", "focus 100" or "pause 20", so a test can compare
// the whole sequence; a window id of 0 means no window was found.
struct FakeDesktop : platform::Desktop {
  // Keys are whole titles; FindWindowByTitle returns the window of the first title, in map key
  // order, that contains the asked text.
  std::map<std::u16string, platform::WindowId> titles;   // by exact title; found by substring
  std::map<std::u16string, platform::WindowId> classes;  // by upper-cased class
  // The list WindowClass returns for each window; an unlisted window gets an empty list.
  std::map<platform::WindowId, std::vector<std::u16string>> windowClasses;
  std::set<int> missingKeys;  // keys the keyboard does not have
  bool focusComes = true;     // the own window gets the focus when asked
  platform::WindowId foreground = 0;
  platform::WindowId own = 100;
  std::vector<std::string> log;

  // An empty text gives 0 at once, though an empty substring would be found in every title;
  // otherwise text u"Note" with titles {u"Notepad": 3} gives 3.
  platform::WindowId FindWindowByTitle(std::u16string_view text) override {
    if (text.empty()) return 0;
    for (const auto& [title, window] : titles) {
      if (title.find(text) != std::u16string::npos) return window;
    }
    return 0;
  }
  platform::WindowId FindWindowByClass(std::u16string_view name) override {
    // The asked name is upper-cased before the lookup, so keys of `classes` only match when stored
    // upper-cased; an unknown class gives 0.
    const auto found = classes.find(UpperCaseForComparison(name));
    return found == classes.end() ? 0 : found->second;
  }
  std::vector<std::u16string> WindowClass(platform::WindowId window) override {
    const auto found = windowClasses.find(window);
    return found == windowClasses.end() ? std::vector<std::u16string>{} : found->second;
  }
  platform::WindowId ForegroundWindow() override { return foreground; }
  platform::WindowId OwnWindow() override { return own; }
  // Activating also makes the window the foreground one, so a later ForegroundWindow returns it.
  void ShowMaximizedAndActivate(platform::WindowId window) override {
    log.push_back("activate " + std::to_string(window));
    foreground = window;
  }
  void SetClipboard(std::u16string_view text) override { log.push_back("clip " + ToUtf8(text)); }
  void ReleaseHeldModifiers() override {}
  void SendKey(platform::VirtualKey key, bool down) override {
    // Names for the log; names.at throws std::out_of_range for a key not in this table, so a test
    // sending any other key fails there.
    static const std::map<int, std::string> names = {
        {0x09, "Tab"},  {0x10, "Shift"}, {0x11, "Ctrl"}, {0x12, "Alt"}, {0x1B, "Esc"}, {0x20, "Space"},
        {0x24, "Home"}, {0x25, "Left"},  {0x28, "Down"}, {0x43, "C"},   {0x49, "I"},   {0x52, "R"},
        {0x56, "V"},    {0x6B, "Add"}};
    // For example Ctrl pressed, C pressed, C released logs "Ctrl+", "C+", "C-".
    log.push_back(names.at(key) + (down ? "+" : "-"));
  }
  // Every key counts as present unless the test lists it in missingKeys.
  bool HasKey(platform::VirtualKey key) override { return !missingKeys.contains(key); }
  void ExpectPaste() override {}
  // Waits are logged with their settle time when there is one; the windows waited on are kept.
  std::set<platform::WindowId> waitedOn;
  // A settle time of 0 logs plain "wait", 50 logs "wait 50"; WaitForKeys below follows the same
  // rule with "keys".
  void WaitForPaste(platform::WindowId target, int settleMs) override {
    waitedOn.insert(target);
    log.push_back(settleMs ? "wait " + std::to_string(settleMs) : "wait");
  }
  void WaitForKeys(platform::WindowId target, int settleMs) override {
    waitedOn.insert(target);
    log.push_back(settleMs ? "keys " + std::to_string(settleMs) : "keys");
  }
  // Logs the window waited on and answers focusComes, so a test can make the focus never arrive.
  bool WaitForFocus(platform::WindowId window) override {
    log.push_back("focus " + std::to_string(window));
    return focusComes;
  }
  void Pause(int milliseconds) override { log.push_back("pause " + std::to_string(milliseconds)); }
};

// `registered` maps an id to its (modifiers, key); a combination listed in `taken` is refused
// without touching it, and registering an id again replaces its combination.
struct FakeHotKeys : platform::HotKeys {
  std::map<int32_t, std::pair<int32_t, int32_t>> registered;
  std::set<std::pair<int32_t, int32_t>> taken;  // held by another program
  bool Register(int32_t id, int32_t modifiers, int32_t key) override {
    if (taken.contains({modifiers, key})) return false;
    registered[id] = {modifiers, key};
    return true;
  }
  bool stuck = false;  // releasing fails
  // When stuck nothing is erased and false is returned; an id never registered still returns true.
  bool Unregister(int32_t id) override {
    if (stuck) return false;
    registered.erase(id);
    return true;
  }
};

}  // namespace vexlo::testing
