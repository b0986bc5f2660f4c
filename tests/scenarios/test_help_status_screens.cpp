// The help pages, the information page and the station status page, end
// to end: each page row by row, the help pages taking turns wherever they
// are shown, and the status page with its frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen.h"
#include "screens/status.h"
#include "support/png_read.h"
#include "support/scenario.h"
#include "text/text.h"

namespace zolt {
namespace {

const std::string kConfig = ConfigScript({.lon = "122.4", .range = "20"});

const char* const kTitle1 = "       HELP SCREEN ZOLT version 1.14";
const char* const kTitle2 = "      FURTHER HELP... Page 2";

// Help page 1, rows 3 to 23; row 19 without its EGA hint.
const std::vector<std::string> kPage1 = {
    " A - All bcns   G - Grid        L - Latest Bcns  P - Posits      T - Txmt now!",
    " B - BEACON txt H - Help (or ?) M - Msgs & xmt   Q - Quit        U - Unhook",
    " C - Controls   I - Info        N - Nav Charts   R - Rnge rings",
    " D - DeadReckon J - Just WX stn O - Order Latst  S - Send msg    W - When heard",
    " E - Erase Send K - Kill msgs                                    X - cross fiX",
    "",
    " CONTROL CHARACTERS                  ALT CHARACTERS        MAP ON/OFF FEATURES",
    " ^C - Config chng^P - Ping Digi      alt A - Add station   alt C - Cities on/off",
    " ^L - Load File  ^S - Save file      alt B - alter Btext   alt L - Leadrs on/off",
    " ^R - Replay     ^U - Uplink on/off  alt D - Dirct LL inpt alt N - liNes  on/off",
    " ^X - XMT on/off ^Z - Zero memory    alt O - Other Pkts    alt R - Roads  on/off",
    " ^I - Init TNC   ^Q - Query ZOLT     alt M - Map borders   alt T - Tags   on/off",
    " ^V - Via DIGI   ^T - Talk to TNC    alt S - Status        alt W - Water  on/off",
    " ^F - Fix Posit  ^W - CW new msgs    alt P - Purge >24hrs  alt G - loG file o/of",
    "",
    " SpaceBar or (#)-  Display MAP  (# key displays only marked stations.  See P)",
    " Arrow Keys     -  Move cursor.",
    " Home           -  Home screen center to the cursor coordinates",
    " PgUp, PgDn     -  Change range scale by factor of 2 (CTRL-PgUp/Dn for 8)",
    " End            -  Redraw map to last saved position",
    " Return or (+/-)-  Hook station  (+/- cycles through all stations in order)",
};
const char* const kEgaHint = "(use Shift with NumLock off to move faster)";

// Help page 2, rows 3 to 23; row 5 is ZOLT's own.
const std::vector<std::string> kPage2 = {
    " ZOLT assumes standard TAPR-2 commands and works best at 9600 baud.  ZOLT lets",
    " you customize maps to your own net size and event.   See README.map and other",
    "",
    "",
    " ZOLT   sends BCN, POS, OBJ and MSG packets, each on their own decaying period.",
    " When a packet is changed,  it is sent once and 20 secs later.  Then the period",
    " is increased by 20 secs each time.  This results in 6 mins after an hour, etc.",
    " The ToGo box indicates seconds to go to next Xmission. The 20 sec Increment is",
    " adjusted to maintain a reasonable channel throughput based on channel loading.",
    "",
    " Add objects on the map using the  cursor and  alt-A command.  You may transmit",
    " a packet at any time using the  T command.   Only BEACON, ZOLT, CQ, ID, SKYWRN",
    " and MAIL packets are processed unless you press alt-O (Other).   One line msgs",
    " can be sent to other ZOLT stations using the  S key.   Use K to kill incomming",
    " lines and E to erase outgoing lines. Only 1 outgoing line is transmitted until",
    " ACKed.   Others queued up must wait.   The X key  will triangulate a fiX using",
    " bearings from other  ZOLT stations (CSE's with SPD=0).  For some quick demo's,",
    " load the MARTHON.BK or FBALL.BK file and replay MARTHON.HST or FBALL.HST.  See",
    " README.QIK file.   On the map, cycle through each station  using the +/- keys.",
    " Status of on/off map features (alt-C,L,N,T,R,W) is shown with (C)ontrols key.",
    " Alt-G toggles on/off the automatic logging of BEACONS and POSITS to disk.",
};
const char* const kPage2Footer = " **** all times are in DAY-HOUR-MIN format (DDHHMM) and miles are nautical ****";

// Row 1 also carries the schedule box, drawn once a second from column 40.
std::string TitlePart(const std::vector<std::string>& snap) { return Left(Row(snap, 1), 39); }

void ExpectPageOne(const std::vector<std::string>& snap, bool ega, const std::string& label) {
  EXPECT_EQ(RTrim(TitlePart(snap)), kTitle1) << label;
  EXPECT_EQ(Row(snap, 2), "") << label;
  for (int row = 3; row <= 23; ++row) {
    std::string expected = kPage1[static_cast<size_t>(row - 3)];
    if (row == 19 && ega) expected += std::string(" ") + kEgaHint;
    EXPECT_EQ(Row(snap, row), expected) << label << " row " << row;
  }
  // D-99
  // The scenario runner's fixed free memory figure, in the number form
  // from column 55.
  EXPECT_EQ(Row(snap, 24), std::string(54, ' ') + "  Free Memory:  60000") << label;
  EXPECT_EQ(Row(snap, 25), "") << label;
}

void ExpectPageTwo(const std::vector<std::string>& snap, const std::string& label) {
  EXPECT_EQ(RTrim(TitlePart(snap)), kTitle2) << label;
  for (int row = 3; row <= 23; ++row) {
    if (row == 5) continue;
    EXPECT_EQ(Row(snap, row), kPage2[static_cast<size_t>(row - 3)]) << label << " row " << row;
  }
  // The line of ZOLT's own: where to read on, and the net's channel.
  EXPECT_NE(Row(snap, 5).find("README"), std::string::npos) << label;
  EXPECT_NE(Row(snap, 5).find("MHz"), std::string::npos) << label;
  EXPECT_EQ(Row(snap, 24), "") << label;
  EXPECT_EQ(Row(snap, 25), kPage2Footer) << label;
}

TEST(HelpScreens, HelpKeysAlternateThePagesRowByRow) {
  ScenarioRun run = RunScenarioText(kConfig +
                                        "start\nwait 2\nkey \"H\"\nwait 1\nsnap h1\nstate h1\n"
                                        "key \"h\"\nwait 1\nsnap h2\nkey \"?\"\nwait 1\nsnap h3\n",
                                    "help_alternate");
  ASSERT_EQ(run.status, 0) << run.errors;
  ExpectPageOne(run.Snap("h1"), true, "first");
  ExpectPageTwo(run.Snap("h2"), "second");
  ExpectPageOne(run.Snap("h3"), true, "third");
  EXPECT_EQ(run.State("h1").at("CurrentScreen"), "HELP");

  // The yellow band over the title and the white frame round the page.
  const Picture pic = ReadPicture(run.dir + "/h3.png");
  ASSERT_EQ(pic.height, 350);
  EXPECT_EQ(pic.At(2, 8), Screen::PaletteRgb(14));
  EXPECT_EQ(pic.At(600, 16), Screen::PaletteRgb(14));
  EXPECT_EQ(pic.At(600, 18), Screen::PaletteRgb(0));
  EXPECT_EQ(pic.At(0, 200), Screen::PaletteRgb(15));
  EXPECT_EQ(pic.At(638, 200), Screen::PaletteRgb(15));
  EXPECT_EQ(pic.At(300, 349), Screen::PaletteRgb(15));
  EXPECT_EQ(pic.At(639, 200), Screen::PaletteRgb(0));
}

TEST(HelpScreens, PageOneOnCgaHasNoShiftHint) {
  ScenarioRun run =
      RunScenarioText("display cga\n" + kConfig + "start\nwait 2\nkey \"H\"\nwait 1\nsnap h1\n", "help_cga");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto snap = run.Snap("h1");
  ExpectPageOne(snap, false, "cga");
  const Picture pic = ReadPicture(run.dir + "/h1.png");
  ASSERT_EQ(pic.height, 200);
  // The band is 17 x the text scale high; the frame ends at 25 x 8 - 1.
  EXPECT_EQ(pic.At(600, 9), Screen::PaletteRgb(14));
  EXPECT_EQ(pic.At(600, 11), Screen::PaletteRgb(0));
  EXPECT_EQ(pic.At(300, 199), Screen::PaletteRgb(15));
}

TEST(HelpScreens, AnAbandonedQuitShowsThePageNextInTurn) {
  ScenarioRun run = RunScenarioText(kConfig +
                                        "start\nwait 2\nkey \"H\"\nwait 1\n"
                                        "key \"Q\"\nwait 1\nsnap quit\nkey Enter\nwait 1\nsnap back1\n"
                                        "key \"q\" \"x\"\nwait 1\nsnap back2\nstate back2\n",
                                    "help_after_quit");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("quit"), 7), "Hit RETURN to go back to program.  Hit Q to quit..");
  ExpectPageTwo(run.Snap("back1"), "after the first quit");
  ExpectPageOne(run.Snap("back2"), true, "after the second quit");
  EXPECT_FALSE(run.HasFile("BACKUP.BK"));
}

