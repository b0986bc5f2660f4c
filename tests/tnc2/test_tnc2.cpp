#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "text/text.h"
#include "tnc2/channel_file.h"
#include "tnc2/monitor.h"
#include "tnc2/tnc2.h"

namespace zolt::tnc2 {
namespace {

std::string Say(Tnc& tnc, const std::string& bytes) {
  tnc.TakeOutput();
  tnc.FromHost(bytes);
  return tnc.TakeOutput();
}

// A TNC set up as ZOLT leaves it: echo, monitor headers on separate lines and
// automatic line feeds off, in converse mode.
void Quiet(Tnc& tnc, const std::string& call) {
  Say(tnc, "\003Echo off\rHEaderln off\rAUTOLF off\rMYCALL " + call + "\rUN ZOLT via RELAY\rconv\r");
  tnc.TakeOutput();
}

TEST(TncCommands, InitialisationListAnswersWithOldValues) {
  Tnc tnc;
  // Echo is still on while "Echo off" is typed, so the command comes back
  // before its answer.
  EXPECT_EQ(Say(tnc, "\x03\r"), "cmd:\r\ncmd:");
  EXPECT_EQ(Say(tnc, "Echo off\r"), "Echo off\r\nECHO     was ON\r\ncmd:");

  struct Case {
    const char* sent;
    const char* answer;
  };
  const Case cases[] = {
      {"MRPT off", "MRPT     was ON"},
      {"FLow off", "FLOW     was ON"},
      {"MCOM off", "MCOM     was OFF"},
      {"MSTamp off", "MSTAMP   was OFF"},
      {"SCReenln 0", "SCREENLN was 80"},
      {"PAClen 0", "PACLEN   was 96"},
      {"HEaderln off", "HEADERLN was ON"},
      {"UN ZOLT via RELAY", "UNPROTO  was CQ"},
      {"DIGi on", "DIGIPEAT was ON"},
      {"LFadd off", "LFADD    was OFF"},
      {"AUTOLF off", "AUTOLF   was ON"},
      {"B E 0", "BEACON   was EVERY 0"},
      {"MAX 1", "MAXFRAME was 4"},
      {"AX25 off", "AX25L2V2 was ON"},
      {"TXD 50", "TXDELAY  was 30"},
      {"MYA RELAY", "MYALIAS  was"},
      {"MYCALL n0call", "MYCALL   was NOCALL"},
      {"BT @151430/ZOLT 1.14 on line.", "BTEXT    was"},
      // What the quit sequence sends.
      {"B E 100", "BEACON   was EVERY 0"},
      {"Echo on", "ECHO     was OFF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Say(tnc, std::string(c.sent) + "\r"), std::string(c.answer) + "\r\ncmd:") << c.sent;
  // Echo is back on: the line is repeated, and without AUTOLF its end is a
  // bare carriage return.
  EXPECT_EQ(Say(tnc, "Flow on\r"), "Flow on\rFLOW     was OFF\r\ncmd:");
  EXPECT_EQ(Say(tnc, "AUTO ON\r"), "AUTO ON\rAUTOLF   was OFF\r\ncmd:");

  EXPECT_EQ(tnc.Setting("MYCALL"), "N0CALL");
  EXPECT_EQ(tnc.Setting("MYALIAS"), "RELAY");
  EXPECT_EQ(tnc.Setting("BEACON"), "EVERY 100");
  EXPECT_EQ(tnc.Setting("SCREENLN"), "0");
  EXPECT_EQ(tnc.Setting("PACLEN"), "0");
  EXPECT_EQ(tnc.Setting("BTEXT"), "@151430/ZOLT 1.14 on line.");
  EXPECT_EQ(tnc.Commands().size(), std::size(cases) + 3);
}

TEST(TncCommands, QueriesAndUnprotoForms) {
  Tnc tnc;
  Say(tnc, "\003E off\r");
  EXPECT_EQ(Say(tnc, "UN \r"), "UNPROTO  CQ\r\ncmd:");
  Say(tnc, "UN ZOLT via RELAY\r");
  EXPECT_EQ(Say(tnc, "UN \r"), "UNPROTO  ZOLT VIA RELAY\r\ncmd:");
  Say(tnc, "UNproto ZOLT VIA WIDE1-1,WIDE2-1\r");
  EXPECT_EQ(Say(tnc, "un\r"), "UNPROTO  ZOLT VIA WIDE1-1,WIDE2-1\r\ncmd:");
  // A new path is set by repeating the answer up to the blank after VIA.
  Say(tnc, "UNPROTO  ZOLT VIA WIDE,RELAY\r");
  EXPECT_EQ(tnc.Setting("UNPROTO"), "ZOLT VIA WIDE,RELAY");
  // An empty path leaves the destination alone.
  Say(tnc, "UN ZOLT via \r");
  EXPECT_EQ(tnc.Setting("UNPROTO"), "ZOLT");
  EXPECT_EQ(Say(tnc, "mrpt\r"), "MRPT     ON\r\ncmd:");
  EXPECT_EQ(Say(tnc, "TXD\r"), "TXDELAY  30\r\ncmd:");
}

TEST(TncCommands, UnknownCommandsAndBadValuesChangeNothing) {
  Tnc tnc;
  Say(tnc, "\003Echo off\r");
  struct Case {
    const char* sent;
    const char* answer;
    const char* setting;
    const char* kept;
  };
  const Case cases[] = {
      {"XYZZY", "?EH", "", ""},
      {"F on", "?EH", "FLOW", "ON"},  // shorter than FLow
      {"MRPTX off", "?EH", "MRPT", "ON"},
      // SCRN is no abbreviation of SCREENLN (the letters must run on from its
      // start), so a TNC-2 refuses it and keeps its screen length.
      {"SCRn 0", "?EH", "SCREENLN", "80"},
      {"SCRN 0", "?EH", "SCREENLN", "80"},
      {"PA 0", "?EH", "PACLEN", "96"},
      {"PACLENX 0", "?EH", "PACLEN", "96"},
      {"PAC 300", "?bad", "PACLEN", "96"},
      {"MRPT maybe", "?bad", "MRPT", "ON"},
      {"MAX 9", "?bad", "MAXFRAME", "4"},
      {"TXD 5x", "?bad", "TXDELAY", "30"},
      {"MYCALL TOOLONGCALL", "?bad", "MYCALL", "NOCALL"},
      {"MYCALL N0CALL-16", "?bad", "MYCALL", "NOCALL"},
      {"UN ZOLT over RELAY", "?bad", "UNPROTO", "CQ"},
      {"UN ZOLT via A,B,C,D,E,F,G,H,I", "?bad", "UNPROTO", "CQ"},
      {"B X 5", "?bad", "BEACON", "EVERY 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Say(tnc, std::string(c.sent) + "\r"), std::string(c.answer) + "\r\ncmd:") << c.sent;
    if (*c.setting) {
      EXPECT_EQ(tnc.Setting(c.setting), c.kept) << c.sent;
    }
  }
}

// MYCALL and the UNPROTO path take exactly the calls a frame's address
// carries, the rule of ParseAddress: 1 to 6 letters and digits in any case,
// and an SSID of one or two digits up to 15.
TEST(TncCommands, CallSettingsTakeWhatAnAddressCarries) {
  const struct {
    const char* call;
    bool ok;
  } cases[] = {
      {"N0CALL", true},     {"n0call", true},     {"K1A-01", true},    {"N0CALL-15", true}, {"A", true},
      {"N0CALL-16", false}, {"ABCDEFG", false},   {"K1A-", false},     {"-1", false},       {"K1*A", false},
      {"K1A-1-2", false},   {"K1A-123", false},   {"K1A-x", false},    {"K1\xC4" "A", false},
  };
  for (const auto& c : cases) {
    ax25::Address address;
    EXPECT_EQ(ax25::ParseAddress(c.call, &address), c.ok) << c.call;
    Tnc tnc;
    Say(tnc, "\003Echo off\r");
    const std::string answer = Say(tnc, std::string("MYCALL ") + c.call + "\r");
    EXPECT_EQ(answer, c.ok ? "MYCALL   was NOCALL\r\ncmd:" : "?bad\r\ncmd:") << c.call;
    EXPECT_EQ(tnc.Setting("MYCALL"), c.ok ? Upper(c.call) : "NOCALL") << c.call;
    const std::string path = Say(tnc, std::string("UN ZOLT via RELAY,") + c.call + "\r");
    EXPECT_EQ(path, c.ok ? "UNPROTO  was CQ\r\ncmd:" : "?bad\r\ncmd:") << c.call;
  }
}

TEST(TncCommands, PromptsAndModes) {
  Tnc tnc;
  EXPECT_FALSE(tnc.InCommandMode());
  Say(tnc, "\003Echo off\r");
  EXPECT_EQ(Say(tnc, "\x03"), "cmd:");
  EXPECT_EQ(Say(tnc, "\x03\x03"), "cmd:cmd:");
  EXPECT_EQ(Say(tnc, "\r"), "cmd:");
  // An abandoned command is never taken.
  EXPECT_EQ(Say(tnc, "MRPT off\x03"), "cmd:");
  EXPECT_EQ(tnc.Setting("MRPT"), "ON");
  EXPECT_EQ(Say(tnc, "conv\r"), "");
  EXPECT_FALSE(tnc.InCommandMode());
  Say(tnc, "\003K\r");
  EXPECT_FALSE(tnc.InCommandMode());
  Say(tnc, "\003CONVERSE\r");
  EXPECT_FALSE(tnc.InCommandMode());
  // D with no connection only prompts again.
  EXPECT_EQ(Say(tnc, "\003D\r"), "cmd:cmd:");
}

TEST(TncEcho, TypedLinesAndLineEnds) {
  struct Case {
    const char* setup;  // command-mode lines before returning to converse
    const char* typed;
    const char* echoed;
    const char* frame;
  };
  const Case cases[] = {
      {"", "abc\r", "abc\r\n", "abc"},
      {"AUTOLF off\r", "abc\r", "abc\r", "abc"},
      {"Echo off\r", "abc\r", "", "abc"},
      {"", "ab\bc\r", "ab\b \bc\r\n", "ac"},
      {"BKondel off\r",
       "ab\x7f"
       "c\r",
       "ab\\c\r\n", "ac"},
      {"", "\bx\n\r", "x\r\n", "x"},
  };
  for (const Case& c : cases) {
    Tnc tnc;
    Say(tnc, std::string("\x03") + c.setup + "conv\r");
    EXPECT_EQ(Say(tnc, c.typed), c.echoed) << c.typed;
    ASSERT_EQ(tnc.SentFrames().size(), 1u) << c.typed;
    EXPECT_EQ(tnc.SentFrames()[0].text, c.frame);
  }
}

// A fresh TNC sends a typed line as a frame by itself at 96 characters, so a
// longer beacon goes out in two frames; PAClen 0 lets a line run to 256.
TEST(TncConverse, PaclenSplitsLongLinesUntilSet) {
  Tnc tnc;
  Quiet(tnc, "N0CALL");
  const std::string beacon(120, 'b');
  Say(tnc, beacon + "\r");
  ASSERT_EQ(tnc.SentFrames().size(), 2u);
  EXPECT_EQ(tnc.SentFrames()[0].text, beacon.substr(0, 96));
  EXPECT_EQ(tnc.SentFrames()[1].text, beacon.substr(96));

  Say(tnc, "\003PAClen 0\rconv\r");
  Say(tnc, beacon + "\r");
  ASSERT_EQ(tnc.SentFrames().size(), 3u);
  EXPECT_EQ(tnc.SentFrames()[2].text, beacon);
  const std::string longest(300, 'x');
  Say(tnc, longest + "\r");
  ASSERT_EQ(tnc.SentFrames().size(), 5u);
  EXPECT_EQ(tnc.SentFrames()[3].text, longest.substr(0, 256));
  EXPECT_EQ(tnc.SentFrames()[4].text, longest.substr(256));

  Say(tnc, "\003PAC 40\rconv\r");
  Say(tnc, beacon + "\r");
  ASSERT_EQ(tnc.SentFrames().size(), 8u);
  EXPECT_EQ(tnc.SentFrames()[7].text, beacon.substr(80));
}

TEST(TncChannel, ConverseLinesAreHeardByTheOthers) {
  Channel channel;
  Tnc a(&channel), b(&channel), c(&channel);
  Quiet(a, "N0AAA");
  Quiet(b, "N0BBB");
  Quiet(c, "N0CCC");
  Say(c, "\003MRPT off\rconv\r");
  std::vector<std::string> sent;
  a.on_send = [&](const SentFrame& frame) { sent.push_back(frame.text); };

  EXPECT_EQ(Say(a, "hello\r"), "");
  EXPECT_EQ(b.TakeOutput(), "N0AAA>ZOLT,RELAY:hello\r");
  EXPECT_EQ(c.TakeOutput(), "N0AAA>ZOLT:hello\r");
  EXPECT_EQ(a.TakeOutput(), "");
  ASSERT_EQ(a.SentFrames().size(), 1u);
  EXPECT_EQ(a.SentFrames()[0].source, "N0AAA");
  EXPECT_EQ(a.SentFrames()[0].destination, "ZOLT");
  EXPECT_EQ(a.SentFrames()[0].path, std::vector<std::string>{"RELAY"});
  EXPECT_EQ(sent, std::vector<std::string>{"hello"});

  // A frame heard in command mode follows the prompt on the same line.
  Say(b, "\x03");
  Say(a, "again\r");
  EXPECT_EQ(b.TakeOutput(), "N0AAA>ZOLT,RELAY:again\r");
  b.FromHost("\x03");
  Say(a, "third\r");
  EXPECT_EQ(b.TakeOutput(), "cmd:N0AAA>ZOLT,RELAY:third\r");

  // A long line goes out in pieces of 96 characters, as PACLEN cuts it.
  Say(a, std::string(98, 'x') + "\r");
  ASSERT_EQ(a.SentFrames().size(), 5u);
  EXPECT_EQ(a.SentFrames()[3].text, std::string(96, 'x'));
  EXPECT_EQ(a.SentFrames()[4].text, "xx");
}

TEST(TncChannel, LeavingTheChannelStopsDelivery) {
  Channel channel;
  Tnc a(&channel);
  Quiet(a, "N0AAA");
  {
    Tnc b(&channel);
    EXPECT_EQ(channel.Members().size(), 2u);
  }
  EXPECT_EQ(channel.Members().size(), 1u);
  Say(a, "anyone\r");  // must not reach the TNC that has gone
  EXPECT_EQ(a.SentFrames().size(), 1u);
}

TEST(TncMonitor, HeaderForms) {
  struct Case {
    const char* settings;
    std::vector<std::string> path;
    const char* printed;
  };
  const Case cases[] = {
      {"", {}, "N0ABC>ZOLT:hi\r"},
      {"", {"RELAY"}, "N0ABC>ZOLT,RELAY:hi\r"},
      {"", {"RELAY*", "WIDE*", "WIDE2"}, "N0ABC>ZOLT,RELAY,WIDE*,WIDE2:hi\r"},
      {"", {"WIDE1-1*", "WIDE2-1"}, "N0ABC>ZOLT,WIDE1-1*,WIDE2-1:hi\r"},
      {"MRPT off\r", {"RELAY*", "WIDE"}, "N0ABC>ZOLT:hi\r"},
      {"HEADERLN on\r", {"RELAY*"}, "N0ABC>ZOLT,RELAY*:\rhi\r"},
      {"AUTOLF on\r", {}, "N0ABC>ZOLT:hi\r\n"},
      {"MONITOR off\r", {"RELAY"}, ""},
  };
  for (const Case& c : cases) {
    Tnc tnc;
    Quiet(tnc, "N0CALL");
    Say(tnc, std::string("\x03") + c.settings + "conv\r");
    tnc.Hear("N0ABC", "ZOLT", c.path, "hi");
    EXPECT_EQ(tnc.TakeOutput(), c.printed) << c.settings;
  }
}

TEST(TncConnection, ReportsAndConnectedConverse) {
  Channel channel;
  Tnc tnc(&channel), other(&channel);
  Quiet(tnc, "N0CALL");
  Quiet(other, "N0OTH");

  tnc.ReportConnect("K1ABC");
  EXPECT_EQ(tnc.TakeOutput(), "*** CONNECTED to K1ABC\r");
  EXPECT_EQ(tnc.ConnectedTo(), "K1ABC");
  // What is typed on a connection goes to the connected station only.
  Say(tnc, "\003K\rhow are you\r");
  ASSERT_EQ(tnc.SentFrames().size(), 1u);
  EXPECT_EQ(tnc.SentFrames()[0].destination, "K1ABC");
  EXPECT_EQ(other.TakeOutput(), "");

  EXPECT_EQ(Say(tnc, "\003D\r"), "cmd:*** DISCONNECTED\r\ncmd:");
  EXPECT_EQ(tnc.ConnectedTo(), "");
  tnc.ReportDisconnect();  // nothing left to end
  EXPECT_EQ(tnc.TakeOutput(), "");

  tnc.ReportConnect("K1ABC");
  tnc.ReportDisconnect();
  EXPECT_EQ(tnc.TakeOutput(), "*** CONNECTED to K1ABC\r*** DISCONNECTED\r");
}

// --- Scenarios ---------------------------------------------------------------

// 2026-06-15 14:30:00 as the scenario's local clock counts it.
double JuneFifteenth() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 5;
  t.tm_mday = 15;
  t.tm_hour = 14;
  t.tm_min = 30;
  return static_cast<double>(timegm(&t));
}

class ScenarioTest : public ::testing::Test {
 protected:
  void Start(const std::string& text) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario(text, "test.scn", &scenario, &error)) << error;
    tnc_ = std::make_unique<Tnc>(&channel_);
    Quiet(*tnc_, "N0CALL");
    player_ = std::make_unique<ScenarioPlayer>(
        scenario, &channel_, [this] { return now_; }, [this] { return JuneFifteenth() + (now_ - 100); });
    tnc_->on_send = [this](const SentFrame& frame) { player_->HostSent(frame); };
  }
  // What the TNC printed once the clock reads `t`.
  std::string At(double t) {
    now_ = t;
    player_->Play();
    return tnc_->TakeOutput();
  }

  double now_ = 100;  // the player's clock does not start at 0
  Channel channel_;
  std::unique_ptr<Tnc> tnc_;
  std::unique_ptr<ScenarioPlayer> player_;
};

TEST_F(ScenarioTest, TimedLinesArriveAtTheirTimes) {
  Start(
      "# timed lines\n"
      "at 5 N0ABC>ZOLT,RELAY:!3944.00N/10459.00W/hello\r\n"
      "every 10 from 2 WX1>ZOLT:@{DDHHMM}/tick {HHMMSS}\n"
      "\n"
      "every 30 $GPVTG,054,T\n"
      "connect K1ABC at 7\n"
      "disconnect at 8.5\n");
  EXPECT_EQ(player_->NextEventTime(), 102);
  EXPECT_EQ(At(101.9), "");
  EXPECT_EQ(At(102), "WX1>ZOLT:@151430/tick 143002\r");
  EXPECT_EQ(player_->NextEventTime(), 105);
  EXPECT_EQ(At(106), "N0ABC>ZOLT,RELAY:!3944.00N/10459.00W/hello\r");
  EXPECT_EQ(At(108), "*** CONNECTED to K1ABC\r");
  EXPECT_EQ(At(112), "*** DISCONNECTED\rWX1>ZOLT:@151430/tick 143012\r");
  // Several due at once come in time order.
  EXPECT_EQ(At(132), "WX1>ZOLT:@151430/tick 143032\r$GPVTG,054,T\rWX1>ZOLT:@151430/tick 143032\r");
  EXPECT_EQ(player_->NextEventTime(), 142);
}

TEST_F(ScenarioTest, TrackReportsFollowTheWaypoints) {
  // 60 nautical miles due north and back, at 60 knots.
  Start(
      "track K0MOB\n"
      "  path WIDE1-1\n"
      "  speed 69.0468 mph\n"
      "  every 60 from 0\n"
      "  comment I-25\n"
      "  point 39.0 -105.0\n"
      "  point 40N 105W\n"
      "end\n");
  EXPECT_EQ(At(100), "K0MOB>ZOLT,WIDE1-1:@151430/3900.00N/10500.00W/000/060/I-25\r");
  EXPECT_EQ(At(160), "K0MOB>ZOLT,WIDE1-1:@151431/3901.00N/10500.00W/000/060/I-25\r");
  EXPECT_NE(At(100 + 5400).find("/3930.00N/10500.00W/180/060/"), std::string::npos);
}

TEST(TrackPosition, AlongTheLegsAndAroundAgain) {
  Track track;
  track.knots = 60;
  track.points = {{0, 0}, {1, 0}, {1, 1}};  // north 60 miles, east 60 miles, back south-west
  struct Case {
    double elapsed;
    double lat, lon, course;
  };
  const double diagonal = 60 * std::sqrt(2.0);
  const Case cases[] = {
      {0, 0, 0, 0},
      {1800, 0.5, 0, 0},
      {3600 + 1800, 1, 0.5, 90},
      {7200 + diagonal * 30, 0.5, 0.5, 225},
      {7200 + diagonal * 60, 0, 0, 0},  // round again
  };
  for (const Case& c : cases) {
    const TrackFix fix = TrackPosition(track, c.elapsed);
    EXPECT_NEAR(fix.lat, c.lat, 1e-3) << c.elapsed;
    EXPECT_NEAR(fix.lon, c.lon, 1e-3) << c.elapsed;
    EXPECT_NEAR(std::fmod(fix.course + 360, 360), c.course, 0.5) << c.elapsed;
    EXPECT_EQ(fix.knots, 60);
  }
  track.points.resize(1);  // a fixed station
  EXPECT_EQ(TrackPosition(track, 5000).knots, 0);
}

TEST_F(ScenarioTest, TrackTextTemplatesMakeNmeaSentences) {
  Start(
      "track K0GPS\n"
      "  every 10 from 0\n"
      "  speed 10 kt\n"
      "  text "
      "$GPGGA,{HHMMSS},{NMEALAT},{NMEALON},1,04,1.0,0,M,,,,*{CS}{CR}$GPVTG,{CCC},T,{CCC},M,{SSS},N,{KMH},K*{CS}\n"
      "  point 39.5 -104.5\n"
      "  point 39.5 -104.0\n"
      "end\n");
  const std::string printed = At(100);
  EXPECT_EQ(printed.rfind("K0GPS>ZOLT:$GPGGA,143000,3930.00,N,10430.00,W,1,04,1.0,0,M,,,,*", 0), 0u) << printed;
  EXPECT_NE(printed.find("\r$GPVTG,090,T,090,M,010,N,019,K*"), std::string::npos) << printed;
}

// A track's course, speed and rate fields are rounded and held to three
// digits, so that a sentence built from them keeps its columns: 600 knots is
// 1111.2 km/h, shown as 999.
TEST_F(ScenarioTest, TrackFieldsAreRoundedAndHeldToThreeDigits) {
  Start(
      "track K0JET\n"
      "  every 10 from 0\n"
      "  speed 600 kt\n"
      "  text {CCC}/{SSS}/{KMH}\n"
      "  point 39.5 -104.5\n"
      "  point 39.5 -90.0\n"
      "end\n");
  EXPECT_EQ(At(100), "K0JET>ZOLT:090/600/999\r");
}

TEST_F(ScenarioTest, ReceiverTimeIsLocalTimeLessTheGpsOffset) {
  // The map list adds -8 hours to a receiver's time, so the receiver prints
  // local time plus 8 hours, past midnight here.
  Start("gps-offset -8\nat 1 N0GPS>GPS:$GPGGA,{GPSHHMMSS},{HHMMSS}\nat 2 X>GPS:{GPSHHMMSS}\n");
  EXPECT_EQ(At(101), "N0GPS>GPS:$GPGGA,223001,143001\r");
  now_ = 100;
  Start("gps-offset 11\nat 1 N0GPS>GPS:{GPSHHMMSS}\n");
  EXPECT_EQ(At(101), "N0GPS>GPS:033001\r");
}

TEST(ExpandTokens, ChecksumsAndLiteralBraces) {
  const std::map<std::string, std::string> fields{{"CALL", "K1ABC"}};
  EXPECT_EQ(ExpandTokens("$GPGLL,4916.45,N,12311.12,W,225444,A,*{CS}", fields),
            "$GPGLL,4916.45,N,12311.12,W,225444,A,*1D");
  EXPECT_EQ(ExpandTokens("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*{CS}", fields),
            "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
  EXPECT_EQ(ExpandTokens("{CALL}:N0CALL   :hi{1 {NOPE} {", fields), "K1ABC:N0CALL   :hi{1 {NOPE} {");
}

TEST_F(ScenarioTest, AcknowledgerAnswersMessagesWithANumber) {
  Start("ack K1ABC after 3\nack w2xyz\n");
  EXPECT_EQ(player_->NextEventTime(), std::numeric_limits<double>::infinity());
  At(110);
  tnc_->FromHost("K1ABC    :hello{7\r");
  tnc_->FromHost("N0XYZ    :not for an acknowledger{1\r");
  tnc_->FromHost("K1ABC    :no number\r");
  tnc_->FromHost("W2XYZ    :second{B\r");
  EXPECT_EQ(player_->NextEventTime(), 112);
  EXPECT_EQ(At(111.9), "");
  EXPECT_EQ(At(112), "W2XYZ>ZOLT:N0CALL   :ackB\r");
  EXPECT_EQ(At(113), "K1ABC>ZOLT:N0CALL   :ack7\r");
  EXPECT_EQ(At(200), "");
}

TEST(ParseScenario, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"at x N0ABC>ZOLT:hi\n", "test.scn:1: at needs a time"},
      {"# fine\nat 5\n", "test.scn:2: at needs a line"},
      {"every 0 hi\n", "test.scn:1: every needs a period"},
      {"every -5 hi\n", "test.scn:1: every needs a period"},
      {"bogus line\n", "test.scn:1: unknown line bogus"},
      {"connect at 5\n", "test.scn:1: connect needs a call"},
      {"connect K1ABC 5\n", "test.scn:1: connect needs at SECONDS"},
      {"ack K1ABC later\n", "test.scn:1: ack takes only after SECONDS"},
      {"\ntrack K1\n  point 1 2\n", "test.scn:2: track K1 has no end"},
      {"track K1\nend\n", "test.scn:2: track K1 has no point"},
      {"track K1\n point 91 0\nend\n", "test.scn:2: point needs"},
      {"track K1\n point 10 20 30\nend\n", "test.scn:2: point needs"},
      {"track K1\n speed 5 furlongs\nend\n", "test.scn:2: speed unit"},
      {"track K1\n wobble\nend\n", "test.scn:2: unknown track line wobble"},
  };
  for (const Case& c : cases) {
    Scenario scenario;
    std::string error;
    EXPECT_FALSE(ParseScenario(c.text, "test.scn", &scenario, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  std::string error;
  Scenario scenario;
  EXPECT_FALSE(LoadScenario("/nonexistent/demo.scn", &scenario, &error));
  EXPECT_NE(error.find("/nonexistent/demo.scn"), std::string::npos);
}

// --- On a radio --------------------------------------------------------------

// A radio that keeps what the TNC gives it.
class RecordingRadio : public Radio {
 public:
  void Send(const ax25::Frame& frame) override { sent.push_back(frame); }
  void KeyingDelay(int tens_of_ms) override { delays.push_back(tens_of_ms); }
  std::vector<ax25::Frame> sent;
  std::vector<int> delays;
};

// A TNC on a radio, set up as ZOLT's initialisation leaves it.
struct RadioTnc {
  RadioTnc() {
    tnc.AttachRadio(&radio);
    Say(tnc,
        "\x03\rEcho off\rMRPT off\rFLow off\rMCOM off\rMSTamp off\rSCReenln 0\rPAClen 0\rMYCALL N0CALL\r"
        "HEaderln off\rUN ZOLT via RELAY\rDIGi on\rLFadd off\rAUTOLF off\rB E 0\rMYA RELAY\rconv\r");
  }
  ~RadioTnc() { tnc.AttachRadio(nullptr); }
  RecordingRadio radio;
  Tnc tnc;
};

ax25::Frame Heard(const std::string& monitor_line) {
  ax25::Frame frame;
  std::string why;
  EXPECT_TRUE(ax25::ParseMonitorLine(monitor_line, &frame, &why)) << monitor_line << ": " << why;
  return frame;
}

// Commands never go on the air; converse lines go as UI command frames
// from MYCALL to the UNPROTO destination via its path, repeated bits clear.
TEST(TncOnRadio, ConverseLinesAreUiFramesAndCommandsStayOffTheAir) {
  RadioTnc t;
  EXPECT_TRUE(t.radio.sent.empty());
  Say(t.tnc, "@151430/ZOLT 1.14 on line.\r");
  ASSERT_EQ(t.radio.sent.size(), 1u);
  const ax25::Frame& frame = t.radio.sent[0];
  EXPECT_EQ(ax25::AddressText(frame.source), "N0CALL");
  EXPECT_EQ(ax25::AddressText(frame.destination), "ZOLT");
  ASSERT_EQ(frame.digipeaters.size(), 1u);
  EXPECT_EQ(frame.digipeaters[0], (ax25::Address{"RELAY", 0, false}));
  EXPECT_TRUE(frame.destination.flag);
  EXPECT_FALSE(frame.source.flag);
  EXPECT_EQ(frame.control, ax25::kControlUi);
  EXPECT_EQ(frame.pid, ax25::kPidNoLayer3);
  EXPECT_EQ(frame.info, "@151430/ZOLT 1.14 on line.");

  // A command-mode visit and the terminal mode's commands: answered, not sent.
  Say(t.tnc, "\x03MYCALL N0CALL-7\rD\rBT hello\rUN ZOLT via WIDE1-1,WIDE2-2\rconv\r");
  EXPECT_EQ(t.radio.sent.size(), 1u);
  Say(t.tnc, "x\r");
  ASSERT_EQ(t.radio.sent.size(), 2u);
  EXPECT_EQ(ax25::MonitorHeader(t.radio.sent[1], true), "N0CALL-7>ZOLT,WIDE1-1,WIDE2-2");
}

// Heard frames print as a TNC-2 prints them for its settings.
TEST(TncOnRadio, HeardFramesFollowTheMonitorSettings) {
  struct Case {
    const char* settings;
    const char* heard;
    const char* printed;
  };
  const Case cases[] = {
      // ZOLT's own settings: MRPT off, one line, a carriage return.
      {"", "K1AAA>ZOLT,RELAY*,WIDE:hello", "K1AAA>ZOLT:hello\r"},
      {"MRPT on\r", "K1AAA>ZOLT,RELAY*,WIDE:hello", "K1AAA>ZOLT,RELAY*,WIDE:hello\r"},
      {"MRPT on\r", "K1AAA-15>OTHER-1,RELAY,WIDE2-2:x", "K1AAA-15>OTHER-1,RELAY,WIDE2-2:x\r"},
      {"MRPT on\r", "K1AAA>ZOLT,RELAY,WIDE*:x", "K1AAA>ZOLT,RELAY,WIDE*:x\r"},
      {"HEADERLN on\r", "K1AAA>ZOLT:x", "K1AAA>ZOLT:\rx\r"},
      {"AUTOLF on\r", "K1AAA>ZOLT:x", "K1AAA>ZOLT:x\r\n"},
      {"HEADERLN on\rAUTOLF on\r", "K1AAA>ZOLT:x", "K1AAA>ZOLT:\r\nx\r\n"},
      {"MONITOR off\r", "K1AAA>ZOLT:x", ""},
  };
  for (const Case& c : cases) {
    RadioTnc t;
    Say(t.tnc, std::string("\x03") + c.settings + "conv\r");
    t.tnc.HearFrame(Heard(c.heard), 0);
    EXPECT_EQ(t.tnc.TakeOutput(), c.printed) << c.settings << c.heard;
  }

  // Connected-mode frames and other protocols are not shown with MCOM off.
  RadioTnc t;
  ax25::Frame other = Heard("K1AAA>ZOLT:x");
  other.pid = 0xCF;
  t.tnc.HearFrame(other, 0);
  ax25::Frame info = Heard("K1AAA>ZOLT:x");
  info.control = 0x00;  // an I frame
  t.tnc.HearFrame(info, 0);
  EXPECT_EQ(t.tnc.TakeOutput(), "");
}

// A frame whose next digipeater is MYCALL or MYALIAS goes again with that
// digipeater marked, once in 30 seconds; DIGIPEAT off repeats nothing.
TEST(TncOnRadio, DigipeatsForItsCallAndAliasOnce) {
  RadioTnc t;
  t.tnc.HearFrame(Heard("K1AAA>ZOLT,RELAY,WIDE:one"), 100);
  ASSERT_EQ(t.radio.sent.size(), 1u);
  EXPECT_EQ(ax25::MonitorHeader(t.radio.sent[0], true), "K1AAA>ZOLT,RELAY*,WIDE");
  EXPECT_EQ(t.radio.sent[0].info, "one");
  // Heard again (another digipeater's copy) within 30 s: not again.
  t.tnc.HearFrame(Heard("K1AAA>ZOLT,RELAY,WIDE:one"), 129);
  EXPECT_EQ(t.radio.sent.size(), 1u);
  // Already repeated by RELAY, or for another digipeater: not ours.
  t.tnc.HearFrame(Heard("K1AAA>ZOLT,RELAY*,WIDE:two"), 130);
  t.tnc.HearFrame(Heard("K1AAA>ZOLT,WIDE,RELAY:two"), 130);
  EXPECT_EQ(t.radio.sent.size(), 1u);
  // After 30 s the same frame is new again; the own call counts as well.
  t.tnc.HearFrame(Heard("K1AAA>ZOLT,RELAY,WIDE:one"), 130.5);
  t.tnc.HearFrame(Heard("K1AAA>ZOLT,WIDE*,N0CALL:three"), 131);
  ASSERT_EQ(t.radio.sent.size(), 3u);
  EXPECT_EQ(ax25::MonitorHeader(t.radio.sent[2], true), "K1AAA>ZOLT,WIDE,N0CALL*");
  // Every frame heard was printed, once each, the repeats not among them.
  EXPECT_EQ(t.tnc.TakeOutput(),
            "K1AAA>ZOLT:one\rK1AAA>ZOLT:one\rK1AAA>ZOLT:two\rK1AAA>ZOLT:two\rK1AAA>ZOLT:one\rK1AAA>ZOLT:three\r");

  Say(t.tnc, "\003DIGi off\rconv\r");
  t.tnc.HearFrame(Heard("K1AAA>ZOLT,RELAY:four"), 200);
  EXPECT_EQ(t.radio.sent.size(), 3u);
}

// A connect request to MYCALL is answered with DM, as by a TNC with no free
// stream; one to another station, or to the alias, is not answered.
// D-3
TEST(TncOnRadio, ConnectRequestsAreAnsweredWithDm) {
  RadioTnc t;
  ax25::Frame sabm = Heard("K9XYZ>N0CALL:");
  sabm.control = ax25::kControlSabm | ax25::kPollFinal;
  sabm.has_pid = false;
  sabm.info.clear();
  t.tnc.HearFrame(sabm, 0);
  ASSERT_EQ(t.radio.sent.size(), 1u);
  EXPECT_EQ(t.radio.sent[0].control, ax25::kControlDm | ax25::kPollFinal);
  EXPECT_EQ(ax25::AddressText(t.radio.sent[0].destination), "K9XYZ");
  EXPECT_EQ(ax25::AddressText(t.radio.sent[0].source), "N0CALL");
  ax25::Frame elsewhere = sabm;
  elsewhere.destination.call = "RELAY";
  t.tnc.HearFrame(elsewhere, 0);
  EXPECT_EQ(t.radio.sent.size(), 1u);
  EXPECT_EQ(t.tnc.TakeOutput(), "");
  EXPECT_EQ(t.tnc.ConnectedTo(), "");
}

// BEACON EVERY n sends BTEXT every n x 10 s from the setting; 0 stops it.
// AFTER n sends it once the channel has been quiet for n x 10 s.
// D-4, D-3: the first beacon n x 10 s after the setting.
TEST(TncOnRadio, BeaconEveryAndAfter) {
  RadioTnc t;
  auto beacons_by = [&t](double until) {
    for (double now = 0; now <= until; now += 0.5) t.tnc.Tick(now);
    return t.radio.sent.size();
  };
  EXPECT_EQ(beacons_by(100), 0u);
  EXPECT_EQ(t.tnc.NextEventTime(), Tnc::kNever);
  Say(t.tnc,
      "\x03"
      "BT @151430/ZOLT off. TNC only\rB E 3\rconv\r");
  t.radio.sent.clear();
  for (double now = 100; now <= 200; now += 0.5) t.tnc.Tick(now);
  // Set at 100: at 130, 160 and 190.
  ASSERT_EQ(t.radio.sent.size(), 3u);
  EXPECT_EQ(t.radio.sent[0].info, "@151430/ZOLT off. TNC only");
  EXPECT_EQ(ax25::MonitorHeader(t.radio.sent[0], true), "N0CALL>ZOLT,RELAY");
  EXPECT_DOUBLE_EQ(t.tnc.NextEventTime(), 220);
  Say(t.tnc,
      "\x03"
      "B E 0\rconv\r");
  for (double now = 200; now <= 400; now += 0.5) t.tnc.Tick(now);
  EXPECT_EQ(t.radio.sent.size(), 3u);

  Say(t.tnc,
      "\x03"
      "B A 2\rconv\r");
  t.tnc.Tick(400);
  t.tnc.HearFrame(Heard("K1AAA>ZOLT:x"), 410);
  for (double now = 410; now <= 500; now += 0.5) {
    if (now == 425) t.tnc.HearFrame(Heard("K1AAA>ZOLT:y"), now);
    t.tnc.Tick(now);
  }
  // Quiet from 425: one beacon at 445, and none after it while quiet.
  ASSERT_EQ(t.radio.sent.size(), 4u);
  EXPECT_EQ(t.radio.sent[3].info, "@151430/ZOLT off. TNC only");
  EXPECT_EQ(t.tnc.SentFrames().back().text, "@151430/ZOLT off. TNC only");
}

// TXD is the modem's keying delay: told on attaching and on each change.
TEST(TncOnRadio, TxdIsTheKeyingDelay) {
  RadioTnc t;
  ASSERT_EQ(t.radio.delays, std::vector<int>{30});
  Say(t.tnc, "\x03TXD 50\rTXD 999\rconv\r");  // the second is refused
  EXPECT_EQ(t.radio.delays, (std::vector<int>{30, 50}));
  EXPECT_EQ(t.tnc.Setting("TXDELAY"), "50");
}

}  // namespace
}  // namespace zolt::tnc2
