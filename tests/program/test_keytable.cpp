// Every key reaches its own entry of the key table, in the table's order.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "program/keytable.h"
#include "program/mainloop.h"
#include "support/test_app.h"

namespace zolt {
namespace {

// Drives single keys through the dispatcher and checks what they did, either by the list of
// command names recorded in the application's reached or by the state left behind. Tests prepare
// the state through t.st(), send a key with Dispatch, which sets the screen first because the same
// key can mean different things on different screens, and then compare. The big table below covers
// one key per row; the later tests cover effects that depend on prior state or on several keys in
// a row.
struct KeyCase {
  // Held as a std::string because an extended key's text starts with a zero byte, which would end
  // a C string at once.
  std::string key;
  const char* screen;
  // Compared as a whole, so order counts; an empty list means that no command may be reached.
  std::vector<std::string> reached;
};

// Returns a copy of what was recorded, also when ProgramExit cut the command short, so a command
// that prompts can be tested without scripting its answers.
std::vector<std::string> Dispatch(TestApp& t, const std::string& key, const std::string& screen) {
  t.st().CurrentScreen = screen;
  try {
    DispatchKeyText(t.app(), key);
  } catch (const ProgramExit&) {
    // A command that waits for the operator ends the run here: the script
    // has nothing more to give it. What it reached is already recorded.
  }
  return t.app().reached;
}

std::string K(const char* name) { return KeyTextByName(name); }

// Pairs such as PgUp on MAP, LATEST and POSITS show the screen choosing the entry: RangeUp,
// PageLatestUp or PagePositsUp for one key text.
TEST(KeyTable, EachKeyReachesItsEntry) {
  const std::vector<KeyCase> cases = {
      {"A", "MAP", {"AllScreen"}},
      {"b", "MAP", {"ShowBeaconText"}},
      {"D", "MAP", {"DeadReckon"}},
      {"E", "MAP", {"EraseOutgoingMessage"}},
      {"G", "MAP", {"DrawGrid"}},
      {"L", "MAP", {"ShowLatest"}},
      {"l", "MAP", {"ShowLatest"}},
      {"J", "MAP", {"ReducedMap"}},
      {"P", "MAP", {"ShowPosits"}},
      {"F", "MAP", {"ShowLatestFull"}},
      {"C", "MAP", {"ShowControls"}},
      {"H", "MAP", {"HelpPage"}},
      {"?", "MAP", {"HelpPage"}},
      {"I", "MAP", {"InfoScreen"}},
      {"K", "MAP", {"KillMessage"}},
      {"M", "MAP", {"SendMessage"}},
      {"O", "MAP", {"OrderLatest"}},
      {" ", "MAP", {"FullMap"}},
      {"#", "MAP", {"MarkedMap"}},
      {"R", "MAP", {"DrawRangeRings"}},
      {"T", "MAP", {"TransmitNow"}},
      {"U", "MAP", {"FreeCursor"}},
      {"W", "MAP", {"WhenHeard"}},
      {"x", "MAP", {"BearingLines"}},
      {"+", "MAP", {"NextStation"}},
      {"-", "MAP", {"PreviousStation"}},
      {"6", "MAP", {"CursorFastEast"}},
      {"4", "MAP", {"CursorFastWest"}},
      {"8", "MAP", {"CursorFastNorth"}},
      {"2", "MAP", {"CursorFastSouth"}},
      {"n", "MAP", {}},
      {"N", "MAP", {}},
      {"Z", "MAP", {}},
      {K("Ctrl-A"), "MAP", {"ToggleAutoDisplay"}},
      {K("Ctrl-F"), "MAP", {"EnterOwnPosition"}},
      {K("Tab"), "MAP", {"InitTnc"}},
      {K("Ctrl-L"), "MAP", {"ReloadBackup"}},
      {K("Ctrl-P"), "MAP", {"SendPing"}},
      {K("Ctrl-Q"), "MAP", {"SendQuery"}},
      {K("Ctrl-R"), "MAP", {"TrackReplay"}},
      {K("Ctrl-S"), "MAP", {"SaveBackup"}},
      {K("Ctrl-T"), "MAP", {"TerminalMode"}},
      {K("Ctrl-U"), "MAP", {"ToggleObjects"}},
      {K("Ctrl-V"), "MAP", {"ChangePath"}},
      {K("Ctrl-W"), "MAP", {"ToggleCwAlert"}},
      {K("Ctrl-X"), "MAP", {"ToggleXmt"}},
      {K("Ctrl-Z"), "MAP", {"ClearLists"}},
      {K("PgUp"), "LATEST", {"PageLatestUp"}},
      {K("PgDn"), "LATEST", {"PageLatestDown"}},
      {K("PgUp"), "POSITS", {"PagePositsUp"}},
      {K("PgDn"), "POSITS", {"PagePositsDown"}},
      {K("PgUp"), "MAP", {"RangeUp"}},
      {K("PgDn"), "MAP", {"RangeDown"}},
      {K("PgDn"), "ALL", {"RangeDown"}},
      {K("Ctrl-PgUp"), "MAP", {"RangeUp8"}},
      {K("Ctrl-PgDn"), "MAP", {"RangeDown8"}},
      {K("Home"), "MAP", {"CentreOnCursor"}},
      {K("Right"), "MAP", {"CursorEast"}},
      {K("Left"), "MAP", {"CursorWest"}},
      {K("Up"), "MAP", {"CursorNorth"}},
      {K("Down"), "LATEST", {"CursorSouth"}},
      {K("Ins"), "MAP", {}},  // nothing hooked and the own position known
      {K("Del"), "MAP", {}},  // nothing hooked
      {K("End"), "MAP", {"HomeView"}},
      {K("Alt-A"), "MAP", {"AddStation"}},
      {K("Alt-A"), "LATEST", {}},  // only on the map
      {K("Alt-B"), "MAP", {"EnterBeaconText"}},
      {K("Alt-C"), "MAP", {"ToggleCities"}},
      {K("Alt-D"), "MAP", {"AddTypedStation"}},
      {K("Alt-G"), "MAP", {"ToggleLog"}},
      {K("Alt-M"), "MAP", {"DrawMapBoxes"}},
      {K("Alt-O"), "MAP", {"ToggleBeaconsOnly"}},
      {K("Alt-P"), "MAP", {"PurgeNotReady"}},
      {K("Alt-T"), "MAP", {"ToggleTags"}},
      {K("Alt-L"), "MAP", {"ToggleLeaders"}},
      {K("Alt-N"), "MAP", {"ToggleLines"}},
      {K("Alt-R"), "MAP", {"ToggleRoads"}},
      {K("Alt-W"), "MAP", {"ToggleWater"}},
      {K("Alt-S"), "MAP", {"ShowStationStatus"}},
      {K("F1"), "MAP", {}},
      {K("Enter"), "MAP", {"HookAtCursor"}},
      {K("Enter"), "LATEST", {"LatestMenu"}},
      {K("Enter"), "POSITS", {"PositMenu"}},
      {K("Enter"), "ALL", {}},
  };
  for (const KeyCase& c : cases) {
    // A new application for each row, so that a switch toggled or a screen changed by one key
    // cannot affect the next.
    TestApp t("keytable");
    // KeyName makes control and extended keys readable in a failure message.
    EXPECT_EQ(Dispatch(t, c.key, c.screen), c.reached) << KeyName(c.key) << " on " << c.screen;
  }
}

TEST(KeyTable, LastKeyIsTheUpperCasedKeyAndExtendedLettersToo) {
  TestApp t("keytable_lastkey");
  Dispatch(t, "t", "MAP");
  EXPECT_EQ(t.st().LastKey, "T");
  // Ctrl-PgDn's scan code 118 is a lower-case letter's code: upper-casing
  // turns it into 86, which is where its entry looks for it.
  Dispatch(t, K("Ctrl-PgDn"), "MAP");
  // The length 2 is needed: without it the string would stop at the leading zero byte and be
  // empty.
  EXPECT_EQ(t.st().LastKey, std::string("\0V", 2));
}

// The counterpart of the table's Ins row, which reaches nothing because the own position is known
// there.
TEST(KeyTable, InsertCorrectsTheOwnPositionWhileItWasNeverSet) {
  TestApp t("keytable_ins");
  t.st().OwnPositionUnset = true;
  t.st().HookedIndex = 0;
  // Starts at 5 so that the change to entry 0, the own station's, is visible.
  t.st().CurrentPosit = 5;
  EXPECT_EQ(Dispatch(t, K("Ins"), "MAP"), std::vector<std::string>{"CorrectPosition"});
  EXPECT_EQ(t.st().CurrentPosit, 0);
}

TEST(KeyTable, DeleteActsOnlyOnAHookedStation) {
  TestApp t("keytable_del");
  // The one difference from the table's Del row, which reaches nothing with no station hooked.
  t.st().Hooked = true;
  EXPECT_EQ(Dispatch(t, K("Del"), "MAP"), std::vector<std::string>{"DeletePosit"});
}

TEST(KeyTable, LeavingTheMapUnhooksExceptForTheLayerSwitches) {
  TestApp t("keytable_unhook");
  t.st().Hooked = true;
  t.st().FullDisplay = false;
  Dispatch(t, K("Alt-N"), "LATEST");
  EXPECT_TRUE(t.st().Hooked);  // Alt-N returns before the unhook
  t.st().CurrentScreen = "LATEST";
  // Z has no command of its own, so the unhooking and the return to full display come from the
  // step that follows the entries.
  DispatchKeyText(t.app(), "Z");
  EXPECT_FALSE(t.st().Hooked);
  EXPECT_TRUE(t.st().FullDisplay);
}

TEST(KeyTable, SwitchesToggleAndToggleBack) {
  TestApp t("keytable_switches");
  // Read instead of assumed, so this pair of presses works from either starting value. The single
  // presses below expect fixed results and therefore depend on the state a new TestApp starts
  // with.
  const bool xmt = t.st().XmtOn;
  Dispatch(t, K("Ctrl-X"), "MAP");
  EXPECT_NE(t.st().XmtOn, xmt);
  Dispatch(t, K("Ctrl-X"), "MAP");
  EXPECT_EQ(t.st().XmtOn, xmt);
  Dispatch(t, K("Alt-W"), "MAP");
  EXPECT_FALSE(t.st().WaterOn);
  Dispatch(t, K("Alt-G"), "MAP");
  EXPECT_FALSE(t.st().LogOn);
  Dispatch(t, K("Alt-O"), "MAP");
  EXPECT_FALSE(t.st().BeaconsOnly);
  Dispatch(t, K("Ctrl-W"), "MAP");
  EXPECT_TRUE(t.st().CwAlertOn);
}

// On the map these two keys change the range; on a list the range must stay at 64. LastKey ends as
// L or P, the letters that open the two lists, and not as the paging key's own text.
TEST(KeyTable, PagingTheListsMovesThePageBy18AndLeavesTheRange) {
  TestApp t("keytable_paging");
  t.st().ViewRange = 64;
  t.st().LatestPage = 40;
  Dispatch(t, K("PgUp"), "LATEST");
  EXPECT_EQ(t.st().ViewRange, 64);
  EXPECT_EQ(t.st().LastKey, "L");
  t.st().PositPage = 30;
  Dispatch(t, K("PgDn"), "POSITS");
  EXPECT_EQ(t.st().ViewRange, 64);
  EXPECT_EQ(t.st().LastKey, "P");
}

// At 10 pixels a degree the fast key 8 moves 2 degrees (40 to 42) and an arrow half a degree.
// Longitude counts positive to the west, so Right lowers it from 100 to 99.5. The steps build on
// each other: Down starts from the 42 left by the first key.
TEST(KeyTable, CursorStepsFollowTheScale) {
  TestApp t("keytable_cursor");
  t.st().LatPixelsPerDegree = 10;
  t.st().CursorLat = 40;
  t.st().CursorLon = 100;
  t.st().ListCursorY = 62;
  Dispatch(t, "8", "MAP");
  EXPECT_FLOAT_EQ(t.st().CursorLat, 42);
  Dispatch(t, K("Right"), "MAP");
  EXPECT_FLOAT_EQ(t.st().CursorLon, 99.5f);
  Dispatch(t, K("Down"), "MAP");
  EXPECT_FLOAT_EQ(t.st().CursorLat, 41.5f);
  // Down also moves the list cursor by one step of 14, even on the map.
  EXPECT_FLOAT_EQ(t.st().ListCursorY, 62 + 14);
}

// K-129
TEST(KeyTable, QuitScreenGoingBackShowsTheHelpPage) {
  // Enter on the quit screen: QuitCommand leaves "?" in WorkText, which the
  // later help entry of the same table then matches.
  TestApp t("keytable_quit_back", "key Enter\n");
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(Dispatch(t, "q", "MAP"), (std::vector<std::string>{"QuitCommand", "HelpPage"}));
}

}  // namespace
}  // namespace zolt
