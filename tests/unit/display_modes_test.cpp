// The window's display modes, geometry record, page settings and QxSet keys,
// against a fake window.
#include <gtest/gtest.h>

#include <algorithm>

#include "services/cpu_id.h"
#include "services/registry_store.h"
#include "services/text.h"
#include "tests/fakes/fake_host.h"
#include "tests/fakes/fake_browser.h"
#include "tests/support/print_variant.h"

namespace vexlo {
namespace {

using platform::Rect;

class DisplayModes : public ::testing::Test, protected testing::FakeHost {
 protected:
  // The tests below read these eleven fields as: normal width and height, min strip width and
  // height, an offset added to the screen width for the min strip's left, the min top, colour,
  // Border, corner radius, and small width and height.
  DisplayModes() { page.qx = u"800;600;60;200;-80;150;clWhite;2;10;320;560"; }
  // Runs both start-up steps in order, then empties the fake view's logs, so later checks see only
  // what the test's own calls did.
  void Load() {
    fmMain.FormCreate();
    fmMain.QXWebDocumentComplete();
    view.log.clear();
    view.boundsSet.clear();
  }
  Variant Form(const std::u16string& verb) { return fmMain.PageCall(bridge::Method::QxForm, {Variant(verb)}); }
  Variant Set(const std::u16string& key, const Variant& param) {
    return fmMain.PageCall(bridge::Method::QxSet, {Variant(key), param});
  }
  const TOffset& O() { return *fmMain.Offset(); }

