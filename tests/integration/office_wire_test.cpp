// The messages between the program and its office helper: texts cross exactly, in
// whatever pieces the socket delivers them, and a broken frame is refused.
#include "platform/linux/office/office_wire.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vexlo::linux_backend {
namespace {

// The cases cover an empty message, an empty text, tabs and carriage returns, lone surrogate
// halves and an embedded NUL. The length 14 counts /tmp/ (5), the two non-ASCII characters (2),
// the NUL (1) and x.xlsx (6), so the text keeps everything past the NUL.
const std::vector<OfficeMessage> kMessages = {
    {},
    {u"add"},
    {u"pasteSpecial", u"A1", u"a\tb\rc\t"},
    {u"saveAs", std::u16string(u"/tmp/\u00e9\u4e2d\0x.xlsx", 14)},
    {u"ok", std::u16string{char16_t(0xD800), u'x', char16_t(0xDFFF)}},
    {u"", u""},
};

TEST(OfficeWire, MessagesCrossExactlyEvenOneByteAtATime) {
  for (const OfficeMessage& message : kMessages) {
    const std::string bytes = EncodeOfficeMessage(message);
    OfficeMessageReader reader;
    // The reader gets every byte but the last, one per call. This checks that it holds a partial
    // frame back and yields nothing until the frame is whole.
    for (size_t k = 0; k + 1 < bytes.size(); ++k) {
      reader.Feed(bytes.substr(k, 1));
      ASSERT_FALSE(reader.Next()) << "a message before its last byte";
    }
    reader.Feed(bytes.substr(bytes.size() - 1));
    EXPECT_EQ(reader.Next(), message);
    EXPECT_TRUE(reader.Empty());
  }
}

TEST(OfficeWire, SeveralMessagesInOneChunkComeOutInOrder) {
  std::string bytes;
  for (const OfficeMessage& message : kMessages) bytes += EncodeOfficeMessage(message);
  OfficeMessageReader reader;
  reader.Feed(bytes);
  for (const OfficeMessage& message : kMessages) EXPECT_EQ(reader.Next(), message);
  EXPECT_FALSE(reader.Next());
}

TEST(OfficeWire, BrokenFramesAreRefused) {
  auto frame = [](std::initializer_list<uint32_t> counts) {
    std::string bytes;
    for (uint32_t count : counts) bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
    return bytes;
  };
  // Each frame holds only count words, in host byte order, with nothing after them. The reader
  // must refuse these values as soon as Next is called, rather than wait for more bytes.
  for (const std::string& bytes : {frame({17}), frame({1, 0x7fffffff}), frame({2, 0, 64u << 21})}) {
    OfficeMessageReader reader;
    reader.Feed(bytes);
    EXPECT_THROW(reader.Next(), OfficeWireError);
  }
}

TEST(OfficeWire, BlockingTransferOverASocketEndsCleanlyOrReportsACutMessage) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const OfficeMessage message = {u"insertRows", u"3", u"10"};
  WriteOfficeMessage(ends[0], message);
  OfficeMessageReader reader;
  EXPECT_EQ(ReadOfficeMessage(ends[1], reader), message);
  // Nine bytes of a real frame, then closing the writing end, put the end of the stream inside a
  // message. The blocking read reports that as an error, using the same reader that just completed
  // a read.
  const std::string cut = EncodeOfficeMessage(message).substr(0, 9);
  ASSERT_EQ(write(ends[0], cut.data(), cut.size()), static_cast<ssize_t>(cut.size()));
  close(ends[0]);
  EXPECT_THROW(ReadOfficeMessage(ends[1], reader), OfficeWireError);
  close(ends[1]);

  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  close(ends[0]);
  OfficeMessageReader fresh;
  EXPECT_FALSE(ReadOfficeMessage(ends[1], fresh)) << "the end of the stream between messages";
  close(ends[1]);
}

}  // namespace
}  // namespace vexlo::linux_backend
