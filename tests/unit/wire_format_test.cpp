/*
 * Checks the bridge framing. EncodeFrame turns a message into a frame, and FrameReader collects
 * bytes through Append. Each Next returns one whole message, or nothing while a frame is
 * incomplete, and Holding reports leftover partial bytes. A frame starts with four bytes of body
 * length, low byte first, and the byte after them names the message kind. Damaged frames make Next
 * throw WireError.
 */
#include "bridge/wire_format.h"

#include <gtest/gtest.h>

#include "tests/support/print_variant.h"

namespace vexlo::bridge {
namespace {

// Drains every complete message the reader holds and stops at the first empty Next.
std::vector<Message> ReadAll(FrameReader& reader) {
  std::vector<Message> messages;
  while (auto message = reader.Next()) messages.push_back(std::move(*message));
  return messages;
}

TEST(WireFormat, EveryMessageAndValueKindRoundTripsByteByByte) {
  PageCall call{7, 0x1122334455667788ull, u"http://127.0.0.1:8080", 9, {}};
  call.args = {Variant(),        Variant::Null(), Variant(true),        Variant(-5), Variant(1.5),
               Variant(u"grüße 😀"), Variant::Currency(20132300), Variant::ParamNotFound(), Variant::Object(u"1,2"),
               Variant(std::u16string{0xD800, u'\0', 0xDFFF})};
  const std::vector<Message> sent = {Hello{"token"}, PageReady{}, call,
                                     HostCall{3, HostOperation::CallFunction, u"QxClose"},
                                     Reply{7, false, Variant(), u"boom"}, Reply{8, true, Variant(u"x"), u""}};
  std::string stream;
  for (const auto& message : sent) stream += EncodeFrame(message);

  FrameReader reader;
  std::vector<Message> received;
  for (char byte : stream) {  // frames may arrive split anywhere
    reader.Append(&byte, 1);
    for (auto& message : ReadAll(reader)) received.push_back(std::move(message));
  }
  ASSERT_EQ(received.size(), sent.size());
  // Only the page call is compared field by field; the other messages are spot-checked.
  const auto& got = std::get<PageCall>(received[2]);
  EXPECT_EQ(got.id, 7u);
  EXPECT_EQ(got.pageId, 0x1122334455667788ull);
  EXPECT_EQ(got.origin, u"http://127.0.0.1:8080");
  EXPECT_EQ(got.method, 9);
  EXPECT_EQ(got.args, call.args);
  EXPECT_EQ(std::get<Hello>(received[0]).token, "token");
  EXPECT_TRUE(std::holds_alternative<PageReady>(received[1]));
  EXPECT_EQ(std::get<HostCall>(received[3]).name, u"QxClose");
  EXPECT_EQ(std::get<HostCall>(received[3]).operation, HostOperation::CallFunction);
  EXPECT_EQ(std::get<Reply>(received[4]).error, u"boom");
  EXPECT_FALSE(std::get<Reply>(received[4]).ok);
  EXPECT_EQ(std::get<Reply>(received[5]).result, Variant(u"x"));
}

TEST(WireFormat, TellsWhetherBytesAreHeldBack) {
  const std::string two = EncodeFrame(PageReady{}) + EncodeFrame(HostCall{1, HostOperation::ReadVariable, u"qx"});
  FrameReader reader;
  // Everything but the last byte is appended, so the first frame is whole and the second is one
  // byte short.
  reader.Append(two.data(), two.size() - 1);
  EXPECT_TRUE(reader.Next());
  EXPECT_TRUE(reader.Holding());  // the second message, not whole yet
  EXPECT_FALSE(reader.Next());
  reader.Append(two.data() + two.size() - 1, 1);
  EXPECT_TRUE(reader.Next());
  EXPECT_FALSE(reader.Holding());
}

TEST(WireFormat, RejectsDamagedFrames) {
  const std::string good = EncodeFrame(HostCall{1, HostOperation::ReadVariable, u"qx"});
  std::string unknownType = good;
  unknownType[4] = 99;
  std::string truncatedText = good.substr(0, good.size() - 2);
  // The length byte is rewritten to match the shortened body, so the error comes from the text
  // running past the body rather than from a length that disagrees with the bytes.
  truncatedText[0] = static_cast<char>(truncatedText.size() - 4);  // consistent length, short body
  std::string trailing = good + "x";
  // The length is raised by one to cover the extra byte, leaving a byte that no field reads.
  trailing[0] = static_cast<char>(good.size() - 4 + 1);
  // A length of all ones is refused from the header alone, before any body arrives.
  std::string huge = std::string("\xff\xff\xff\xff", 4);
  for (const std::string& frame : {unknownType, truncatedText, trailing, huge}) {
    FrameReader reader;
    reader.Append(frame.data(), frame.size());
    EXPECT_THROW(reader.Next(), WireError);
  }
}

}  // namespace
}  // namespace vexlo::bridge
