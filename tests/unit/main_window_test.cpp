
/*
 * Checks TFmMain's window life against a fake browser and host. It covers centred placement,
 * progress marks, and reading the page's Qx settings with the stored insert settings on the first
 * completed document. It also covers the Retry/Cancel box for a missing Qx or a lost web process,
 * QxForm verbs, closing, and splash pictures. Tasks the form posts are collected, not run, so a
 * test runs them when it chooses.
 */
#include <gtest/gtest.h>

#include "tests/support/print_variant.h"

#include <deque>

#include "services/registry_store.h"
#include "tests/fakes/fake_browser.h"
#include "tests/fakes/fake_host.h"

namespace vexlo {
namespace {

using FakeView = testing::FakeMainWindowView;

using testing::FakeBrowser;

class MainWindow : public ::testing::Test, protected testing::FakeHost {
 protected:
  FakeBrowser browser;
  // These are the tasks the form posts through ServicesFor's second argument, kept until a test
  // runs them.
  std::vector<CallGate::Task> posted;
  TFmMain fmMain{ServicesFor(browser, [this](CallGate::Task task) { posted.push_back(std::move(task)); }),
                 "http://127.0.0.1:9/apps/vlo/index.html"};
  void SetUp() override { fmMain.FormCreate(); }
  // A settings string the form accepts, whose first field shows up as NormalWidth 800.
  static constexpr const char16_t* kGoodQx = u"800;600;60;200;-80;150;clWhite;0;0;320;560";