// D-100
TEST(HelpScreens, InformationPage) {
  ScenarioRun run = RunScenarioText(kConfig + "start\nwait 2\nkey \"i\"\nwait 1\nsnap info\nstate info\n", "info_page");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto snap = run.Snap("info");
  EXPECT_EQ(run.State("info").at("CurrentScreen"), "INFO");
  EXPECT_EQ(Row(snap, 2), "      INFORMATION SCREEN");
  EXPECT_EQ(Row(snap, 3), "");
  EXPECT_EQ(Row(snap, 4), " ZOLT uses UI frames for conveying position and status.   It stores new beacons");
  EXPECT_EQ(Row(snap, 5), " in the ALL list and keeps the  latest ones in the  LATEST list.  If the beacon");
  EXPECT_EQ(Row(snap, 6), " is a position report, it is saved in the  POSIT list and displayed on the map.");
  EXPECT_EQ(Row(snap, 7), "");
  EXPECT_EQ(Row(snap, 15), "");
  // Two paragraphs of seven rows each, every row within its 80 columns.
  std::string first, second;
  for (int row = 8; row <= 14; ++row) {
    EXPECT_NE(Row(snap, row), "") << row;
    first += Row(snap, row) + " ";
  }
  for (int row = 16; row <= 22; ++row) {
    EXPECT_NE(Row(snap, row), "") << row;
    second += Row(snap, row) + " ";
  }
  for (const char* word : {"marathon", "D key", "MARTHON.BK", "MARTHON.HST", "CHESS.BK"})
    EXPECT_NE(first.find(word), std::string::npos) << word;
  for (const char* word : {"WX:", "blue", "wind", "hazards", "X", "fox", "Satellite", "HF"})
    EXPECT_NE(second.find(word), std::string::npos) << word;
  EXPECT_NE(Row(snap, 23).find("README"), std::string::npos);
  EXPECT_EQ(Row(snap, 24), "");
  const Picture pic = ReadPicture(run.dir + "/info.png");
  EXPECT_EQ(pic.At(600, 30), Screen::PaletteRgb(5));
  EXPECT_EQ(pic.At(600, 33), Screen::PaletteRgb(0));
  EXPECT_EQ(pic.At(300, 24 * 14), Screen::PaletteRgb(15));
  EXPECT_EQ(pic.At(638, 100), Screen::PaletteRgb(15));
}

