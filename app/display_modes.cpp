// TFmMain's display modes and window geometry: the four modes, pinning, recording
// of moves and resizes into the current mode's rectangle, and saving it on close.
#include "app/main_window.h"
#include "app/setting_names.h"
#include "services/registry_store.h"
#include "services/text.h"

namespace vexlo {

void TFmMain::ApplyBounds(const platform::Rect& bounds) {
  services_.view.SetBounds(bounds);
  // What the window got, which the window manager may have changed (kept on the screen).
  const platform::Rect actual = services_.view.Bounds();
  WindowMoved(actual.left, actual.top);
  FormResize();
}

void TFmMain::WindowMoved(int left, int top) {
  if (!offset_) return;
  switch (offset_->DisplayMode) {
    case TDisplayMode::normal:
      offset_->NormalLeft = left;
      offset_->NormalTop = top;
      break;
    case TDisplayMode::small:
      offset_->SmallLeft = left;
      offset_->SmallTop = top;
      break;
    case TDisplayMode::min:
      offset_->MinLeft = left;
      offset_->MinTop = top;
      break;
    case TDisplayMode::max:
      break;
  }
}

void TFmMain::FormResize() {
  if (!offset_) return;
  const platform::Rect window = services_.view.Bounds();
  // The panel lies in the client area, inside the resize frame when there is one.
  const int frame = resizeFrame_ ? kResizeFrameWidth : 0;
  const int clientWidth = window.width - 2 * frame, clientHeight = window.height - 2 * frame;
  const int b = offset_->Border;
  if (b > 0) {
    services_.view.SetBrowserPanelBounds({b, b, clientWidth - 2 * b, clientHeight - 2 * b});
  } else if (b == 0) {
    services_.view.SetBrowserPanelBounds({0, 0, clientWidth, clientHeight});
  }
  if (offset_->Radius > 0) services_.view.SetCornerShape(offset_->Radius);
  if (offset_->DisplayMode == TDisplayMode::small) {
    offset_->SmallWidth = window.width;
    offset_->SmallHeight = window.height;
  } else if (offset_->DisplayMode == TDisplayMode::normal) {
    offset_->NormalWidth = window.width;
    offset_->NormalHeight = window.height;
  }
}

void TFmMain::SwitchTo(TDisplayMode mode) {
  if (!offset_ || offset_->DisplayMode == mode) return;
  TOffset& o = *offset_;
  // Only normal and small decide where a return from min goes.
  if (mode == TDisplayMode::normal) o.WasSmall = false;
  if (mode == TDisplayMode::small) o.WasSmall = true;
  o.DisplayMode = mode;
  if (mode == TDisplayMode::max) {
    services_.view.Maximize();
    InstallMouseHook();
    return;
  }
  // The rectangle is read only once the window has left the maximized state.
  if (services_.view.IsMaximized()) services_.view.Unmaximize();
  switch (mode) {
    case TDisplayMode::normal:
      ApplyBounds({o.NormalLeft, o.NormalTop, o.NormalWidth, o.NormalHeight});
      break;
    case TDisplayMode::small:
      ApplyBounds({o.SmallLeft, o.SmallTop, o.SmallWidth, o.SmallHeight});
      break;
    default:
      ApplyBounds({o.MinLeft, o.MinTop, o.MinWidth, o.MinHeight});
      break;
  }
  if (mode == TDisplayMode::min) {
    RemoveMouseHook();
  } else {
    InstallMouseHook();
  }
}

void TFmMain::SetResizeFrame(bool resizable) {
  if (resizeFrame_ == resizable) return;
  services_.view.SetResizeFrame(resizable);
  resizeFrame_ = resizable;
  FormResize();  // the client area changed
}

void TFmMain::Pin(bool pinned) {
  if (!offset_ || offset_->Unpinned != pinned) return;
  services_.view.SetKeepAbove(pinned);
  // Pinning and unpinning also bring a window hidden in the tray back into sight.
  services_.view.ShowWindow();
  offset_->Unpinned = !pinned;
}

void TFmMain::InstallMouseHook() {
  if (mouseHookInstalled_) return;
  services_.view.SetMouseHook(true);
  mouseHookInstalled_ = true;
}

void TFmMain::RemoveMouseHook() {
  if (!mouseHookInstalled_) return;
  services_.view.SetMouseHook(false);
  mouseHookInstalled_ = false;
}

void TFmMain::SaveOffset() {
  if (!offset_) return;
  const TOffset& o = *offset_;
  std::u16string text;
  for (int32_t item : {o.NormalLeft, o.NormalTop, o.MinLeft, o.MinTop, o.SmallLeft, o.SmallTop, o.NormalWidth,
                       o.NormalHeight, o.SmallWidth, o.SmallHeight}) {
    if (!text.empty()) text += u',';
    text += DecimalText(item);
  }
  SaveRegValue(services_.store, setting_names::kOffset, text);
  UnregisterHotKeys();
  RemoveMouseHook();
  offset_.reset();
}

}  // namespace vexlo