  Variant Form(const std::u16string& verb) { return fmMain.PageCall(bridge::Method::QxForm, {Variant(verb)}); }
};

TEST_F(MainWindow, StartsCentredAndOpensTheStartPage) {
  // Each screen gives its expected position. FormCreate runs again per screen and places the
  // window again.
  for (const auto& [screen, left, top] : {std::tuple{platform::ScreenMetrics{1366, 768, 740}, 350, 273},
                                          std::tuple{platform::ScreenMetrics{1920, 1080, 1050}, 626, 429}}) {
    view.screen = screen;
    fmMain.FormCreate();  // again, on another screen
    EXPECT_EQ(view.position, std::pair(left, top));
  }
  EXPECT_EQ(browser.url, "http://127.0.0.1:9/apps/vlo/index.html");
  fmMain.FormShow();
  // The maximum height comes from the third screen figure, the work area.
  EXPECT_EQ(view.maxHeight, 1050);  // the work area, not the screen
}

// There is one mark at start, so 58 changes make 59 units. The 59th change wraps back to a single
// mark.
TEST_F(MainWindow, ProgressGrowsAndWrapsBeforeSixty) {
  for (int i = 0; i < 58; ++i) fmMain.QXWebProgressChange();
  EXPECT_EQ(view.progress.size(), 59u);
  fmMain.QXWebProgressChange();
  EXPECT_EQ(view.progress, u"▪");
}

// "LINE" maps to mode 1 ignoring case, and the target splits into kind and name. Applying Qx hides
// the start panel and raises no box. Later completions never read Qx again.
TEST_F(MainWindow, TheFirstCompletedDocumentAppliesQxOnce) {
  browser.qx = kGoodQx;
  ASSERT_TRUE(SaveRegValue(store, u"insertMode", u"LINE"));
  ASSERT_TRUE(SaveRegValue(store, u"insertTarget", u"1,Notepad,x"));
  fmMain.QXWebDocumentComplete();
  ASSERT_TRUE(fmMain.Offset());
  EXPECT_EQ(fmMain.InsertMode(), 1);
  EXPECT_EQ(fmMain.TargetKind(), u"1");
  EXPECT_EQ(fmMain.TargetName(), u"Notepad");
  EXPECT_EQ(fmMain.Offset()->NormalWidth, 800);
  EXPECT_FALSE(view.startPanel);
  EXPECT_EQ(view.boxes, 0);
  browser.qx = u"broken";  // later documents are not looked at
  fmMain.QXWebDocumentComplete();
  EXPECT_EQ(fmMain.Offset()->NormalWidth, 800);
  EXPECT_EQ(view.boxes, 0);
}

// Without Qx one box asks. Retry reloads, resets progress to one mark and keeps the start panel,
// so the next completion is still treated as the first.
TEST_F(MainWindow, AMissingQxAsksAndRetryReloads) {
  view.answers = {platform::FailureAnswer::Retry};
  for (int i = 0; i < 5; ++i) fmMain.QXWebProgressChange();
  fmMain.QXWebDocumentComplete();
  EXPECT_EQ(view.boxes, 1);
  EXPECT_EQ(view.boxText, u"您的网络不给力，点“重试”重新加载，点击“取消”退出程序");
  EXPECT_EQ(view.boxCaption, u"网络故障");
  EXPECT_EQ(browser.reloads, 1);
  EXPECT_EQ(view.progress, u"▪");
  EXPECT_TRUE(view.startPanel);
  EXPECT_FALSE(fmMain.Offset());

  browser.qx = kGoodQx;  // the server is up again
  fmMain.QXWebDocumentComplete();
  EXPECT_TRUE(fmMain.Offset());
  EXPECT_FALSE(view.startPanel);
}

// Three losses reload silently and the fourth asks. Retry reloads with Offset's settings intact,
// and Cancel destroys the view, after which losses do nothing.
TEST_F(MainWindow, AGoneWebProcessReloadsThreeTimesThenAsks) {
  browser.qx = kGoodQx;
  fmMain.QXWebDocumentComplete();
  for (int i = 0; i < 3; ++i) fmMain.QXWebProcessGone();
  EXPECT_EQ(browser.reloads, 3);
  EXPECT_EQ(view.boxes, 0);
  view.answers = {platform::FailureAnswer::Retry, platform::FailureAnswer::Cancel};
  fmMain.QXWebProcessGone();
  EXPECT_EQ(view.boxes, 1);
  EXPECT_EQ(view.boxCaption, u"网络故障");
  EXPECT_EQ(browser.reloads, 4);  // Retry
  EXPECT_EQ(fmMain.Offset()->NormalWidth, 800);  // a reload keeps the page's settings
  fmMain.QXWebProcessGone();
  EXPECT_EQ(view.boxes, 2);
  EXPECT_TRUE(view.destroyed);  // Cancel
  fmMain.QXWebProcessGone();  // closing: nothing more
  EXPECT_EQ(view.boxes, 2);
  EXPECT_EQ(browser.reloads, 4);
}

// A Qx that fails to parse asks once and is not reloaded even on Retry. Later completions are
// ignored.
TEST_F(MainWindow, ABadQxIsNotRetriedAndCancelCloses) {
  browser.qx = u"";
  view.answers = {platform::FailureAnswer::Retry, platform::FailureAnswer::Cancel};
  fmMain.QXWebDocumentComplete();
  EXPECT_EQ(view.boxes, 1);
  EXPECT_TRUE(fmMain.Offset());  // created before the string failed
  browser.qx = kGoodQx;
  fmMain.QXWebDocumentComplete();  // nothing more happens
  EXPECT_EQ(view.boxes, 1);
  EXPECT_TRUE(view.startPanel);

  // A second form gets the remaining Cancel answer for an absent Qx. It calls the page's QxClose
  // and then destroys the view.
  TFmMain other{ServicesFor(browser, [](CallGate::Task) {}), "x"};
  browser.qx.reset();
  other.QXWebDocumentComplete();
  EXPECT_EQ(view.boxes, 2);
  EXPECT_TRUE(view.destroyed);
  EXPECT_EQ(browser.called, std::vector<std::u16string>{u"QxClose"});
}

// A mode it cannot recognise falls back to 0. A target without three non-empty pieces falls back
// to kind "0" and name "CAD".
TEST_F(MainWindow, StoredInsertSettingsOfTheWrongShapeAreIgnored) {
  browser.qx = kGoodQx;
  ASSERT_TRUE(SaveRegValue(store, u"insertMode", u"dot"));
  ASSERT_TRUE(SaveRegValue(store, u"insertTarget", u"1,Notepad,"));  // two pieces: the empty last one does not count
  fmMain.QXWebDocumentComplete();
  EXPECT_EQ(fmMain.InsertMode(), 0);
  EXPECT_EQ(fmMain.TargetKind(), u"0");
  EXPECT_EQ(fmMain.TargetName(), u"CAD");
}

// Verbs match whole names in any case, so a prefix or a trailing space answers Empty. REFRESH
// reloads once.
TEST_F(MainWindow, VerbsDispatchByNameInAnyCase) {
  EXPECT_EQ(Form(u"version"), Variant::Currency(20132300));
  EXPECT_EQ(Form(u"VERSION"), Variant::Currency(20132300));
  EXPECT_EQ(Form(u"ver"), Variant());
  EXPECT_EQ(Form(u"version "), Variant());
  EXPECT_EQ(Form(u"REFRESH"), Variant());
  EXPECT_EQ(browser.reloads, 1);
  EXPECT_EQ(fmMain.PageCall(bridge::Method::QxInsert, {Variant(u"x")}), Variant(false));
}

// QxClose runs while the gate is busy and the view still exists. A second quit calls nothing.
TEST_F(MainWindow, QuitCallsTheCloseFunctionFirstAndOnlyOnce) {
  browser.qx = kGoodQx;
  fmMain.QXWebDocumentComplete();
  browser.onQxClose = [&] {
    EXPECT_FALSE(view.destroyed);
    EXPECT_TRUE(fmMain.Gate().Busy());
  };
  Form(u"quit");
  EXPECT_TRUE(view.destroyed);
  Form(u"quit");
  EXPECT_EQ(browser.called, std::vector<std::u16string>{u"QxClose"});
}

// A close requested inside a page call does not destroy at once. It posts one task, and running
// that task afterwards destroys the view.
TEST_F(MainWindow, ACloseRequestDuringAPageCallWaitsForIt) {
  browser.qx = kGoodQx;
  fmMain.QXWebDocumentComplete();
  fmMain.PageCall(bridge::Method::QxReg, {Variant(u"a"), Variant(u"b")});
  {
    auto inCall = fmMain.Gate().Enter();
    fmMain.RequestClose();
    EXPECT_FALSE(view.destroyed);
  }
  ASSERT_EQ(posted.size(), 1u);
  posted.front()();
  EXPECT_TRUE(view.destroyed);
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

// PngFlash names a file in the data folder. The splash shows with the window out of sight until a
// successful completion removes it, and a failed load leaves it.
TEST_F(MainWindow, ASplashPictureShowsWhileThePageLoads) {
  ASSERT_TRUE(SaveRegValue(store, u"PngFlash", u"splash.png"));
  local.files.files[u"/home/ann/.local/share/QxVLO/splash.png"] = "png";
  fmMain.FormCreate();
  EXPECT_EQ(view.splash, u"/home/ann/.local/share/QxVLO/splash.png");
  EXPECT_TRUE(view.outOfSight);
  view.answers = {platform::FailureAnswer::Retry};
  fmMain.QXWebDocumentComplete();  // a failed load leaves it up
  EXPECT_FALSE(view.splash.empty());
  browser.qx = kGoodQx;
  fmMain.QXWebDocumentComplete();
  EXPECT_TRUE(view.splash.empty());
  EXPECT_FALSE(view.outOfSight);
}

// A missing file, or a picture the view cannot show, leaves no splash and the window in sight.
TEST_F(MainWindow, NoSplashWithoutAPictureThatCanBeShown) {
  ASSERT_TRUE(SaveRegValue(store, u"PngFlash", u"missing.png"));
  fmMain.FormCreate();
  EXPECT_TRUE(view.splash.empty());
  EXPECT_FALSE(view.outOfSight);
  local.files.files[u"/home/ann/.local/share/QxVLO/broken.png"] = "not a picture";
  ASSERT_TRUE(SaveRegValue(store, u"PngFlash", u"broken.png"));
  view.splashBroken = true;
  fmMain.FormCreate();
  EXPECT_TRUE(view.splash.empty());
  EXPECT_FALSE(view.outOfSight);
}

}  // namespace
}  // namespace vexlo