// The attribute table as the page shows it: rows 12 to 24, columns 3, 23,
// 42 and 62.
const char* const kAttributes[13][4] = {
    {"  - ARES member", "  - Network Node", "  - Aeronautical", "  - nautical/marine"},
    {"B - Beam antennas", "  - AMTOR ", "b - Battery power", "  - Optical"},
    {"  - CAP member", "  - PBBS system", "  - CW station", "p - Phonepatch"},
    {"  - DX chaser", "Q - ARRL mbr (QST)", "d - Digipeater", "q - CQ"},
    {"E - Emergncy Power", "  - RACES member", "  - EMT qualified", "  - repeater"},
    {"F - Field Portable", "S - Satellite sta", "f - FOX hunter", "  - SSTV"},
    {"G - Generator", "  - TCP-IP", "g - GPS equipped", "  - RTTY"},
    {"  - HF with linear", "U - USB,LSB & CW", "h - HF ", "u - MicroComputer"},
    {"  - Intl Marine VHF", "V - VHF capable", "  - In motion", "v - ATV (FSTV)"},
    {"  - TBD", "W - Wx/Marine VHF", "j - TBD", "w - Weather sensor"},
    {"  - APLINK capable", "  - 10 GHz and up", "k - TBD", "x - FAX"},
    {"L - Landline modem", "Y - TBD", "  - LORAN equipped", "y - TBD"},
    {"M - MARS station", "Z - TBD", "m - mobile", "z - TBD"},
};

