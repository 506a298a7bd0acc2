/*
 * Checks the script bridge TQXExternal. FindMethod maps a method name, ignoring case, to a Method
 * value. Invoke checks the argument count, turns text parameters into text and calls the matching
 * On...External handler. QxReg works on the value store instead of a handler. The fixture gives
 * each test a fresh in-memory store and fake local services.
 */
#include "bridge/qx_external.h"

#include <gtest/gtest.h>

#include "tests/support/print_variant.h"

#include "tests/fakes/fake_local_services.h"
#include "tests/fakes/memory_value_store.h"

namespace vexlo::bridge {
namespace {

// Case is ignored but nothing else is: a trailing space or an unknown name gives nullopt.
TEST(MethodTable, NamesMatchWithoutRegardToCase) {
  EXPECT_EQ(FindMethod(std::string_view("qxform")), Method::QxForm);
  EXPECT_EQ(FindMethod(std::string_view("QXEXPORTEXCEL")), Method::QxExportExcel);
  EXPECT_EQ(FindMethod(std::string_view("QxShellExe")), Method::QxShellExe);
  EXPECT_EQ(FindMethod(std::string_view("QxForm ")), std::nullopt);
  EXPECT_EQ(FindMethod(std::string_view("toString")), std::nullopt);
}

class External : public ::testing::Test {
 protected:
  testing::MemoryValueStore store;
  testing::FakeLocalServices local;
  TQXExternal external{store, local.Ref()};
};

// The count is checked before any handler or store access, so no handler runs and the store key is
// not created; the message names the method, the expected count and the given count.
TEST_F(External, WrongArgumentCountsFailBeforeAnythingRuns) {
  int calls = 0;
  external.OnQXFormExternal = [&](const std::u16string&) {
    ++calls;
    return Variant();
  };
  EXPECT_THROW(external.Invoke(Method::QxForm, {}), ScriptCallError);
  EXPECT_THROW(external.Invoke(Method::QxForm, {Variant(u"a"), Variant(u"b")}), ScriptCallError);
  EXPECT_THROW(external.Invoke(Method::QxReg, {Variant(u"name")}), ScriptCallError);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(store.keyExists);
  try {
    external.Invoke(Method::QxDialog, {});
  } catch (const ScriptCallError& error) {
    EXPECT_STREQ(error.what(), "QxDialog takes 5 arguments, not 0");
  }
}

// A text parameter gets its text form (12 becomes "12", an empty Variant becomes ""), while a
// Variant parameter reaches the handler as it came, null included.
TEST_F(External, TextParametersGetTheTextFormAndVariantsStayAsTheyCame) {
  std::u16string seenFunc;
  Variant seenParam;
  external.OnQXSetExternal = [&](const std::u16string& func, Variant param) {
    seenFunc = func;
    seenParam = param;
    return Variant(true);
  };
  EXPECT_EQ(external.Invoke(Method::QxSet, {Variant(12), Variant(1.5)}), Variant(true));
  EXPECT_EQ(seenFunc, u"12");
  EXPECT_EQ(seenParam, Variant(1.5));
  external.Invoke(Method::QxSet, {Variant(), Variant::Null()});
  EXPECT_EQ(seenFunc, u"");
  EXPECT_EQ(seenParam, Variant::Null());
}

// With no handler set, Invoke answers an empty Variant; an exception from a handler is not caught.
TEST_F(External, UnassignedEventsAnswerEmptyAndHandlerErrorsPassThrough) {
  EXPECT_EQ(external.Invoke(Method::QxForm, {Variant(u"small")}), Variant());
  EXPECT_EQ(external.Invoke(Method::QxInsert, {Variant(u"x")}), Variant());
  external.OnQXInsertExternal = [](const std::u16string&) -> Variant { throw std::runtime_error("no clipboard"); };
  EXPECT_THROW(external.Invoke(Method::QxInsert, {Variant(u"x")}), std::runtime_error);
}

// An empty value, empty text included, reads and returns the stored text ("" when absent), and a
// text value writes and returns true. The name also gets its text form, so 7 and "7" address the
// same value, and case is ignored. A number, bool, null or object value throws ScriptCallError and
// leaves the stored text as it was.
TEST_F(External, QxRegReadsWithEmptyValuesAndWritesText) {
  EXPECT_EQ(external.Invoke(Method::QxReg, {Variant(u"color"), Variant()}), Variant(u""));
  EXPECT_EQ(external.Invoke(Method::QxReg, {Variant(u"color"), Variant(u"blue")}), Variant(true));
  EXPECT_EQ(external.Invoke(Method::QxReg, {Variant(u"COLOR"), Variant(u"")}), Variant(u"blue"));
  EXPECT_EQ(external.Invoke(Method::QxReg, {Variant(7), Variant(u"seven")}), Variant(true));
  EXPECT_EQ(external.Invoke(Method::QxReg, {Variant(u"7"), Variant()}), Variant(u"seven"));
  for (const Variant& wrong : {Variant(3), Variant(true), Variant::Null(), Variant::Object(u"[object Object]")}) {
    EXPECT_THROW(external.Invoke(Method::QxReg, {Variant(u"color"), wrong}), ScriptCallError);
  }
  EXPECT_EQ(external.Invoke(Method::QxReg, {Variant(u"color"), Variant()}), Variant(u"blue"));
}

}  // namespace
}  // namespace vexlo::bridge
