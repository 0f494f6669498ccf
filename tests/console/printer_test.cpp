// The printer port on a scripted host: the bytes sent, and every write's I/O result.
#include "console/printer.h"

#include <gtest/gtest.h>

#include <string>

#include "console/crt.h"
#include "platform/hosts/scripted_host.h"

namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { console::Attach(host); }
  platform::ScriptedHost host;
};

// A call without text sends just the line end, and bytes above 127 go out unconverted.
TEST_F(PrinterTest, LineEndsAreCrLfAndFormFeedIsTwelve) {
  EXPECT_TRUE(console::PrinterWriteLn());
  EXPECT_TRUE(console::PrinterWrite("x = "));
  EXPECT_TRUE(console::PrinterWriteLn("1.5 \x91\x9B"));
  EXPECT_TRUE(console::PrinterFormFeed());
  EXPECT_EQ(host.Printed(), "\r\nx = 1.5 \x91\x9B\r\n\f");
}

// Neither 300 characters nor 253, which make 255 bytes with the line end, may be cut or split.
TEST_F(PrinterTest, LongLinesKeepAllTheirCharacters) {
  const std::string line(300, 'a');
  EXPECT_TRUE(console::PrinterWriteLn(line));
  EXPECT_TRUE(console::PrinterWriteLn(std::string(253, 'b')));
  EXPECT_EQ(host.Printed(), line + "\r\n" + std::string(253, 'b') + "\r\n");
}

TEST_F(PrinterTest, AnAbsentPrinterFailsTheFirstWrite) {
  // Disconnecting after Attach is enough: each write reports failure and no byte is sent.
  host.SetPrinterConnected(false);
  EXPECT_FALSE(console::PrinterWriteLn());
  EXPECT_FALSE(console::PrinterWrite("x"));
  EXPECT_FALSE(console::PrinterFormFeed());
  EXPECT_EQ(host.Printed(), "");
}

TEST_F(PrinterTest, AFailureHalfwayIsReportedByEveryLaterWrite) {
  // With 2, two calls succeed and the third fails, so a text and its line end count as one write.
  // The failed line leaves no partial output.
  host.FailPrinterFromWrite(2);
  EXPECT_TRUE(console::PrinterWriteLn("one"));
  EXPECT_TRUE(console::PrinterWriteLn("two"));
  EXPECT_FALSE(console::PrinterWriteLn("three"));
  EXPECT_FALSE(console::PrinterFormFeed());
  EXPECT_EQ(host.Printed(), "one\r\ntwo\r\n");
}

}  // namespace