// The whole status page as it must stand, in code page 437, one text of 80
// cells a row: the frame first, then the texts over it.
std::vector<std::string> ExpectedStatusPage() {
  std::vector<std::string> page(26, std::string(80, ' '));
  auto put = [&](int row, int col, const std::string& text) {
    for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= 80; ++i)
      page[static_cast<size_t>(row)][static_cast<size_t>(col - 1) + i] = text[i];
  };
  for (int row : {1, 11, 25}) put(row, 2, std::string(78, static_cast<char>(205)));
  for (int col : {1, 40, 80})
    for (int row = 2; row <= 24; ++row) put(row, col, std::string(1, static_cast<char>(186)));
  const struct {
    int row, col;
    unsigned char c;
  } corners[] = {{1, 1, 201}, {1, 80, 187}, {25, 1, 200}, {25, 80, 188}, {11, 40, 206}, {1, 40, 203}, {25, 40, 202}};
  for (const auto& corner : corners) put(corner.row, corner.col, std::string(1, static_cast<char>(corner.c)));
  put(3, 3, "CALL: N0ZLT-7");
  put(5, 3, "NAME: Sample Station");
  put(8, 3, "The following attributes describe");
  put(9, 3, "the stations capabilities");
  put(5, 43, "[ THIS FUNCTION NOT YET IMPLEMENTED ]");
  const int columns[4] = {3, 23, 42, 62};
  for (int k = 0; k < 13; ++k)
    for (int c = 0; c < 4; ++c) put(12 + k, columns[c], kAttributes[k][c]);
  return page;
}

