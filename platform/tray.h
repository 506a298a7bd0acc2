// The icon in the panel's notification area, with its tip and menu.
#pragma once

#include <functional>

namespace vexlo::platform {

class Tray {
 public:
  struct Events {
    std::function<void()> leftClick;
    std::function<void()> openItem;   // "打开主面板"
    std::function<void()> closeItem;  // "退出"
  };
  virtual ~Tray() = default;
  // Adds the icon with the tip "Vexlo" and the two-item menu.
  virtual void AddIcon(Events events) = 0;
  virtual void RemoveIcon() = 0;
  // Whether the desktop has a tray that shows the icon once it is added.
  virtual bool CanShowIcon() = 0;
};

}  // namespace vexlo::platform
