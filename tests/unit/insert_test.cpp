// Insert into the target application and the two hotkeys, against a recording desktop.
#include <gtest/gtest.h>

#include "app/insert_profiles.h"
#include "services/registry_store.h"
#include "tests/fakes/fake_host.h"
#include "tests/fakes/fake_browser.h"
#include "tests/support/print_variant.h"

namespace vexlo {
namespace {

using Log = std::vector<std::string>;

// The fixture runs on FakeHost's desktop, hot keys, view and store. SetUp creates the form and
// completes the page. Window 7's title holds CAD and 8's holds WPS, window 9 is found by class,
// and 7 starts in front.
class Insert : public ::testing::Test, protected testing::FakeHost {
 protected:
  void SetUp() override {
    fmMain.FormCreate();
    fmMain.QXWebDocumentComplete();
    desktop.titles = {{u"drawing.dwg - CAD 2024", 7}, {u"Book1 - WPS", 8}};
    desktop.classes = {{u"SPREADSHEET", 9}};
    desktop.foreground = 7;  // the target is in front: no activation
  }
  // Sends QxInsert through PageCall, as the page itself would.
  Variant InsertText(const std::u16string& text) { return fmMain.PageCall(bridge::Method::QxInsert, {Variant(text)}); }
  Variant Set(const std::u16string& key, const std::u16string& value) {
    return fmMain.PageCall(bridge::Method::QxSet, {Variant(key), Variant(value)});
  }
  // What was sent since the last call; the waits after each key only when asked.
  Log Sent(bool withKeyWaits = false) {
    Log log;
    for (const auto& line : desktop.log) {
      // Log lines starting "keys" are the waits after each key. They are dropped unless asked for,
      // so most expectations list only what was sent.
      if (withKeyWaits || !line.starts_with("keys")) log.push_back(line);
    }
    // Clearing makes each Sent() report only what happened since the previous one.
    desktop.log.clear();
    return log;
  }

