#include "app/main_window.h"

#include <array>

#include "app/page_settings.h"
#include "app/page_vocabulary.h"
#include "app/setting_names.h"
#include "services/cpu_id.h"
#include "services/numbers.h"
#include "services/paths.h"
#include "services/registry_store.h"
#include "services/split_text.h"
#include "services/text.h"

namespace vexlo {

std::string PageInterfaceVersionText() {
  const int64_t hundredths = kPageInterfaceVersion / 100;
  const std::string cents = std::to_string(hundredths % 100);
  return std::to_string(hundredths / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}
namespace {

constexpr char16_t kProgressSquare = u'\u25AA';
constexpr size_t kProgressWrap = 60;

constexpr std::u16string_view kFailureText = u"您的网络不给力，点“重试”重新加载，点击“取消”退出程序";
constexpr std::u16string_view kFailureCaption = u"网络故障";

}  // namespace

TFmMain::TFmMain(Services services, std::string startPage)
    : services_(services), startPage_(std::move(startPage)), gate_(services.post), external_(services.store, services.local) {}

void TFmMain::FormCreate() {
  const auto screen = services_.view.Screen();
  services_.view.MoveTo(RoundHalfEven((screen.width - platform::kStartClientWidth) / 2.0),
                        RoundHalfEven((screen.height - platform::kStartClientHeight) / 2.0));
  ShowSplashWhenConfigured();
  external_.OnQXFormExternal = [this](const std::u16string& func) { return QxFormExternal(func); };
  external_.OnQXSetExternal = [this](const std::u16string& func, Variant param) { return QxSetExternal(func, param); };
  external_.OnQXInsertExternal = [this](const std::u16string& text) { return QxInsertExternal(text); };
  services_.browser.Navigate(startPage_);
}

void TFmMain::ShowSplashWhenConfigured() {
  const std::u16string name = LoadRegValue(services_.store, setting_names::kPngFlash);
  if (name.empty()) return;
  const std::u16string path = ResolveDataPath(name, services_.local.folders);
  try {
    if (!services_.local.files.IsFile(path)) return;
    services_.view.ShowSplash(path);
  } catch (const std::exception&) {
    return;  // a picture that cannot be shown means no splash, not a failed start
  }
  splashShown_ = true;
  services_.view.KeepOutOfSight(true);
}

void TFmMain::FormShow() { services_.view.LimitHeight(services_.view.Screen().workAreaHeight); }

void TFmMain::QXWebProgressChange() {
  if (!loadHandlersAttached_ || !startPanelPresent_) return;
  progressCaption_ += kProgressSquare;
  if (progressCaption_.size() == kProgressWrap) progressCaption_ = std::u16string(1, kProgressSquare);
  services_.view.SetProgressCaption(progressCaption_);
}

void TFmMain::QXWebDocumentComplete() {
  if (!loadHandlersAttached_ || offset_ || closing_) return;
  try {
    std::u16string settings;
    {
      auto call = gate_.Enter();
      settings = services_.browser.ReadPageVariable(u"qx");
    }
    ApplyPageSettings(settings);
    loadHandlersAttached_ = false;
    if (splashShown_) {
      services_.view.CloseSplash();
      services_.view.KeepOutOfSight(false);
      splashShown_ = false;
    }
    if (startPanelPresent_) {
      services_.view.FreeStartPanel();
      startPanelPresent_ = false;
    }
    RestoreInsertSettings();
    InstallMouseHook();
    services_.view.SetNonActivating();
  } catch (const std::exception&) {
    AskAfterNetworkFailure();
  }
}

void TFmMain::AskAfterNetworkFailure() {
  if (services_.view.AskRetryOrCancel(std::u16string(kFailureText), std::u16string(kFailureCaption)) ==
      platform::FailureAnswer::Retry) {
    if (startPanelPresent_) {
      progressCaption_ = std::u16string(1, kProgressSquare);
      services_.view.SetProgressCaption(progressCaption_);
    }
    services_.browser.Reload();
  } else {
    Close();
  }
}

void TFmMain::QXWebProcessGone() {
  gate_.RunWhenIdle([this] {
    if (closing_) return;
    if (crashReloads_.Take(ReloadBudget::Clock::now())) {
      services_.browser.Reload();
    } else {
      AskAfterNetworkFailure();
    }
  });
}

void TFmMain::RestoreInsertSettings() {
  insertMode_ = static_cast<uint8_t>(Ordinal(kQxModes, LoadRegValue(services_.store, setting_names::kInsertMode)).value_or(0));
  const auto target = SplitText(LoadRegValue(services_.store, setting_names::kInsertTarget), u",");
  if (target.size() == 3) {
    targetKind_ = target[0];
    targetName_ = target[1];
  }
}

Variant TFmMain::PageCall(bridge::Method method, std::vector<Variant> args) {
  auto call = gate_.Enter();
  return external_.Invoke(method, std::move(args));
}

Variant TFmMain::QxFormExternal(const std::u16string& func) {
  const auto verb = Ordinal(kQxFormVerbs, func);
  if (!verb) return Variant();
  switch (static_cast<TQxForm>(*verb)) {
    case TQxForm::move:
      services_.view.BringToFront();
      services_.view.MoveWithMouse();
      break;
    case TQxForm::refresh:
      services_.browser.Reload();
      break;
    case TQxForm::quit:
      Close();
      break;
    case TQxForm::focus:
      services_.view.BringToFront();
      break;
    case TQxForm::max:
      SwitchTo(TDisplayMode::max);
      break;
    case TQxForm::normal:
      SwitchTo(TDisplayMode::normal);
      break;
    case TQxForm::small:
      SwitchTo(TDisplayMode::small);
      break;
    case TQxForm::min:
      SwitchTo(TDisplayMode::min);
      break;
    case TQxForm::pin:
      Pin(true);
      break;
    case TQxForm::unpin:
      Pin(false);
      break;
    case TQxForm::hook:
      InstallMouseHook();
      break;
    case TQxForm::unhook:
      RemoveMouseHook();
      break;
    case TQxForm::resize:
      SetResizeFrame(true);
      break;
    case TQxForm::unresize:
      SetResizeFrame(false);
      break;
    case TQxForm::run:
      return Variant(SetAutoRun());
    case TQxForm::unrun:
      return Variant(ClearAutoRun());
    case TQxForm::isrun:
      return Variant(CheckAutoRun());
    case TQxForm::default_:
      return Variant(RestoreDefaults());
    case TQxForm::clear:
      services_.webCache.ClearServiceData(false);
      break;
    case TQxForm::notify:
      MinimizeToTray();
      break;
    case TQxForm::mark:
      Mark();
      break;
    case TQxForm::del:
      Del();
      break;
    case TQxForm::cpu:
      return Variant(GetCpuId());
    case TQxForm::CtrlC:
      // The page's selection is copied by the browser, which must have the keyboard:
      // sent to the application in front, the keys would copy there.
      services_.view.BringToFront();
      if (services_.desktop.WaitForFocus(services_.desktop.OwnWindow())) Chord(platform::kVkControl, platform::kVkC);
      break;
    case TQxForm::version:
      return Variant::Currency(kPageInterfaceVersion);
  }
  return Variant();
}

void TFmMain::RequestClose() {
  gate_.RunWhenIdle([this] { Close(); });
}

void TFmMain::Close() {
  if (closing_) return;
  closing_ = true;
  FormClose();
  services_.view.DestroyAndQuit();
}

void TFmMain::FormClose() {
  CallPage(u"QxClose");
  SaveOffset();
  services_.tray.RemoveIcon();
}

void TFmMain::MinimizeToTray() {
  if (!trayIconAdded_) {  // one icon, added once, until the program ends
    trayIconAdded_ = true;
    services_.tray.AddIcon({[this] { gate_.RunWhenIdle([this] { RestoreFromTray(); }); },
                            [this] { gate_.RunWhenIdle([this] { RestoreFromTray(); }); },
                            [this] { RequestClose(); }});
  }
  // Without a tray to show the icon, the taskbar is the way back.
  if (services_.tray.CanShowIcon()) {
    services_.view.HideWindow();
  } else {
    services_.view.MinimizeToTaskbar();
  }
}

void TFmMain::RestoredFromTaskbar() {
  gate_.RunWhenIdle([this] { RestoreFromTray(); });
}

void TFmMain::RestoreFromTray() {
  services_.view.RestoreWindow();
  if (offset_ && offset_->DisplayMode == TDisplayMode::min) {
    QxFormExternal(offset_->WasSmall ? u"small" : u"normal");
  }
}

void TFmMain::CallPage(std::u16string_view function) {
  auto call = gate_.Enter();
  try {
    services_.browser.CallPageFunction(function);
  } catch (const std::exception&) {
    // The page's own close or insert function failing changes nothing for the host.
  }
}

}  // namespace vexlo
