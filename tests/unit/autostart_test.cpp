// Autostart, its hand-over between two copies, default and the cache verbs.
#include <gtest/gtest.h>

#include "services/registry_store.h"
#include "services/web_data_records.h"
#include "tests/fakes/fake_host.h"
#include "tests/fakes/fake_browser.h"
#include "tests/support/print_variant.h"

namespace vexlo {
namespace {

class Autostart : public ::testing::Test, protected testing::FakeHost {
 protected:
  void SetUp() override { fmMain.FormCreate(); }
  Variant Form(const std::u16string& verb) { return fmMain.PageCall(bridge::Method::QxForm, {Variant(verb)}); }
  const std::u16string self = u"/opt/vexlo/vexlo";

  testing::FakeBrowser page;  // no page of the service
  TFmMain fmMain{ServicesFor(page), "x"};
};

TEST_F(Autostart, RunUnrunAndIsrun) {
  EXPECT_EQ(Form(u"isrun"), Variant(false));
  EXPECT_FALSE(autostart.entry);  // asking creates nothing
  EXPECT_EQ(Form(u"run"), Variant(true));
  EXPECT_EQ(autostart.entry, self);
  EXPECT_EQ(Form(u"isrun"), Variant(true));
  autostart.entry = u"/OPT/VEXLO/VEXLO";  // only ASCII case differs: left as it is
  EXPECT_EQ(Form(u"isrun"), Variant(true));
  EXPECT_EQ(autostart.entry, u"/OPT/VEXLO/VEXLO");
  autostart.entry = u"/old/place/vexlo";  // another copy: repaired
  EXPECT_EQ(Form(u"isrun"), Variant(true));
  EXPECT_EQ(autostart.entry, self);
  EXPECT_EQ(Form(u"unrun"), Variant(true));
  EXPECT_EQ(Form(u"unrun"), Variant(true));
  autostart.unreadable = true;
  EXPECT_THROW(Form(u"isrun"), platform::AutostartFormatError);
  autostart.unreadable = false;
  autostart.readOnly = true;
  EXPECT_EQ(Form(u"run"), Variant(false));
}

TEST_F(Autostart, MarkAndDelHandAutostartOver) {
  autostart.entry = u"/old/place/vexlo";
  Form(u"mark");  // repairs the entry on the way
  EXPECT_EQ(LoadRegValue(store, u"path"), self + u",-1");

  // The other copy runs from elsewhere and takes over.
  local.folders.programFolder = u"/new/place/";
  local.files.files[self] = "old program";
  Form(u"del");
  EXPECT_FALSE(local.files.files.contains(self));
  EXPECT_EQ(LoadRegValue(store, u"path"), u"");
  EXPECT_EQ(autostart.entry, u"/new/place/vexlo");

  ASSERT_TRUE(SaveRegValue(store, u"path", u"/gone/vexlo,0"));  // already deleted: still cleared
  Form(u"del");
  EXPECT_FALSE(autostart.entry);
  EXPECT_EQ(LoadRegValue(store, u"path"), u"");

  autostart.entry = u"/x";
  Form(u"del");  // nothing stored: nothing at all happens
  EXPECT_EQ(autostart.entry, u"/x");

  const std::pair<std::u16string, std::optional<bool>> flags[] = {
      {u"/a,TRUE", true}, {u"/a,false", false}, {u"/a,7", true}, {u"/a,yes", std::nullopt}};
  for (const auto& [stored, on] : flags) {
    ASSERT_TRUE(SaveRegValue(store, u"path", stored));
    autostart.entry.reset();
    if (on) {
      Form(u"del");
      EXPECT_EQ(autostart.entry.has_value(), *on) << ToUtf8(stored);
    } else {
      EXPECT_THROW(Form(u"del"), std::runtime_error);
      EXPECT_EQ(LoadRegValue(store, u"path"), u"");  // cleared before the failure
    }
  }
}

TEST_F(Autostart, DelNeverDeletesTheRunningProgram) {
  local.files.files[self] = "this program";
  // The record names the running program's file itself, or another name of it (a
  // link, a hard link, another spelling): the file stays, the record is cleared and
  // autostart handed over all the same.
  local.files.links = {{u"/home/ann/bin/vexlo", self}, {u"/opt/vexlo/../vexlo/vexlo", self}};
  for (const std::u16string& recorded :
       {self, std::u16string(u"/home/ann/bin/vexlo"), std::u16string(u"/opt/vexlo/../vexlo/vexlo")}) {
    ASSERT_TRUE(SaveRegValue(store, u"path", recorded + u",-1"));
    autostart.entry.reset();
    Form(u"del");
    EXPECT_TRUE(local.files.files.contains(self)) << ToUtf8(recorded);
    EXPECT_EQ(LoadRegValue(store, u"path"), u"");
    EXPECT_EQ(autostart.entry, self);
  }
  Form(u"mark");
  Form(u"del");
  EXPECT_TRUE(local.files.files.contains(self));
}

TEST_F(Autostart, DefaultAndClearCleanTheCache) {
  ASSERT_TRUE(SaveRegValue(store, u"a", u"1"));
  autostart.entry = self;
  EXPECT_EQ(Form(u"default"), Variant(true));
  EXPECT_FALSE(autostart.entry);
  EXPECT_EQ(LoadRegValue(store, u"a"), u"");
  EXPECT_EQ(Form(u"default"), Variant(false));  // no store any more, the cache is cleaned all the same
  autostart.readOnly = true;
  autostart.entry = self;
  ASSERT_TRUE(SaveRegValue(store, u"a", u"1"));
  EXPECT_EQ(Form(u"default"), Variant(false));
  EXPECT_EQ(LoadRegValue(store, u"a"), u"1");  // the entry stayed, so the store is not touched
  Form(u"clear");
  EXPECT_EQ(webCache.clears, (std::vector<bool>{true, true, true, false}));
}

TEST(WebDataRecords, BelongToTheServiceByRegistrableDomain) {
  const struct {
    const char* record;
    const char* host;
    bool belongs;
  } cases[] = {
      {"example.com", "app.example.com", true},  {"example.com", "example.com", true},
      {"example.com", "badexample.com", false},  {"other.com", "app.example.com", false},
      {"127.0.0.1", "127.0.0.1", true},          {"127.0.0.2", "127.0.0.1", false},
      {"", "example.com", false},                {"app.example.com", "example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordBelongsToHost(c.record, c.host), c.belongs) << c.record << " " << c.host;
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

class TrayIcon : public ::testing::Test, protected testing::FakeHost {
 protected:
  void SetUp() override {
    fmMain.FormCreate();
    fmMain.QXWebDocumentComplete();
  }
  Variant Form(const std::u16string& verb) { return fmMain.PageCall(bridge::Method::QxForm, {Variant(verb)}); }
  testing::FakeBrowser page{testing::kServicePageQx};
  TFmMain fmMain{ServicesFor(page), "x"};
};

TEST_F(TrayIcon, NotifyHidesToOneIconAndAClickRestores) {
  Form(u"notify");
  Form(u"notify");
  EXPECT_TRUE(view.hidden);
  EXPECT_EQ(tray.adds, 1);
  tray.events.leftClick();
  EXPECT_FALSE(view.hidden);
  EXPECT_EQ(fmMain.Offset()->DisplayMode, TDisplayMode::small);  // came back as it was hidden

  Form(u"normal");
  Form(u"min");
  Form(u"notify");
  tray.events.openItem();
  EXPECT_EQ(fmMain.Offset()->DisplayMode, TDisplayMode::normal);  // from min, by WasSmall
  Form(u"small");
  Form(u"min");
  tray.events.leftClick();  // also while visible
  EXPECT_EQ(fmMain.Offset()->DisplayMode, TDisplayMode::small);
  EXPECT_EQ(view.restores, 3);
}

TEST_F(TrayIcon, WithoutATrayNotifyMinimizesToTheTaskbarAndRestoringThereActsLikeAClick) {
  tray.canShow = false;
  Form(u"normal");
  Form(u"min");
  Form(u"notify");
  EXPECT_TRUE(view.minimized);
  EXPECT_FALSE(view.hidden);
  EXPECT_EQ(tray.adds, 1);  // a tray that comes later shows it
  fmMain.RestoredFromTaskbar();
  EXPECT_EQ(view.restores, 1);
  EXPECT_FALSE(view.minimized);
  EXPECT_EQ(fmMain.Offset()->DisplayMode, TDisplayMode::normal);  // from min, by WasSmall
}

TEST_F(TrayIcon, ExitClosesThroughTheNormalClose) {
  Form(u"notify");
  tray.events.closeItem();
  EXPECT_EQ(page.called, std::vector<std::u16string>{u"QxClose"});
  EXPECT_TRUE(view.destroyed);
  EXPECT_EQ(tray.removes, 1);
}

}  // namespace
}  // namespace vexlo