std::string AsUtf8(const std::string& cp437) {
  std::string out;
  for (char c : RTrim(cp437)) out += Utf8(Cp437ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

// K-94: the texts stand over the frame.
TEST(StatusScreen, AltSDrawsTheSamePageEveryTime) {
  ScenarioRun run = RunScenarioText(kConfig +
                                        "start\nwait 2\nkey Alt-S\nwait 1\nsnap s1\nstate s1\n"
                                        "key \"L\"\nwait 1\nkey Alt-S\nwait 1\nsnap s2\n",
                                    "status_page");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.State("s1").at("CurrentScreen"), "STATUS");
  const std::vector<std::string> expected = ExpectedStatusPage();
  for (const char* name : {"s1", "s2"}) {
    const auto snap = run.Snap(name);
    // Row 1 carries the schedule box from column 40 on as well.
    EXPECT_EQ(Left(Row(snap, 1), 3 * 39), AsUtf8(Left(expected[1], 39))) << name;
    for (int row = 2; row <= 25; ++row)
      EXPECT_EQ(Row(snap, row), AsUtf8(expected[static_cast<size_t>(row)])) << name << " row " << row;
  }
  // The text reaching column 80 stands over the frame there.
  EXPECT_EQ(expected[12][79], 'e');
}

TEST(StatusScreen, AttributeTableInLetterOrder) {
  // Entries 1 to 26 are A to Z, 27 to 52 a to z; a lettered text starts
  // with its own letter, and every text keeps its trailing blanks
  // ("  - AMTOR ", "h - HF ").
  for (int k = 1; k <= 52; ++k) {
    const std::string text = StatusAttribute(k);
    const char letter = static_cast<char>(k <= 26 ? 'A' + k - 1 : 'a' + k - 27);
    ASSERT_GE(text.size(), 4u) << k;
    EXPECT_TRUE(text[0] == letter || text[0] == ' ') << k << " " << text;
    EXPECT_EQ(text.substr(1, 3), " - ") << k;
    const int col = (k - 1) / 13, row = (k - 1) % 13;
    EXPECT_EQ(text, kAttributes[row][col]) << k;
  }
  EXPECT_EQ(StatusAttribute(0), "");
  EXPECT_EQ(StatusAttribute(53), "");
}

}  // namespace
}  // namespace zolt

namespace zolt {
namespace {

TEST(StatusScreen, TheFrameIsDrawnInDoubleLines) {
  // The snapshot's pixels, on the EGA page and the CGA one.
  for (const auto& [display, cell] : std::vector<std::pair<std::string, int>>{{"ega", 14}, {"cga", 8}}) {
    SCOPED_TRACE(display);
    const ScenarioRun run =
        RunScenarioText("display " + display + "\n" + kConfig + "start\nwait 2\nkey Alt-S\nwait 1\nsnap s\n",
                        "status_double_" + display);
    ASSERT_EQ(run.status, 0) << run.errors;
    const Picture pic = ReadPicture(run.dir + "/s.png");
    ASSERT_EQ(pic.height, 25 * cell);
    // The single line of the font runs through the cell's row `mid`; a
    // double one is the rows above and below it, and columns 2-3 and 5-6.
    const int mid = cell / 2;
    const uint32_t ground = pic.At(8 * 30, 6 * cell);  // row 7, an empty cell
    auto lit = [&](int x, int y) { return pic.At(x, y) != ground; };
    // Row 1 and row 11 at column 10: two level strokes.
    for (const int row : {1, 11, 25}) {
      const int x = 8 * 9 + 4, top = (row - 1) * cell;
      EXPECT_TRUE(lit(x, top + mid - 1)) << "row " << row;
      EXPECT_FALSE(lit(x, top + mid)) << "row " << row;
      EXPECT_TRUE(lit(x, top + mid + 1)) << "row " << row;
    }
    // Columns 1, 40 and 80 at row 5: two upright strokes.
    for (const int col : {1, 40, 80}) {
      const int left = (col - 1) * 8, y = 4 * cell + 1;
      for (const int dx : {2, 3, 5, 6}) EXPECT_TRUE(lit(left + dx, y)) << "column " << col << " +" << dx;
      for (const int dx : {0, 1, 4, 7}) EXPECT_FALSE(lit(left + dx, y)) << "column " << col << " +" << dx;
    }
    // The crossing at row 11, column 40 leaves the space between the lines open.
    const int cx = 39 * 8, cy = 10 * cell;
    EXPECT_FALSE(lit(cx + 4, cy + mid));
    EXPECT_FALSE(lit(cx + 4, cy + 0));
    EXPECT_TRUE(lit(cx + 0, cy + mid - 1));
    EXPECT_TRUE(lit(cx + 7, cy + mid + 1));
    // The top left corner: the outer stroke turns down at column 2.
    EXPECT_TRUE(lit(2, mid - 1));
    EXPECT_FALSE(lit(1, mid - 1));
    EXPECT_TRUE(lit(2, cell - 1));
    EXPECT_TRUE(lit(5, cell - 1));
  }
}

}  // namespace
}  // namespace zolt