  testing::FakeBrowser page{testing::kServicePageQx};
  TFmMain fmMain{ServicesFor(page), "http://127.0.0.1:9/"};
};

TEST_F(DisplayModes, PageSettingsBuildTheRecordAndStartInSmallMode) {
  Load();
  EXPECT_EQ(O().NormalWidth, 800);
  EXPECT_EQ(O().NormalHeight, 600);
  EXPECT_EQ(O().NormalLeft, 283);  // (1366 - 800) / 2
  // 84 is (768 - 600) / 2: the normal window is centred in the full screen height.
  EXPECT_EQ(O().NormalTop, 84);
  // MinLeft 1286 is the screen width 1366 plus the -80 field, and MinTop is the 150 field as it
  // stands.
  EXPECT_EQ((Rect{O().MinLeft, O().MinTop, O().MinWidth, O().MinHeight}), (Rect{1286, 150, 60, 200}));
  // The small window sits against the right edge at 1366 - 320 = 1046, and its top of 90 centres
  // 560 in a 740-pixel height.
  EXPECT_EQ((Rect{O().SmallLeft, O().SmallTop, O().SmallWidth, O().SmallHeight}), (Rect{1046, 90, 320, 560}));
  EXPECT_EQ(view.bounds, (Rect{1046, 90, 320, 560}));
  EXPECT_EQ(O().DisplayMode, TDisplayMode::small);
  EXPECT_TRUE(O().WasSmall);
  EXPECT_TRUE(O().Unpinned);
  EXPECT_EQ(view.colour, 0xFFFFFFu);
  EXPECT_EQ(view.panel, (Rect{2, 2, 316, 556}));  // inset by Border on every side
  EXPECT_EQ(view.cornerRadius, 10);
  EXPECT_TRUE(view.mouseHook);
  EXPECT_TRUE(view.nonActivating);
}

TEST_F(DisplayModes, HalvesRoundToTheEvenNeighbour) {
  // (1920 - 667) / 2 = 626.5 goes down to 626, (1080 - 381) / 2 = 349.5 goes up to 350, and (1040
  // - 561) / 2 = 239.5 goes up to 240: each goes to the even integer.
  view.screen = {1920, 1080, 1040};
  page.qx = u"667;381;60;200;-80;150;clBtnFace;0;0;321;561";
  Load();
  EXPECT_EQ(O().NormalLeft, 626);  // 626.5
  EXPECT_EQ(O().NormalTop, 350);   // 349.5
  EXPECT_EQ(O().SmallTop, 240);    // 239.5
  EXPECT_EQ(view.colour, 0xFF00000Fu);
  EXPECT_EQ(view.panel, (Rect{0, 0, 321, 561}));  // Border 0 fills the window
  EXPECT_EQ(view.cornerRadius, 0);
}

TEST_F(DisplayModes, StoredPositionsOverrideOnlyPositiveItems) {
  // The items follow the saved order: NormalLeft, NormalTop, MinLeft, MinTop, SmallLeft, SmallTop,
  // NormalWidth, NormalHeight, SmallWidth, SmallHeight. Here 0, -5 and the empty item keep the
  // computed values, and 700x reads as 700.
  ASSERT_TRUE(SaveRegValue(store, u"offset", u"10,0,-5,20,30,40,900,700x,,500"));
  Load();
  EXPECT_EQ(O().NormalLeft, 10);
  EXPECT_EQ(O().NormalTop, 84);
  EXPECT_EQ(O().MinLeft, 1286);
  EXPECT_EQ(O().MinTop, 20);
  EXPECT_EQ(O().SmallLeft, 30);
  EXPECT_EQ(O().SmallTop, 40);
  EXPECT_EQ(O().NormalWidth, 900);
  EXPECT_EQ(O().NormalHeight, 700);
  EXPECT_EQ(O().SmallWidth, 320);
  // The window opens in small mode with the stored left, top and height but the computed width of
  // 320.
  EXPECT_EQ(view.bounds, (Rect{30, 40, 320, 500}));
}

TEST_F(DisplayModes, IncompleteStoredPositionsAndBadSettingsFailTheLoad) {
  // Five items instead of the ten the record needs.
  ASSERT_TRUE(SaveRegValue(store, u"offset", u"1,2,3,4,5"));
  // The error box is answered with Retry, and it is still shown only once.
  view.answers = {platform::FailureAnswer::Retry};
  Load();
  EXPECT_EQ(view.boxes, 1);
  EXPECT_TRUE(view.startPanel);
  EXPECT_TRUE(fmMain.Offset());  // so a reload does not try again

  page.qx = u"800;600;60;200;-80;150;clWhite;2;10;320";  // ten fields: no small rectangle
  TFmMain other{ServicesFor(page), "x"};
  ASSERT_TRUE(SaveRegValue(store, u"offset", u""));
  other.QXWebDocumentComplete();
  // Neither the failed load above nor this ten-field one put any rectangle on the shared view.
  EXPECT_EQ(view.bounds, (Rect{0, 0, 0, 0}));
}

TEST_F(DisplayModes, ModeSwitchesFollowTheirSteps) {
  Load();
  Form(u"normal");
  EXPECT_EQ(view.bounds, (Rect{283, 84, 800, 600}));
  // Leaving small mode for normal clears WasSmall.
  EXPECT_FALSE(O().WasSmall);
  EXPECT_EQ(view.log, (std::vector<std::string>{"bounds"}));  // the hook was already in
  Form(u"normal");  // already there: nothing at all
  EXPECT_EQ(view.boundsSet.size(), 1u);

  // Min moves the window onto the strip and takes the mouse hook out; max puts the hook back.
  Form(u"min");
  EXPECT_EQ(view.bounds, (Rect{1286, 150, 60, 200}));
  EXPECT_FALSE(O().WasSmall);
  EXPECT_FALSE(view.mouseHook);

  Form(u"max");
  EXPECT_TRUE(view.maximized);
  EXPECT_TRUE(view.mouseHook);
  view.log.clear();
  Form(u"small");
  EXPECT_EQ(view.log, (std::vector<std::string>{"unmaximize", "bounds"}));  // bounds only once restored
  EXPECT_EQ(view.bounds, (Rect{1046, 90, 320, 560}));
  EXPECT_TRUE(O().WasSmall);
  Form(u"max");
  Form(u"min");
  EXPECT_TRUE(O().WasSmall);  // min and max leave it: a return from min goes back to small
  EXPECT_FALSE(view.maximized);
}

TEST_F(DisplayModes, MovesAndResizesAreRecordedIntoTheCurrentMode) {
  Load();
  view.bounds = {700, 50, 330, 570};
  // A move and resize in small mode are written into the Small fields exactly as the view reports
  // them.
  fmMain.WindowMoved(700, 50);
  fmMain.FormResize();
  EXPECT_EQ((Rect{O().SmallLeft, O().SmallTop, O().SmallWidth, O().SmallHeight}), (Rect{700, 50, 330, 570}));
  Form(u"min");
  view.bounds = {1200, 300, 90, 90};
  fmMain.WindowMoved(1200, 300);
  fmMain.FormResize();
  // In min mode only the position is recorded: the strip keeps its 60 by 200 size even though the
  // window was 90 by 90.
  EXPECT_EQ((Rect{O().MinLeft, O().MinTop, O().MinWidth, O().MinHeight}), (Rect{1200, 300, 60, 200}));
  Form(u"max");
  view.bounds = {0, 0, 1366, 740};
  fmMain.WindowMoved(0, 0);
  fmMain.FormResize();
  EXPECT_EQ(view.panel, (Rect{2, 2, 1362, 736}));  // the frame still follows the size
  // While maximized, neither the normal size nor the min position was touched.
  EXPECT_EQ(O().NormalWidth, 800);
  EXPECT_EQ(O().MinLeft, 1200);
  Form(u"normal");
  // Normal comes back to the rectangle computed at load.
  EXPECT_EQ(view.bounds, (Rect{283, 84, 800, 600}));
}

TEST_F(DisplayModes, TheRecordIsTheRectangleTheWindowGotNotTheOneAskedFor) {
  Load();
  // A window manager that keeps the window on the 1366 x 768 screen.
  view.windowManager = [](Rect r) {
    r.top = std::max(0, r.top);
    r.height = std::min(r.height, 768 - r.top);
    return r;
  };
  // For 10,-10,400,1500 the window manager moves the top to 0 and cuts the height to min(1500, 768
  // - 0) = 768.
  EXPECT_EQ(Set(u"bounds", Variant(u"10,-10,400,1500")), Variant(true));
  // An empty text reads the rectangle back from the window, not the one that was requested.
  EXPECT_EQ(Set(u"bounds", Variant(u"")), Variant(u"10,0,400,768"));
  EXPECT_EQ((Rect{O().SmallLeft, O().SmallTop, O().SmallWidth, O().SmallHeight}), (Rect{10, 0, 400, 768}));
  EXPECT_EQ(view.panel, (Rect{2, 2, 396, 764}));
  Form(u"normal");
  Form(u"small");
  // Returning to small asks for the recorded, adjusted rectangle.
  EXPECT_EQ(view.boundsSet.back(), (Rect{10, 0, 400, 768}));
}

TEST_F(DisplayModes, TheBrowserPanelLiesInsideTheResizeFrame) {
  Load();
  // 320 - 2 * 2 by 560 - 2 * 2, with Border 2.
  EXPECT_EQ(view.panel, (Rect{2, 2, 316, 556}));
  Form(u"resize");
  EXPECT_EQ(view.panel, (Rect{2, 2, 314, 554}));  // a 1-pixel frame on every side
  Form(u"normal");
  // In normal mode with the frame: 800 - 4 - 2 = 794 and 600 - 4 - 2 = 594.
  EXPECT_EQ(view.panel, (Rect{2, 2, 794, 594}));
  Form(u"unresize");
  EXPECT_EQ(view.panel, (Rect{2, 2, 796, 596}));
}

TEST_F(DisplayModes, PinAndUnpinBringAHiddenWindowBack) {
  Load();
  // The window starts unpinned, so each verb here changes the pin state, and each change shows the
  // hidden window again.
  for (auto verb : {u"pin", u"unpin"}) {
    Form(u"notify");
    ASSERT_TRUE(view.hidden);
    Form(verb);
    EXPECT_FALSE(view.hidden) << ToUtf8(verb);
  }
  const int shows = view.shows;
  Form(u"unpin");  // already unpinned: nothing happens
  EXPECT_EQ(view.shows, shows);
}

TEST_F(DisplayModes, PinningIsIndependentOfTheMode) {
  Load();
  Form(u"unpin");
  // Unpinning an unpinned window makes no call, and the second pin adds none.
  EXPECT_EQ(view.keepAboveCalls, 0);
  Form(u"pin");
  Form(u"pin");
  EXPECT_EQ(view.keepAboveCalls, 1);
  Form(u"normal");
  Form(u"min");
  // Switching modes leaves keep-above on.
  EXPECT_TRUE(view.keepAbove);
  EXPECT_FALSE(O().Unpinned);
  Form(u"unpin");
  EXPECT_FALSE(view.keepAbove);
}

TEST_F(DisplayModes, VerbsBeforeThePageLoadedDoNothing) {
  fmMain.FormCreate();
  // Only FormCreate ran, so there is no geometry, and none of these verbs touches the view.
  for (auto verb : {u"normal", u"small", u"min", u"max", u"pin", u"unpin"}) Form(verb);
  EXPECT_TRUE(view.boundsSet.empty());
  EXPECT_FALSE(view.maximized);
  EXPECT_EQ(view.keepAboveCalls, 0);
}

TEST_F(DisplayModes, TheGeometryIsSavedOnCloseAndComesBack) {
  Load();
  Form(u"normal");
  view.bounds = {100, 120, 810, 610};
  fmMain.WindowMoved(100, 120);
  fmMain.FormResize();
  Form(u"quit");
  // The moved normal rectangle, then the min and small rectangles computed at load, in the
  // record's order; quitting also takes the mouse hook out.
  EXPECT_EQ(LoadRegValue(store, u"offset"), u"100,120,1286,150,1046,90,810,610,320,560");
  EXPECT_FALSE(view.mouseHook);

  testing::FakeMainWindowView again;
  // A fresh fake view over the same store, with a posting function that runs each task at once.
  TFmMain next{{again, page, store, local.Ref(), desktop, hotKeys, autostart, webCache, tray, [](CallGate::Task task) { task(); }}, "x"};
  next.FormCreate();
  next.QXWebDocumentComplete();
  next.PageCall(bridge::Method::QxForm, {Variant(u"normal")});
  // The saved normal rectangle is used instead of the centred one.
  EXPECT_EQ(again.bounds, (Rect{100, 120, 810, 610}));
}

TEST_F(DisplayModes, ClosingBeforeTheFirstLoadKeepsWhatWasStored) {
  ASSERT_TRUE(SaveRegValue(store, u"offset", u"1,2,3,4,5,6,7,8,9,10"));
  fmMain.FormCreate();
  // No page has loaded, so there is no geometry, and the stored record stays as it was.
  fmMain.Close();
  EXPECT_EQ(LoadRegValue(store, u"offset"), u"1,2,3,4,5,6,7,8,9,10");
}

TEST_F(DisplayModes, WindowVerbs) {
  Load();
  Form(u"hook");
  Form(u"unhook");
  Form(u"unhook");
  EXPECT_FALSE(view.mouseHook);
  Form(u"hook");
  Form(u"hook");
  // Hooks are not counted: one unhook after two hooks leaves no hook.
  Form(u"unhook");
  EXPECT_FALSE(fmMain.MouseHookInstalled());
  Form(u"resize");
  EXPECT_TRUE(view.resizeFrame);
  Form(u"unresize");
  Form(u"unresize");
  EXPECT_FALSE(view.resizeFrame);
  Form(u"focus");
  EXPECT_EQ(view.broughtToFront, 1);
  Form(u"move");
  EXPECT_EQ(view.broughtToFront, 2);
  // Focus only brings the window to the front; move brings it to the front and also starts one
  // move.
  EXPECT_EQ(view.moves, 1);
  const Variant cpu = Form(u"CPU");  // its second number names the processor that ran the call
  ASSERT_EQ(cpu.kind(), Variant::Kind::Text);
  // The answer is text, and it is empty exactly when GetCpuId is empty.
  EXPECT_EQ(cpu.AsText().empty(), GetCpuId().empty());
}

TEST_F(DisplayModes, QxSetKeysReadAndWriteTheirStoreValues) {
  Load();
  EXPECT_EQ(Set(u"target", Variant(u"1,Notepad,mine")), Variant(true));
  EXPECT_EQ(fmMain.TargetKind(), u"1");
  EXPECT_EQ(fmMain.TargetName(), u"Notepad");
  EXPECT_EQ(Set(u"TARGET", Variant()), Variant(u"1,Notepad,mine"));
  // Only one field, so the call throws.
  EXPECT_THROW(Set(u"target", Variant(u"2")), std::runtime_error);
  EXPECT_EQ(fmMain.TargetKind(), u"2");  // set before the call fails
  EXPECT_EQ(fmMain.TargetName(), u"Notepad");
  // The store keeps the last complete value.
  EXPECT_EQ(LoadRegValue(store, u"insertTarget"), u"1,Notepad,mine");

  EXPECT_EQ(Set(u"mode", Variant(u"LINE")), Variant(true));
  EXPECT_EQ(fmMain.InsertMode(), 1);
  // An empty text reads the stored mode back as it was written.
  EXPECT_EQ(Set(u"mode", Variant(u"")), Variant(u"LINE"));
  EXPECT_EQ(Set(u"mode", Variant(u"dot")), Variant(true));
  EXPECT_EQ(fmMain.InsertMode(), 3);  // none of the three: inserting does nothing

  EXPECT_EQ(Set(u"field", Variant(u"a,b")), Variant(true));
  EXPECT_EQ(Set(u"field", Variant()), Variant(u"a,b"));

  // Reading gives the small rectangle computed at load, as comma text.
  EXPECT_EQ(Set(u"bounds", Variant(u"")), Variant(u"1046,90,320,560"));
  EXPECT_EQ(Set(u"bounds", Variant(u"1500,200,330,570")), Variant(true));
  EXPECT_EQ(view.bounds, (Rect{1500, 200, 330, 570}));
  // Writing moves the window and records the rectangle into the current mode, which is small.
  EXPECT_EQ((Rect{O().SmallLeft, O().SmallTop, O().SmallWidth, O().SmallHeight}), (Rect{1500, 200, 330, 570}));
  // Three items, a non-number and a fraction each throw, and the window stays where it was.
  for (auto bad : {u"1,2,3", u"1,2,3,x", u"1,2,3,4.5"}) {
    EXPECT_THROW(Set(u"bounds", Variant(bad)), std::exception) << "must fail and not move";
  }
  EXPECT_EQ(view.bounds, (Rect{1500, 200, 330, 570}));

  EXPECT_EQ(Set(u"hotKey", Variant(5)), Variant(true));  // one field: the combinations stay, registered again
  EXPECT_EQ(LoadRegValue(store, u"hotKey"), u"5");

  // Wrong value kinds throw. An unknown key throws on Null but answers text with an empty Variant.
  EXPECT_THROW(Set(u"mode", Variant(1)), std::runtime_error);
  EXPECT_THROW(Set(u"field", Variant(true)), std::runtime_error);
  EXPECT_THROW(Set(u"nokey", Variant::Null()), std::runtime_error);
  EXPECT_EQ(Set(u"nokey", Variant(u"x")), Variant());
}

TEST_F(DisplayModes, HugeNumbersAreClampedBeforeAnyArithmetic) {
  page.qx = u"2147483647;2147483647;2147483647;2147483647;2147483647;2147483647;clWhite;2147483647;2147483647;"
            u"2147483647;2147483647";
  Load();
  // The min strip's left is the field plus the screen width: no overflow.
  EXPECT_EQ(O().MinLeft, 32767 + 1366);
  // Each field is clamped to 32767 first, so SmallLeft is the screen width minus the clamped small
  // width: 1366 - 32767.
  EXPECT_EQ(O().SmallLeft, 1366 - 32767);
  EXPECT_EQ(O().SmallWidth, 32767);
  EXPECT_EQ(O().SmallHeight, 32767);
  EXPECT_EQ(view.cornerRadius, 32767);
  EXPECT_EQ(Set(u"bounds", Variant(u"2147483647,-2147483648,2147483647,2147483647")), Variant(true));
  // Bounds from the page are clamped to the signed 16-bit range, so a top of -2147483648 becomes
  // -32768.
  EXPECT_EQ(view.bounds, (Rect{32767, -32768, 32767, 32767}));
}

}  // namespace
}  // namespace vexlo
