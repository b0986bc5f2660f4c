// Monitor lines for heard frames as a TNC-2 prints them, read back by ZOLT's
// own received-line handler; and the digipeat decision.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stations/station_app.h"
#include "text/text.h"
#include "tnc2/ax25.h"
#include "tnc2/digipeat.h"
#include "tnc2/monitor.h"

namespace zolt::ax25 {
namespace {

Address A(const std::string& call, int ssid = 0, bool flag = false) { return Address{call, ssid, flag}; }

Frame Heard(std::vector<Address> digis, std::string info, Address source = A("K1AAA")) {
  return UiFrame(source, A("ZOLT"), std::move(digis), std::move(info));
}

Frame Repeated(Frame frame, std::initializer_list<size_t> which) {
  for (size_t i : which) frame.digipeaters[i].flag = true;
  return frame;
}

TEST(MonitorLine, SettingsShapeTheLine) {
  const Frame two = Heard({A("RELAY"), A("WIDE", 2)}, "hi");
  struct Case {
    Frame frame;
    MonitorSettings settings;
    const char* printed;
  };
  const Case cases[] = {
      {two, {}, "K1AAA>ZOLT,RELAY,WIDE-2:hi\r"},
      {Repeated(two, {0}), {}, "K1AAA>ZOLT,RELAY*,WIDE-2:hi\r"},
      // Only the last digipeater that repeated carries the star.
      {Repeated(two, {0, 1}), {}, "K1AAA>ZOLT,RELAY,WIDE-2*:hi\r"},
      {Repeated(two, {1}), {}, "K1AAA>ZOLT,RELAY,WIDE-2*:hi\r"},
      {Repeated(two, {0}), {.mrpt = false}, "K1AAA>ZOLT:hi\r"},
      {Repeated(two, {0}), {.autolf = true}, "K1AAA>ZOLT,RELAY*,WIDE-2:hi\r\n"},
      {Repeated(two, {0}), {.headerln = true}, "K1AAA>ZOLT,RELAY*,WIDE-2:\rhi\r"},
      {Heard({}, "x", A("N0CALL", 15)), {.headerln = true, .autolf = true}, "N0CALL-15>ZOLT:\r\nx\r\n"},
      {Heard({}, ""), {}, "K1AAA>ZOLT:\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(MonitorLine(c.frame, c.settings), c.printed);
}

// D-6
TEST(MonitorLine, LineEndsInTheTextStayOnTheLine) {
  EXPECT_EQ(MonitorLine(Heard({}, "pos\r")), "K1AAA>ZOLT:pos\r");
  EXPECT_EQ(MonitorLine(Heard({}, "pos\r\n\r\n")), "K1AAA>ZOLT:pos\r");
  EXPECT_EQ(MonitorLine(Heard({}, "a\rb\nc")), "K1AAA>ZOLT:a b c\r");
  // Other bytes are printed as they came.
  EXPECT_EQ(MonitorLine(Heard({}, std::string("a\0\x03\xff", 4))), std::string("K1AAA>ZOLT:a\0\x03\xff\r", 16));
}

// What the layer prints is what the received-line handler takes: the heard
// frame reaches it as the one monitor line, with its path.
TEST(MonitorLine, ReadByTheReceivedLineHandler) {
  testing::StationApp s(testing::StationDir());
  ASSERT_TRUE(s.ok);
  s.Feed(MonitorLine(Repeated(Heard({A("RELAY")}, "hello there"), {0})));
  EXPECT_EQ(s.st.PacketsHeard, 1);
  EXPECT_EQ(s.st.WorkText, "K1AAA>ZOLT,RELAY*:hello there");
  EXPECT_EQ(s.st.LatestCount, 1);
  EXPECT_NE(s.st.LatestList[1].str().find("hello there"), std::string::npos) << s.st.LatestList[1].str();

  // A longer path reaches it as the same one line; the handler's own header
  // rule (the colon by column 21) then sets it aside.
  s.Feed(MonitorLine(Repeated(Heard({A("RELAY"), A("WIDE")}, "second"), {0})));
  EXPECT_EQ(s.st.PacketsHeard, 2);
  EXPECT_EQ(s.st.WorkText, "K1AAA>ZOLT,RELAY*,WIDE:second");
  EXPECT_TRUE(StartsWith(s.Row(25), "Hdr?:K1AAA>ZOLT,RELAY*,WIDE:second")) << s.Row(25);
}

// A frame whose text holds a carriage return and a second header would
// otherwise reach the handler as a frame from a station that never sent one.
// D-6
TEST(MonitorLine, TextCannotForgeASecondFrame) {
  testing::StationApp s(testing::StationDir());
  ASSERT_TRUE(s.ok);
  s.Feed(MonitorLine(Heard({}, "hi\rW1FAKE>BEACON:forged")));
  EXPECT_EQ(s.st.PacketsHeard, 1);
  EXPECT_EQ(s.st.LatestCount, 1);
  EXPECT_TRUE(StartsWith(s.st.LatestList[1], "K1AAA")) << s.st.LatestList[1].str();
  for (int i = 1; i <= s.st.LatestCount; ++i) EXPECT_FALSE(StartsWith(s.st.LatestList[i], "W1FAKE"));
}

TEST(ParseMonitorLine, TheFrameALineStandsFor) {
  Frame frame;
  std::string why;
  ASSERT_TRUE(ParseMonitorLine("K1AAA>ZOLT,RELAY*,WIDE:x:y", &frame, &why)) << why;
  EXPECT_EQ(frame, Repeated(Heard({A("RELAY"), A("WIDE")}, "x:y"), {0}));
  ASSERT_TRUE(ParseMonitorLine("N0CALL-15>APZ-3,A1,A2,A3*,A4:", &frame, &why)) << why;
  EXPECT_EQ(frame,
            Repeated(UiFrame(A("N0CALL", 15), A("APZ", 3), {A("A1"), A("A2"), A("A3"), A("A4")}, ""), {0, 1, 2}));

  // Printed again, each line is what it was.
  for (const char* line :
       {"K1AAA>ZOLT:hi", "K1AAA>ZOLT,RELAY,WIDE-2*:hi", "W1AW-9>BEACON,D1,D2*,D3,D4,D5,D6,D7,D8:t"}) {
    ASSERT_TRUE(ParseMonitorLine(line, &frame, &why)) << line << ": " << why;
    EXPECT_EQ(MonitorLine(frame), std::string(line) + "\r");
  }

  const struct {
    const char* line;
    const char* why;
  } bad[] = {
      {"K1AAA>ZOLT hi", "no : after the header"},
      {"K1AAA ZOLT:hi", "no > after the sender"},
      {"K1AAA*>ZOLT:hi", "bad sender K1AAA*"},
      {"K1AAA>:hi", "bad destination "},
      {"K1AAA>ZOLT,,WIDE:hi", "bad digipeater "},
      {"K1AAA>ZOLT,RE LAY:hi", "bad digipeater RE LAY"},
      {"K1AAA>ZOLT,D1,D2,D3,D4,D5,D6,D7,D8,D9:hi", "more than eight digipeaters"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(ParseMonitorLine(c.line, &frame, &why)) << c.line;
    EXPECT_EQ(why, c.why) << c.line;
  }
}

TEST(Digipeat, RepeatsTheNextUnrepeatedWhenItIsThisStation) {
  const Address mycall = A("N0CALL", 7);
  const Address alias = A("RELAY");
  struct Case {
    const char* name;
    Frame heard;
    bool repeat;
    size_t marked;  // the digipeater whose bit is set in the repeat
  };
  const Case cases[] = {
      {"AliasFirst", Heard({A("RELAY"), A("WIDE")}, "1"), true, 0},
      {"CallAfterARepeat", Repeated(Heard({A("WIDE"), A("N0CALL", 7)}, "2"), {0}), true, 1},
      {"AliasButNotNext", Heard({A("WIDE"), A("RELAY")}, "3"), false, 0},
      {"AlreadyRepeated", Repeated(Heard({A("RELAY")}, "4"), {0}), false, 0},
      {"OtherSsid", Heard({A("N0CALL")}, "5"), false, 0},
      {"AliasWithSsid", Heard({A("RELAY", 1)}, "6"), false, 0},
      {"NoPath", Heard({}, "7"), false, 0},
      {"NotUi",
       [] {
         Frame f = Heard({A("RELAY")}, "8");
         f.control = 0x00;
         return f;
       }(),
       false, 0},
  };
  for (const Case& c : cases) {
    Digipeater digi;
    Frame out;
    ASSERT_EQ(digi.Repeat(c.heard, mycall, alias, 100, &out), c.repeat) << c.name;
    if (!c.repeat) continue;
    Frame want = c.heard;
    want.digipeaters[c.marked].flag = true;
    EXPECT_EQ(out, want) << c.name;
  }
}

TEST(Digipeat, SameFrameWithinThirtySecondsOnce) {
  Digipeater digi;
  const Address mycall = A("N0CALL");
  const Address no_alias{};
  const Frame heard = Heard({A("N0CALL"), A("WIDE")}, "beacon");
  Frame out;
  EXPECT_TRUE(digi.Repeat(heard, mycall, no_alias, 1000, &out));
  EXPECT_FALSE(digi.Repeat(heard, mycall, no_alias, 1010, &out));
  // Heard again with other has-been-repeated bits elsewhere: the same frame.
  Frame again = heard;
  again.destination.flag = false;
  EXPECT_FALSE(digi.Repeat(again, mycall, no_alias, 1029.9, &out));
  // Another text is another frame.
  EXPECT_TRUE(digi.Repeat(Heard({A("N0CALL")}, "other"), mycall, no_alias, 1015, &out));
  // After 30 s the first one goes out again.
  EXPECT_TRUE(digi.Repeat(heard, mycall, no_alias, 1030, &out));
  EXPECT_FALSE(digi.Repeat(heard, mycall, no_alias, 1031, &out));
  // An empty alias matches nothing.
  EXPECT_FALSE(digi.Repeat(Heard({A("RELAY")}, "x"), mycall, no_alias, 2000, &out));
}

}  // namespace
}  // namespace zolt::ax25