  testing::FakeBrowser page{testing::kServicePageQx};
  // This is declared after page, so page is built before ServicesFor(page) runs, since members are
  // built in declaration order.
  TFmMain fmMain{ServicesFor(page), "x"};
};

const Log kPaste = {"Ctrl+", "V+", "V-", "Ctrl-", "wait"};

Log Join(std::initializer_list<Log> parts) {
  Log all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The whole text goes to the clipboard as it is and is pasted once. Window 7 is already in front,
// so no activate line appears.
TEST_F(Insert, SingleModePastesTheWholeText) {
  EXPECT_EQ(InsertText(u"grüße, 😀"), Variant(true));
  EXPECT_EQ(Sent(), Join({{"clip grüße, 😀"}, kPaste}));
}

// Commas become tabs. Then come Escape, Alt+I+R and Home, the paste, and Down.
TEST_F(Insert, LineModeInsertsARowOfCells) {
  Set(u"mode", u"line");
  InsertText(u"x,y,z");
  EXPECT_EQ(Sent(), Join({{"clip x\ty\tz", "Esc+", "Esc-", "Alt+", "I+", "I-", "R+", "R-", "Alt-", "Home+", "Home-"},
                          kPaste,
                          {"Down+", "Down-"}}));
  // Kind 0 matches the title. Against target WPS a "pause 500" comes after the paste.
  Set(u"target", u"0,WPS,sheet");
  desktop.foreground = 8;
  InsertText(u"a");
  Log sent = Sent();
  // Here 11 lines up to Home and 5 of paste fill indices 0 to 15. The pause takes index 16, where
  // Down would be, giving 19 lines.
  ASSERT_EQ(sent.size(), 19u);
  EXPECT_EQ(sent[16], "pause 500");
  desktop.titles[u"notes.wps"] = 10;
  desktop.foreground = 10;
  Set(u"target", u"0,wps,sheet");  // the pause is for "WPS" exactly
  InsertText(u"a");
  sent = Sent();
  ASSERT_EQ(sent.size(), 18u);
  // With "wps" there is no pause: 18 lines, with Down back at index 16.
  EXPECT_EQ(sent[16], "Down+");
}

// Each field is pasted (empty fields only skip the paste) and followed by Tab with a 100 ms pause.
// Then one Left per Tab and Down follow: here three Tabs and three Lefts.
TEST_F(Insert, PointModePastesFieldByField) {
  Set(u"mode", u"POINT");
  const Log tab = {"Tab+", "Tab-", "pause 100"};
  InsertText(u"a,,b");
  EXPECT_EQ(Sent(), Join({{"Esc+", "Esc-", "clip a"}, kPaste, tab, tab, {"clip b"}, kPaste, tab,
                          {"Left+", "Left-", "Left+", "Left-", "Left+", "Left-", "Down+", "Down-"}}));
  InsertText(u"a,b,");  // the empty field after the last comma does not count
  EXPECT_EQ(std::count(desktop.log.begin(), desktop.log.end(), "Left+"), 2);
  Sent();
  // Empty text sends only Escape and Down.
  InsertText(u"");
  EXPECT_EQ(Sent(), (Log{"Esc+", "Esc-", "Down+", "Down-"}));
}

// With window 50 in front, the title search finds 7 lower in the stack and activates it before
// anything else.
TEST_F(Insert, TargetsByTitleClassOrForeground) {
  desktop.foreground = 50;
  EXPECT_EQ(InsertText(u"t"), Variant(true));  // "CAD" in a title lower in the stack
  EXPECT_EQ(Sent()[0], "activate 7");

  // Kind 1 matches the class ignoring case. An unknown class answers false before the clipboard or
  // any key is touched.
  Set(u"target", u"1,spreadsheet,x");
  EXPECT_EQ(InsertText(u"t"), Variant(true));
  EXPECT_EQ(Sent()[0], "activate 9");
  Set(u"target", u"1,NoSuchClass,x");
  EXPECT_EQ(InsertText(u"t"), Variant(false));
  EXPECT_TRUE(Sent().empty()) << "nothing on the clipboard, no key";

  Set(u"target", u"2,,x");
  desktop.foreground = 50;
  EXPECT_EQ(InsertText(u"t"), Variant(true));
  EXPECT_EQ(Sent()[0], "clip t");  // the window in front is the target, left as it is

  // After mode "dot" the insert answers true but sends nothing.
  Set(u"mode", u"dot");
  EXPECT_EQ(InsertText(u"t"), Variant(true));
  EXPECT_TRUE(Sent().empty());
}

// Two hot keys are registered at start. A "hotKey" value of four fields gives two combinations,
// and a zero field keeps its entry. A duplicate, or a combination held elsewhere, answers false,
// yet the value is still stored. If the old keys cannot be released nothing is registered again.
// Close releases all of them.
TEST_F(Insert, HotKeysRegisterAtStartAndFollowQxSet) {
  EXPECT_EQ(hotKeys.registered.size(), 2u);
  EXPECT_EQ(fmMain.HotKeys(), (HotKeyCombinations{{1, 81}, {1, 49}}));
  EXPECT_EQ(Set(u"hotKey", u"3,81,0,0"), Variant(true));  // zeros keep their entries
  EXPECT_EQ(fmMain.HotKeys(), (HotKeyCombinations{{3, 81}, {1, 49}}));
  EXPECT_EQ(Set(u"hotKey", u"1,2,3"), Variant(true));  // three fields: nothing changes
  EXPECT_EQ(fmMain.HotKeys(), (HotKeyCombinations{{3, 81}, {1, 49}}));
  EXPECT_EQ(Set(u"hotKey", u"1,81,1,81"), Variant(false));  // one combination twice
  hotKeys.taken = {{2, 65}};
  EXPECT_EQ(Set(u"hotKey", u"2,65,1,49"), Variant(false));  // held by another program
  EXPECT_EQ(LoadRegValue(store, u"hotKey"), u"2,65,1,49");  // kept for the next start
  hotKeys.taken.clear();
  EXPECT_EQ(Set(u"hotKey", u"1,81,1,49"), Variant(true));
  hotKeys.stuck = true;  // the old ones cannot be released: nothing is registered again
  EXPECT_EQ(Set(u"hotKey", u"1,82,1,49"), Variant(false));
  EXPECT_EQ(hotKeys.registered.at(1), std::make_pair(1, 81));
  hotKeys.stuck = false;
  fmMain.Close();
  EXPECT_TRUE(hotKeys.registered.empty());
}

// With the host in front or pinned, {1,81} goes to min and activates target 7. Pressed again it
// returns to small and brings the host forward. With another application in front and no pin, it
// brings the host forward and stays small.
TEST_F(Insert, ShowHideTogglesBetweenHostAndTarget) {
  desktop.foreground = desktop.own;  // the host in front, small mode
  fmMain.HotKeyPressed(1, 81);
  EXPECT_EQ(fmMain.Offset()->DisplayMode, TDisplayMode::min);
  EXPECT_EQ(desktop.log, (Log{"activate 7"}));
  fmMain.HotKeyPressed(1, 81);  // from min, back to small
  EXPECT_EQ(fmMain.Offset()->DisplayMode, TDisplayMode::small);
  EXPECT_EQ(view.broughtToFront, 1);

  desktop.foreground = 50;  // another application in front, host not pinned
  fmMain.HotKeyPressed(1, 81);
  EXPECT_EQ(fmMain.Offset()->DisplayMode, TDisplayMode::small);
  EXPECT_EQ(view.broughtToFront, 2);
  fmMain.PageCall(bridge::Method::QxForm, {Variant(u"pin")});
  fmMain.HotKeyPressed(1, 81);  // pinned counts as in front
  EXPECT_EQ(fmMain.Offset()->DisplayMode, TDisplayMode::min);
}

// {1,49} calls QxInsert only with the host in front and not in min. Min, another window in front,
// or a different combination call nothing, so the list keeps one entry.
TEST_F(Insert, TheInsertHotKeyCallsThePageOnlyWhenItCan) {
  desktop.foreground = desktop.own;
  fmMain.HotKeyPressed(1, 49);
  EXPECT_EQ(page.called, std::vector<std::u16string>{u"QxInsert"});
  fmMain.PageCall(bridge::Method::QxForm, {Variant(u"min")});
  fmMain.HotKeyPressed(1, 49);
  desktop.foreground = 50;
  fmMain.PageCall(bridge::Method::QxForm, {Variant(u"small")});
  fmMain.HotKeyPressed(1, 49);
  fmMain.HotKeyPressed(2, 49);  // another combination
  EXPECT_EQ(page.called.size(), 1u);
}

// The host is brought forward and "focus 100" is logged. Ctrl+C is sent only once focus has come,
// so when it does not come only the focus line remains.
TEST_F(Insert, CtrlCComesFromTheHostInFront) {
  fmMain.PageCall(bridge::Method::QxForm, {Variant(u"ctrlc")});
  EXPECT_EQ(view.broughtToFront, 1);
  EXPECT_EQ(Sent(), (Log{"focus 100", "Ctrl+", "C+", "C-", "Ctrl-"}));
  desktop.focusComes = false;  // another application keeps the keyboard: it must not get the copy
  fmMain.PageCall(bridge::Method::QxForm, {Variant(u"ctrlc")});
  EXPECT_EQ(Sent(), (Log{"focus 100"}));
}

// With waits kept, a "keys" wait follows each non-paste key release, and every wait was on window
// 7 alone.
TEST_F(Insert, KeysGoOneAtATimeEachAfterTheTargetTookTheOneBefore) {
  Set(u"mode", u"point");
  InsertText(u"a,b");
  EXPECT_EQ(Sent(true), Join({{"Esc+", "Esc-", "keys", "clip a"}, kPaste, {"Tab+", "Tab-", "keys", "pause 100", "clip b"},
                              kPaste, {"Tab+", "Tab-", "keys", "pause 100"},
                              {"Left+", "Left-", "keys", "Left+", "Left-", "keys", "Down+", "Down-", "keys"}}));
  EXPECT_EQ(desktop.waitedOn, std::set<platform::WindowId>{7});
}

// The keys are checked before any is sent. Point mode needs Left, so it fails with nothing logged,
// not even waits. Single mode does not need Left and still succeeds.
TEST_F(Insert, AKeyTheKeyboardLacksFailsTheInsertBeforeAnyKey) {
  desktop.missingKeys = {platform::kVkLeft};
  Set(u"mode", u"point");
  EXPECT_EQ(InsertText(u"a,b"), Variant(false));
  EXPECT_TRUE(Sent(true).empty());
  Set(u"mode", u"single");  // single mode needs no Left
  EXPECT_EQ(InsertText(u"a"), Variant(true));
}

// Either part of the class matching "libreoffice-calc", in any case, picks the Calc profile. Other
// classes, other LibreOffice parts and an empty list fall back to excel-keys. The two profiles
// differ in their line method.
TEST(InsertProfiles, ChosenByEitherPartOfTheWindowClass) {
  struct Case {
    std::vector<std::u16string> windowClass;
    std::u16string_view profile;
  };
  const Case cases[] = {
      {{u"libreoffice", u"libreoffice-calc"}, u"libreoffice-calc"},
      {{u"LibreOffice-Calc"}, u"libreoffice-calc"},
      {{u"libreoffice", u"libreoffice-writer"}, u"excel-keys"},
      {{u"et", u"Et"}, u"excel-keys"},
      {{}, u"excel-keys"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InsertProfileFor(c.windowClass).name, c.profile) << ToUtf8(c.windowClass.empty() ? u"" : c.windowClass[0]);
  }
  EXPECT_EQ(InsertProfileFor({u"libreoffice-calc"}).line, LineKeys::kRowAboveByCells);
  EXPECT_EQ(InsertProfileFor({}).line, LineKeys::kInsertMenu);
}

// Calc line mode starts with Escape, Shift+Space to select the row, Ctrl+Add to insert above, and
// Home. Each non-empty field is pasted with Tab between fields; the empty middle field gets only
// its Tab. Home and Down end it.
TEST_F(Insert, CalcGetsARowAboveFilledCellByCellAndItsSettleTimes) {
  desktop.windowClasses[9] = {u"libreoffice", u"libreoffice-calc"};
  desktop.foreground = 9;
  Set(u"target", u"1,spreadsheet,x");
  Set(u"mode", u"line");
  const auto& calc = InsertProfileFor({u"libreoffice-calc"});
  // The settle time is appended only when it is non-zero, so a zero setting matches the bare log
  // word.
  const auto waited = [](const std::string& what, int settleMs) {
    return settleMs ? what + " " + std::to_string(settleMs) : what;
  };
  const std::string key = waited("keys", calc.keySettleMs);
  const Log paste = {"Ctrl+", "V+", "V-", "Ctrl-", waited("wait", calc.pasteSettleMs), key};
  EXPECT_EQ(InsertText(u"x,,z"), Variant(true));
  // The paste slices drop their final key wait: a paste ends with its paste-settle wait, and the
  // next key follows at once.
  EXPECT_EQ(Sent(true), Join({{"Esc+", "Esc-", key, "Shift+", "Space+", "Space-", "Shift-", key, "Ctrl+", "Add+",
                               "Add-", "Ctrl-", key, "Home+", "Home-", key, "clip x"},
                              {paste.begin(), paste.end() - 1},
                              {"Tab+", "Tab-", key, "Tab+", "Tab-", key, "clip z"},
                              {paste.begin(), paste.end() - 1},
                              {"Tab+", "Tab-", key, "Home+", "Home-", key, "Down+", "Down-", key}}));
  Set(u"mode", u"point");  // point mode keeps its keys, with the waits
  InsertText(u"a");
  // Sent() drops the key waits but keeps the paste's wait. One field gives one Tab, one Left and
  // Down.
  EXPECT_EQ(Sent(), Join({{"Esc+", "Esc-", "clip a"}, {paste.begin(), paste.end() - 1},
                          {"Tab+", "Tab-", "pause 100", "Left+", "Left-", "Down+", "Down-"}}));
}

}  // namespace
}  // namespace vexlo
