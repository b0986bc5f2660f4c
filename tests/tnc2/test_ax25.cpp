// AX.25 UI frames against frames written out byte by byte: callsigns shifted
// one bit left and padded with blanks (0x40), the SSID byte 011SSSS0 with the
// command/response or has-been-repeated bit on top and the extension bit at
// the bottom of the last address only, control 03 and PID F0.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tnc2/ax25.h"
#include "tnc2/kiss.h"
#include "tnc2/monitor.h"

namespace zolt::ax25 {
namespace {

// "B4 9E 98" -> those bytes.
std::string Hex(const std::string& text) {
  std::string out;
  std::string digits;
  for (char c : text) {
    if (c == ' ') continue;
    digits += c;
    if (digits.size() == 2) {
      out.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  EXPECT_TRUE(digits.empty()) << text;
  return out;
}

std::string AllByteValues() {
  std::string info;
  for (int b = 0; b < 256; ++b) info.push_back(static_cast<char>(b));
  return info;
}

}  // namespace

void PrintTo(const Address& a, std::ostream* os) { *os << AddressText(a) << (a.flag ? "[flag]" : ""); }

namespace {

Address A(const std::string& call, int ssid = 0, bool flag = false) { return Address{call, ssid, flag}; }

struct FrameCase {
  const char* name;
  Frame frame;
  std::string bytes;    // the frame as sent on the air
  const char* monitor;  // what a TNC-2 prints with MRPT on, ZOLT's other settings
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

Frame Ui(Address destination, Address source, std::vector<Address> digis, std::string info) {
  Frame f;
  f.destination = std::move(destination);
  f.source = std::move(source);
  f.digipeaters = std::move(digis);
  f.info = std::move(info);
  return f;
}

// Addresses used below, as their seven bytes:
//   ZOLT   (command)  B4 9E 98 A8 40 40 E0
//   K1AAA  (command)  96 62 82 82 82 40 60   (61 as the last address)
//   RELAY             A4 8A 98 82 B2 40 60   (E0 repeated; 61 / E1 last)
//   WIDE              AE 92 88 8A 40 40 60
//   DIGIn             88 92 8E 92 (n+0x30)<<1 40 60
const std::vector<FrameCase> kFrames = {
    {"NoDigipeatersSsidZero", Ui(A("ZOLT", 0, true), A("K1AAA"), {}, "hi"),
     Hex("B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 61  03 F0  68 69"), "K1AAA>ZOLT:hi\r"},
    {"SsidFifteenOneDigipeater", Ui(A("APZ", 15, true), A("N0CALL", 15), {A("RELAY")}, "x"),
     Hex("82 A0 B4 40 40 40 FE  9C 60 86 82 98 98 7E  A4 8A 98 82 B2 40 61  03 F0  78"), "N0CALL-15>APZ-15,RELAY:x\r"},
    {"FirstOfTwoRepeated", Ui(A("ZOLT", 0, true), A("K1AAA"), {A("RELAY", 0, true), A("WIDE")}, "ok"),
     Hex("B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 60  A4 8A 98 82 B2 40 E0  AE 92 88 8A 40 40 61  03 F0  6F 6B"),
     "K1AAA>ZOLT,RELAY*,WIDE:ok\r"},
    {"BothRepeatedSsidOnTheLast", Ui(A("ZOLT", 0, true), A("K1AAA"), {A("RELAY", 0, true), A("WIDE", 2, true)}, "ok"),
     Hex("B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 60  A4 8A 98 82 B2 40 E0  AE 92 88 8A 40 40 E5  03 F0  6F 6B"),
     "K1AAA>ZOLT,RELAY,WIDE-2*:ok\r"},
    {"EightDigipeatersThreeRepeated",
     Ui(A("ZOLT", 0, true), A("K1AAA"),
        {A("DIGI1", 0, true), A("DIGI2", 0, true), A("DIGI3", 0, true), A("DIGI4"), A("DIGI5"), A("DIGI6"), A("DIGI7"),
         A("DIGI8", 9)},
        ""),
     Hex("B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 60"
         "  88 92 8E 92 62 40 E0  88 92 8E 92 64 40 E0  88 92 8E 92 66 40 E0  88 92 8E 92 68 40 60"
         "  88 92 8E 92 6A 40 60  88 92 8E 92 6C 40 60  88 92 8E 92 6E 40 60  88 92 8E 92 70 40 73"
         "  03 F0"),
     "K1AAA>ZOLT,DIGI1,DIGI2,DIGI3*,DIGI4,DIGI5,DIGI6,DIGI7,DIGI8-9:\r"},
    {"ResponseBitsAndPollBit",
     [] {
       Frame f = Ui(A("ZOLT"), A("K1AAA", 0, true), {}, "r");
       f.control = 0x13;
       return f;
     }(),
     Hex("B4 9E 98 A8 40 40 60  96 62 82 82 82 40 E1  13 F0  72"), "K1AAA>ZOLT:r\r"},
    {"EveryByteValueInTheInfoField", Ui(A("ZOLT", 0, true), A("K1AAA"), {}, AllByteValues()),
     Hex("B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 61  03 F0") + AllByteValues(), nullptr},
};

class FrameTable : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTable, EncodesDecodesAndPrints) {
  const FrameCase& c = GetParam();
  EXPECT_EQ(Encode(c.frame), c.bytes);
  Frame decoded;
  std::string why;
  ASSERT_TRUE(Decode(c.bytes, &decoded, &why)) << why;
  EXPECT_EQ(decoded, c.frame);
  EXPECT_TRUE(IsShownUi(decoded));
  if (c.monitor) {
    EXPECT_EQ(MonitorLine(decoded), c.monitor);
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameTable, ::testing::ValuesIn(kFrames),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

// The frame with every byte value in a KISS data frame: C0 goes as DB DC and
// DB as DB DD; DC and DD by themselves stay as they are.
TEST(KissFrame, EveryByteValueEscaped) {
  const std::string header = Hex("B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 61  03 F0");
  std::string info_escaped;
  for (int b = 0; b < 256; ++b) {
    if (b == 0xC0) {
      info_escaped += Hex("DB DC");
    } else if (b == 0xDB) {
      info_escaped += Hex("DB DD");
    } else {
      info_escaped.push_back(static_cast<char>(b));
    }
  }
  const std::string ax25 = header + AllByteValues();
  const std::string kiss = kiss::DataFrame(ax25);
  EXPECT_EQ(kiss, Hex("C0 00") + header + info_escaped + Hex("C0"));

  kiss::Deframer deframer;
  std::vector<std::string> frames;
  deframer.Feed(kiss, &frames);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], ax25);
  EXPECT_EQ(deframer.Dropped(), 0u);
}

struct BadCase {
  const char* name;
  std::string bytes;
  const char* why;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

const std::string kDest = "B4 9E 98 A8 40 40 E0 ";
const std::string kDigiNotLast = "A4 8A 98 82 B2 40 60 ";

class MalformedTable : public ::testing::TestWithParam<BadCase> {};

TEST_P(MalformedTable, RejectedWithTheReason) {
  const BadCase& c = GetParam();
  Frame frame;
  frame.info = "unchanged";
  std::string why;
  EXPECT_FALSE(Decode(c.bytes, &frame, &why));
  EXPECT_EQ(why, c.why);
  EXPECT_EQ(frame.info, "unchanged");
}

std::string Repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, MalformedTable,
    ::testing::Values(BadCase{"Empty", "", "short address"},
                      BadCase{"SourceCutShort", Hex(kDest + "96 62 82 82 82 40"), "short address"},
                      BadCase{"EndBitOnTheDestination", Hex("B4 9E 98 A8 40 40 E1  03 F0 68"), "short address"},
                      BadCase{"EndBitInsideACallsign", Hex(kDest + "96 63 82 82 82 40 61  03 F0"), "short address"},
                      BadCase{"NoEndBitAtAll", Hex(kDest + "96 62 82 82 82 40 60"), "no end of address"},
                      BadCase{"NineDigipeaters",
                              Hex(kDest + "96 62 82 82 82 40 60 " + Repeat(kDigiNotLast, 8) +
                                  "A4 8A 98 82 B2 40 61  03 F0"),
                              "too many digipeaters"},
                      BadCase{"LowerCaseCall", Hex(kDest + "D6 62 82 82 82 40 61  03 F0"), "bad callsign"},
                      BadCase{"BlankInsideACall", Hex(kDest + "96 40 82 82 82 40 61  03 F0"), "bad callsign"},
                      BadCase{"AllBlankCall", Hex(kDest + "40 40 40 40 40 40 61  03 F0"), "bad callsign"},
                      BadCase{"NoControlField", Hex(kDest + "96 62 82 82 82 40 61"), "no control field"},
                      BadCase{"UiWithoutPid", Hex(kDest + "96 62 82 82 82 40 61  03"), "no PID"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

// D-3: only UI frames with PID F0 are shown.
TEST(Decode, FramesThatAreNotShown) {
  struct Case {
    std::string tail;  // control, PID, info after K1AAA>ZOLT
    bool ui;
    bool shown;
    bool connect;
  };
  const Case cases[] = {
      {"03 F0 41", true, true, false},    // UI with no layer 3 protocol
      {"03 CF 41", true, false, false},   // UI of another layer 3 protocol
      {"00 F0 41", false, false, false},  // an I frame
      {"01", false, false, false},        // RR: no PID
      {"2F", false, false, true},         // SABM
      {"3F", false, false, true},         // SABM, poll bit set
      {"6F", false, false, true},         // SABME
      {"43", false, false, false},        // DISC
  };
  for (const Case& c : cases) {
    Frame frame;
    std::string why;
    ASSERT_TRUE(Decode(Hex(kDest + "96 62 82 82 82 40 61 " + c.tail), &frame, &why)) << c.tail << ": " << why;
    EXPECT_EQ(IsUi(frame), c.ui) << c.tail;
    EXPECT_EQ(IsShownUi(frame), c.shown) << c.tail;
    EXPECT_EQ(IsConnectRequest(frame), c.connect) << c.tail;
    EXPECT_EQ(MonitorLine(frame).empty(), !c.shown) << c.tail;
  }
}

// A connect request from K1AAA to N0CALL through RELAY is answered with DM:
// a response back along the path, nothing repeated, final bit as the poll
// bit was.
TEST(Connect, SabmIsAnsweredWithDm) {
  const std::string sabm = Hex("9C 60 86 82 98 98 E0  96 62 82 82 82 40 60  A4 8A 98 82 B2 40 E1  3F");
  Frame request;
  std::string why;
  ASSERT_TRUE(Decode(sabm, &request, &why)) << why;
  ASSERT_TRUE(IsConnectRequest(request));
  EXPECT_TRUE(PathDone(request));
  EXPECT_FALSE(request.has_pid);
  EXPECT_EQ(Encode(DmAnswer(request)), Hex("96 62 82 82 82 40 60  9C 60 86 82 98 98 E0  A4 8A 98 82 B2 40 61  1F"));

  // Without the poll bit and with two digipeaters: the path is reversed.
  const std::string plain =
      Hex("9C 60 86 82 98 98 E0  96 62 82 82 82 40 60  A4 8A 98 82 B2 40 E0  AE 92 88 8A 40 40 E1  2F");
  ASSERT_TRUE(Decode(plain, &request, &why)) << why;
  EXPECT_EQ(Encode(DmAnswer(request)),
            Hex("96 62 82 82 82 40 60  9C 60 86 82 98 98 E0  AE 92 88 8A 40 40 60  A4 8A 98 82 B2 40 61  0F"));

  Frame dm;
  ASSERT_TRUE(AnswerConnect(request, A("N0CALL"), &dm));
  EXPECT_EQ(dm, DmAnswer(request));
  EXPECT_FALSE(AnswerConnect(request, A("N0CALL", 1), &dm));  // another station's SSID
  EXPECT_FALSE(AnswerConnect(request, A("K1AAA"), &dm));

  // Still on its way: RELAY has not repeated it yet.
  ASSERT_TRUE(Decode(Hex("9C 60 86 82 98 98 E0  96 62 82 82 82 40 60  A4 8A 98 82 B2 40 61  3F"), &request, &why));
  EXPECT_FALSE(PathDone(request));
  EXPECT_FALSE(AnswerConnect(request, A("N0CALL"), &dm));
  // A UI frame to the station is no connect request.
  ASSERT_TRUE(Decode(Hex("9C 60 86 82 98 98 E0  96 62 82 82 82 40 61  03 F0"), &request, &why));
  EXPECT_FALSE(AnswerConnect(request, A("N0CALL"), &dm));
}

TEST(Calls, ParseAndPrint) {
  struct Case {
    const char* text;
    bool ok;
    const char* call;
    int ssid;
    const char* printed;
  };
  const Case cases[] = {
      {"N0CALL", true, "N0CALL", 0, "N0CALL"},
      {"n0call-15", true, "N0CALL", 15, "N0CALL-15"},
      {"RELAY-0", true, "RELAY", 0, "RELAY"},
      {"K1A-01", true, "K1A", 1, "K1A-1"},
      {"ABCDEFG", false, "", 0, ""},
      {"K1A-16", false, "", 0, ""},
      {"K1A-", false, "", 0, ""},
      {"-1", false, "", 0, ""},
      {"", false, "", 0, ""},
      {"K1*A", false, "", 0, ""},
      {"K1A-1-2", false, "", 0, ""},
      {"K1A-123", false, "", 0, ""},
  };
  for (const Case& c : cases) {
    Address a{"OLD", 3, true};
    EXPECT_EQ(ParseAddress(c.text, &a), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(a.call, "OLD") << c.text;
      continue;
    }
    EXPECT_EQ(a.call, c.call) << c.text;
    EXPECT_EQ(a.ssid, c.ssid) << c.text;
    EXPECT_FALSE(a.flag) << c.text;
    EXPECT_EQ(AddressText(a), c.printed) << c.text;
  }
}

TEST(Paths, AsTheUnprotoCommandGivesThem) {
  std::vector<Address> path{A("OLD")};
  std::string why;
  ASSERT_TRUE(ParsePath("RELAY,WIDE", &path, &why));
  EXPECT_EQ(path, (std::vector<Address>{A("RELAY"), A("WIDE")}));
  ASSERT_TRUE(ParsePath("relay  wide2-2,", &path, &why));
  EXPECT_EQ(path, (std::vector<Address>{A("RELAY"), A("WIDE2", 2)}));
  ASSERT_TRUE(ParsePath("", &path, &why));
  EXPECT_TRUE(path.empty());
  ASSERT_TRUE(ParsePath("A1,A2,A3,A4,A5,A6,A7,A8", &path, &why));
  EXPECT_EQ(path.size(), 8u);

  path = {A("OLD")};
  EXPECT_FALSE(ParsePath("A1,A2,A3,A4,A5,A6,A7,A8,A9", &path, &why));
  EXPECT_EQ(why, "more than eight digipeaters");
  EXPECT_FALSE(ParsePath("RELAY,WIDE-99", &path, &why));
  EXPECT_EQ(why, "bad call WIDE-99");
  EXPECT_EQ(path, std::vector<Address>{A("OLD")});
}

// A converse line becomes a UI command frame from MYCALL to the UNPROTO
// destination via its path, written out here byte by byte.
TEST(Converse, LineBecomesAUiFrame) {
  Frame frame;
  std::string why;
  ASSERT_TRUE(ConverseFrame("K1AAA", "ZOLT", "RELAY,WIDE", "ok", &frame, &why)) << why;
  EXPECT_EQ(
      Encode(frame),
      Hex("B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 60  A4 8A 98 82 B2 40 60  AE 92 88 8A 40 40 61  03 F0  6F 6B"));
  ASSERT_TRUE(ConverseFrame("K1AAA", "ZOLT", "", "hi", &frame, &why)) << why;
  EXPECT_EQ(Encode(frame), Hex("B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 61  03 F0  68 69"));

  EXPECT_FALSE(ConverseFrame("NOCALL-99", "ZOLT", "RELAY", "x", &frame, &why));
  EXPECT_EQ(why, "bad MYCALL NOCALL-99");
  EXPECT_FALSE(ConverseFrame("K1AAA", "TOOLONGCALL", "RELAY", "x", &frame, &why));
  EXPECT_EQ(why, "bad destination TOOLONGCALL");
  EXPECT_FALSE(ConverseFrame("K1AAA", "ZOLT", "RELAY,W!DE", "x", &frame, &why));
  EXPECT_EQ(why, "bad call W!DE");
}

// A frame in one line for the air log: UI frames as a monitor line with the
// path, other kinds named with their poll (command) or final (response) bit.
TEST(Describe, FramesOfEachKind) {
  struct Case {
    const char* bytes;
    const char* text;
  };
  // ZOLT (command) from K1AAA via RELAY (repeated, last), then control,
  // PID, info.
  const Case cases[] = {
      {"B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 60  A4 8A 98 82 B2 40 E1  03 F0 68 69", "K1AAA>ZOLT,RELAY*:hi"},
      {"B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 61  03 CF 68 69", "K1AAA>ZOLT <UI CF>:hi"},
      {"B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 61  3F", "K1AAA>ZOLT <SABM P>"},
      {"B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 61  6F", "K1AAA>ZOLT <SABME>"},
      {"B4 9E 98 A8 40 40 60  96 62 82 82 82 40 E1  1F", "K1AAA>ZOLT <DM F>"},
      {"B4 9E 98 A8 40 40 60  96 62 82 82 82 40 E1  73", "K1AAA>ZOLT <UA F>"},
      {"B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 61  53", "K1AAA>ZOLT <DISC P>"},
      {"B4 9E 98 A8 40 40 E0  96 62 82 82 82 40 61  00 F0 68 69", "K1AAA>ZOLT <I>:hi"},
      {"B4 9E 98 A8 40 40 60  96 62 82 82 82 40 E1  21", "K1AAA>ZOLT <RR>"},
      {"B4 9E 98 A8 40 40 60  96 62 82 82 82 40 E1  29", "K1AAA>ZOLT <REJ>"},
  };
  for (const Case& c : cases) {
    Frame frame;
    std::string why;
    ASSERT_TRUE(Decode(Hex(c.bytes), &frame, &why)) << c.bytes << ": " << why;
    EXPECT_EQ(Describe(frame), c.text) << c.bytes;
  }
}

}  // namespace
}  // namespace zolt::ax25
