#include "tnc/control.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/errors.h"
#include "text/text.h"

namespace zolt {
namespace {

// Clock readings are hundredths held in doubles; comparisons allow for the
// last bit so that a wait of 0.05 s ends at the fifth hundredth.
constexpr double kClockSlack = 1e-6;

// Frames heard during a command-mode visit that are kept for the
// received-line handler; a TNC that prints more than this meanwhile (a
// flood) loses the rest, so that what the visit holds stays bounded.
// D-31: the frames heard during a visit kept, up to a bound.
constexpr size_t kMostHeldFrames = 256;

// D-117
// How long ZOLT waits for the TNC's prompt after byte 3 or a command: longer
// than the stalls of a TNC-2's console, which last up to a second.
constexpr double kPromptLimit = 3.0;
// After "conv" the TNC is left in converse mode this long past its last
// answer, so that it has surely taken the "conv" before the next byte 3.
constexpr double kConvSettle = 0.5;
// The pause before each command of the list: the shortest gap between two.
constexpr double kCommandGap = 0.05;
// A restart in the middle of the list sends it again from the top, at most
// this many times in one stay.
constexpr int kListRounds = 3;
// A beacon visit made at the end of a stay stands for the beacon's own visit
// this long.
constexpr double kVisitStands = 2.0;
// A wait for the prompt gives up once the device has taken none of what was
// sent this long.
constexpr double kNotReadingAfter = 1.0;
// The lines of a stay kept for recognising their echo.
constexpr size_t kRecentKept = 32;

constexpr const char kPrompt[] = "cmd:";

// Removes the prompts at the start of a line; how many there were.
int StripPrompts(std::string* line) {
  int count = 0;
  while (StartsWith(*line, kPrompt)) {
    *line = From(*line, 5);
    ++count;
  }
  return count;
}

// A line the TNC printed for a frame it heard or a connection: a sender of
// 3 to 9 characters before ">", a "***" report, or the "$GPVTG," line that
// continues a frame.
bool IsMonitorLine(const std::string& line) {
  if (StartsWith(line, "***") || StartsWith(line, "$GPVTG,")) return true;
  const int from_len = Find(line, ">", 4) - 1;
  return from_len >= 3 && from_len <= 9;
}

// A run of NUL bytes at the start of a line: what a TNC's serial chip sends
// as it wakes, before the sign-on (a single NUL in a heard frame is no such
// thing).
bool BeginsSignOn(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == '\n' || text[at] == '\r')) ++at;
  size_t nuls = 0;
  while (at + nuls < text.size() && text[at + nuls] == '\0') ++nuls;
  return nuls >= 2;
}

void DropLeadingControls(std::string* text) {
  size_t lead = 0;
  while (lead < text->size() && static_cast<unsigned char>((*text)[lead]) < 32) ++lead;
  text->erase(0, lead);
}

// "MRPT     was ON", "BTEXT    was": a setting's name (letters and digits),
// blanks, and "was".
bool IsSettingAnswer(const std::string& line) {
  // Letters and digits as isalnum takes them in the C locale, the one ZOLT
  // runs in, looked at in place: every heard line comes here.
  auto letter_or_digit = [](char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); };
  size_t name = 0;
  while (name < line.size() && letter_or_digit(line[name])) ++name;
  if (name == 0 || name > 9) return false;
  size_t was = name;
  while (was < line.size() && line[was] == ' ') ++was;
  if (was == name || line.compare(was, 3, "was") != 0) return false;
  return was + 3 == line.size() || line[was + 3] == ' ';
}

// The value a setting answer reports ("NOCALL" for "MYCALL   was NOCALL").
std::string SettingWas(const std::string& line) { return Trim(From(line, Find(line, "was") + 3)); }

// D-120: answers are known by their form, not by when they come.
bool IsAnswerForm(const App& app, const std::string& line) {
  if (IsSettingAnswer(line)) return true;
  // The other answers' forms begin with '?', 'L' or 'U'; a heard frame's
  // line mostly with a call's other letters or digits, and is let by at once.
  if (!line.empty() && (line[0] == '?' || line[0] == 'L' || line[0] == 'U'))
    for (std::string_view form : {"?EH", "?bad", "?too many", "Link state is:", "UNPROTO "})
      if (StartsWith(line, form)) return true;
  // The TNC's echo of what ZOLT sent it in this stay. Every heard line
  // comes here, so the texts are compared in place.
  const std::string_view text = RTrimView(line);
  if (text.empty()) return false;
  // The text ends in no blank, so a sent line trimmed is the same text
  // exactly when it begins with it and only blanks follow.
  for (const std::string& sent : app.tnc.recent) {
    if (sent.size() < text.size() || std::string_view(sent).substr(0, text.size()) != text) continue;
    if (RTrimView(std::string_view(sent).substr(text.size())).empty()) return true;
  }
  return false;
}

// D-121
// An answer that shows the TNC has lost what the list set: a fresh TNC's
// MYCALL, or its unproto destination CQ with no path.
void NoteAnswer(App& app, const std::string& line) {
  App::TncLink& tnc = app.tnc;
  tnc.answer = line;
  if (!tnc.list_set || tnc.listing) return;
  const bool lost_call = StartsWith(line, "MYCALL ") && IsSettingAnswer(line) && SettingWas(line) == "NOCALL" &&
                         app.st.MyCallTrimmed != "NOCALL";
  const bool lost_path = tnc.path_known && StartsWith(line, "UNPROTO ") && Trim(From(line, 9)) == "CQ";
  if (lost_call || lost_path) tnc.restarted = true;
}

// A prompt has come: the end of an answer owed, or of a sign-on, after which
// the TNC is in command mode. False for a prompt nobody asked for.
bool NotePrompt(App& app) {
  App::TncLink& tnc = app.tnc;
  if (tnc.sign_on) {
    tnc.sign_on = false;
    tnc.prompts_owed = 0;
    tnc.command_mode = true;
    return true;
  }
  if (tnc.prompts_owed > 0) {
    --tnc.prompts_owed;
    tnc.last_answer_at = app.pf.Monotonic();
    return true;
  }
  return false;
}

// A run of NUL bytes begins a sign-on: the TNC has started afresh, and what
// it said before is gone with whatever it was still to answer.
void NoteSignOn(App& app) {
  app.tnc.sign_on = true;
  app.tnc.restarted = true;
  app.tnc.prompts_owed = 0;
}

// D-112: answers passed over, frames kept for the received-line handler.
// One whole line read during a stay: its prompts counted, an answer passed
// over, anything else kept for the received-line handler.
void TakeStayLine(App& app, std::string line) {
  const bool nul = BeginsSignOn(line);
  DropLeadingControls(&line);
  for (int n = StripPrompts(&line); n > 0; --n) NotePrompt(app);
  if (nul) NoteSignOn(app);
  DropLeadingControls(&line);
  if (line.empty() || app.tnc.sign_on) return;
  if (IsAnswerForm(app, line)) {
    NoteAnswer(app, line);
    return;
  }
  if (app.tnc.held.size() < kMostHeldFrames) app.tnc.held.push_back(line);
}

// The prompts in what has come without a line end: a text ending in "cmd:"
// (whatever came before it on its line), or prompts followed by the start
// of a frame heard in command mode. "cmd:" followed by anything else waits
// for its line end.
void TakePartialPrompts(App& app) {
  State& st = app.st;
  std::string rest = st.PortBuffer.Text();
  const bool nul = BeginsSignOn(rest);
  DropLeadingControls(&rest);
  if (EndsWith(rest, kPrompt)) {
    int trailing = 0;
    while (EndsWith(rest, kPrompt)) {
      rest.resize(rest.size() - 4);
      ++trailing;
    }
    st.PortBuffer.clear();
    TakeStayLine(app, (nul ? std::string(2, '\0') : std::string()) + rest);
    for (; trailing > 0; --trailing) NotePrompt(app);
    return;
  }
  std::string frame = rest;
  const int prompts = StripPrompts(&frame);
  if (prompts == 0 || !IsMonitorLine(frame)) return;
  if (nul) NoteSignOn(app);
  for (int n = prompts; n > 0; --n) NotePrompt(app);
  st.PortBuffer = frame;
}

// The line reader's step, below with it.
bool FillPortBuffer(App& app, double left);

// Reads what the TNC prints until it owes no prompt (true), or `limit`
// seconds have passed (false).
bool AwaitPrompts(App& app, double limit) {
  State& st = app.st;
  const double start = app.pf.Monotonic();
  for (;;) {
    for (std::string line; st.PortBuffer.TakeLine(&line);) TakeStayLine(app, line);
    TakePartialPrompts(app);
    if (app.tnc.prompts_owed <= 0 && !app.tnc.sign_on) return true;
    const double now = app.pf.Monotonic();
    const double left = start + limit - now;
    if (left <= kClockSlack) return false;
    // A device that has not taken what was sent a second ago is not reading
    // (a TNC stopped, its line held): nothing will answer it in time.
    Link* link = app.pf.Port(1);
    if (now - start >= kNotReadingAfter - kClockSlack && link && link->Unsent() > 0) return false;
    FillPortBuffer(app, left);
  }
}

// What ZOLT's own bytes do to the TNC's mode, and the prompts it owes for
// them: byte 3 puts it in command mode (one prompt), each line ended there
// asks for another, and "conv" (or "K", from anyone: the operator types
// them in the terminal mode) takes it back to converse mode.
void NoteSent(App& app, std::string_view bytes) {
  App::TncLink& tnc = app.tnc;
  for (char c : bytes) {
    if (c == 3) {
      tnc.command_mode = true;
      ++tnc.prompts_owed;
      tnc.typed.clear();
    } else if (c == '\r') {
      const std::string word = Upper(Trim(tnc.typed));
      tnc.typed.clear();
      if (!tnc.command_mode) continue;
      if ((word.size() >= 4 && StartsWith("CONVERSE", word)) || word == "K") {
        tnc.command_mode = false;
        tnc.conv_at = app.pf.Monotonic();
      } else {
        ++tnc.prompts_owed;
      }
    } else if (c == 8 || c == 127) {
      if (!tnc.typed.empty()) tnc.typed.pop_back();
    } else if (c != '\n' && tnc.typed.size() < 16) {
      tnc.typed += c;
    }
  }
}

void Remember(App& app, const std::string& text) {
  std::vector<std::string>& recent = app.tnc.recent;
  if (recent.size() >= kRecentKept) recent.erase(recent.begin());
  recent.push_back(text);
}

// One line sent in command mode and its prompt awaited (unless the stay has
// found the TNC silent, when the shortest gap is all it gets).
// D-117: each command waits for its answer and the next prompt.
bool SendInStep(App& app, const std::string& text) {
  App::TncLink& tnc = app.tnc;
  Remember(app, text);
  if (tnc.unanswered) {
    TncSendLine(app, text);
    WaitSeconds(app, kCommandGap);
    return false;
  }
  TncSendLine(app, text);
  if (AwaitPrompts(app, kPromptLimit)) return true;
  // The TNC has stopped answering: the rest of the stay goes at the shortest
  // gaps, as a TNC that is only slow still takes it all in order.
  tnc.unanswered = true;
  return false;
}

// D-113, D-122
// The initialisation list, in a stay. SCReenln, not SCRn, which a TNC-2 does
// not take ("?EH"): a TNC left at its screen length breaks long monitor lines
// in two. PAClen 0 lifts the 96-character frame length, which would split a
// long beacon. MYCALL comes before anything goes on the air, so that nothing
// leaves under the call a fresh TNC holds (NOCALL). The beacon text last
// given goes again: a TNC that has restarted has lost it.
void SendList(App& app, const std::string& path) {
  State& st = app.st;
  App::TncLink& tnc = app.tnc;
  struct Command {
    const char* text;
    bool hf_only;
  };
  // In the table, nullptr stands for the path command and "" for MYCALL with
  // the own call.
  // K-109: CR is left at its default (ON). D-113: "SCReenln 0" and "PAClen 0", and MYCALL with the own call.
  static constexpr std::array<Command, 18> kCommands = {{
      {"Echo off", false},
      {"MRPT off", false},
      {"FLow off", false},
      {"MCOM off", false},
      {"MSTamp off", false},
      {"SCReenln 0", false},
      {"PAClen 0", false},
      {"", false},
      {"HEaderln off", false},
      {nullptr, false},
      {"DIGi on", false},
      {"LFadd off", false},
      {"AUTOLF off", false},
      {"B E 0", false},
      {"MAX 1", true},
      {"AX25 off", true},
      {"TXD 50", true},
      {"MYA RELAY", false},
  }};
  const bool outer = !tnc.listing;
  tnc.listing = true;
  tnc.list_set = false;
  for (int round = 0; round < kListRounds; ++round) {
    tnc.restarted = false;
    for (const Command& command : kCommands) {
      if (command.hf_only && !st.HfBand) continue;
      const bool mycall = command.text && !*command.text;
      if (mycall && st.MyCallTrimmed.empty()) continue;
      WaitSeconds(app, kCommandGap);
      SendInStep(app, !command.text ? "UN ZOLT via " + path
                      : mycall      ? "MYCALL " + st.MyCallTrimmed
                                    : std::string(command.text));
      if (tnc.restarted) break;
    }
    if (!tnc.restarted && !tnc.beacon_text.empty()) {
      WaitSeconds(app, kCommandGap);
      SendInStep(app, tnc.beacon_text);
    }
    if (!tnc.restarted) break;
  }
  tnc.restarted = false;
  tnc.list_set = true;
  tnc.path_known = true;
  if (outer) tnc.listing = false;
}

// D-121
// A restart seen during a stay: the whole list again, in the same stay.
void AnswerRestart(App& app) {
  App::TncLink& tnc = app.tnc;
  if (!tnc.restarted || tnc.listing) return;
  ShowNotice(app, "{TNC restarted}");
  SendList(app, app.st.ViaPath);
  ++tnc.restarts;
}

// D-118
// Waits until a byte 3 finds the TNC in converse mode: the answers to what
// went before the last "conv" have come in (the TNC takes its lines in
// order), and half a second more.
void SettleAfterConv(App& app) {
  App::TncLink& tnc = app.tnc;
  if (tnc.conv_at < 0) return;
  if (tnc.prompts_owed > 0 && !tnc.unanswered) AwaitPrompts(app, kPromptLimit);
  const double ready = std::max(tnc.conv_at, tnc.last_answer_at) + kConvSettle;
  const double left = ready - app.pf.Monotonic();
  if (left > kClockSlack) WaitSeconds(app, left);
}

// D-118: a visit due during a stay is made in that stay.
bool BeaconVisitDue(App& app) {
  const State& st = app.st;
  return st.XmtOn && st.NextBeaconTime < static_cast<float>(app.pf.Clock());
}

// The visit's commands: the own call, a disconnect, and the command queued
// for it (the beacon text).
void VisitCommands(App& app) {
  State& st = app.st;
  TncCommand(app, "MYCALL " + st.MyCallTrimmed);
  TncCommand(app, "D");
  if (!st.PendingTncCommand.empty()) {
    const std::string command = st.PendingTncCommand;
    st.PendingTncCommand.clear();
    if (StartsWith(command, "BT ")) app.tnc.beacon_text = command;
    TncCommand(app, command);
  }
}

constexpr const char* kLinkDown = "{TNC link down}";

// The notice at row 2, column 60, with a copy of what it covers.
void ShowLinkDownNotice(App& app) {
  app.tnc.under_notice = app.scr.CopyCells(2, 60, 21);
  app.tnc.notice_clears = app.scr.Clears();
  ShowNotice(app, kLinkDown);
}

}  // namespace

void TncLinkCheck(App& app) {
  Link* link = app.pf.Port(1);
  if (!link || app.tnc.initialising) return;
  if (!link->IsUp()) {
    if (!app.tnc.down) {
      // D-110: "{TNC link down}" while the link is down, its reason once on stderr.
      app.tnc.down = true;
      ShowLinkDownNotice(app);
      std::fprintf(stderr, "zolt: the TNC link %s is down: %s\n", link->Name().c_str(), link->DownReason().c_str());
    } else if (app.scr.Clears() != app.tnc.notice_clears) {
      // D-116: the notice stands again on a page drawn anew.
      // The page was drawn anew and the notice with it: it stands again,
      // wherever the text cursor was left.
      const Screen::TextPlace place = app.scr.Place();
      ShowLinkDownNotice(app);
      app.scr.Restore(place);
    }
    return;
  }
  if (app.tnc.opens_seen == 0) app.tnc.opens_seen = link->Opens();
  if (app.tnc.down) {
    app.tnc.down = false;
    // The page gets back what the notice covered, unless it has been drawn
    // anew since or another notice stands there now.
    // D-116
    if (app.scr.Clears() == app.tnc.notice_clears && Cols(app.scr.RowText(2), 60, 74) == kLinkDown)
      app.scr.PutCells(app.tnc.under_notice);
    app.tnc.under_notice = {};
    std::fprintf(stderr, "zolt: the TNC link %s is back\n", link->Name().c_str());
  }
  if (link->Opens() != app.tnc.opens_seen) {
    // D-110
    // The device came back (an adaptor plugged in again, the TNC's server
    // restarted): the TNC behind it is fresh and gets the whole list again
    // before anything else is sent. A command-mode stay that was going on
    // goes on in command mode.
    app.tnc.opens_seen = link->Opens();
    const bool visiting = app.tnc.command_mode;
    app.tnc.command_mode = false;
    app.tnc.prompts_owed = 0;
    app.tnc.sign_on = false;
    InitTnc(app, app.st.ViaPath);
    if (visiting) TncEnterCommandMode(app);
  }
}

void TncSend(App& app, const std::string& bytes) {
  Link* link = app.pf.Port(1);
  if (!link) return;
  TncLinkCheck(app);
  if (!link->IsUp()) return;  // given up: the notice says the link is down
  NoteSent(app, bytes);
  if (!link->Write(bytes)) {
    // The device takes nothing and its queue stays full: reported, and the
    // oldest unsent text has made room (the link counts it). Nothing waits
    // for the device, which would hold the program.
    ErrorHandler(app, 57);
    TncLinkCheck(app);
  }
}

// A converse line or command carries only printable bytes before its
// carriage return: a control byte (Ctrl-C above all) in a text heard on the
// air or read from a file would switch the TNC to command mode or end the
// line early, and a byte above 126 is one on a TNC set to 7 data bits. Each
// becomes a blank, so that the columns of the frame stay in place.
// Deliberate control bytes go through TncSend.
// D-90: only bytes 32 to 126 before the carriage return; any other goes out as a blank.
void TncSendLine(App& app, const std::string& text) { TncSend(app, UnprintableAsBlanks(text) + "\r"); }

bool TncBytesWaiting(App& app) {
  Link* link = app.pf.Port(1);
  return link && link->BytesWaiting() > 0;
}

void WaitSeconds(App& app, double seconds) {
  for (;;) {
    const double start = app.pf.Clock();
    for (;;) {
      const double now = app.pf.Clock();
      if (now - seconds >= start - kClockSlack) return;
      // K-106: a wait over midnight starts again in full, as the DOS clock loop did.
      if (now < start) break;  // past midnight: the whole wait again
      // Sleep no further than midnight, where the clock loop of the
      // original noticed the new day and began the wait again.
      app.pf.Wait(std::min(start + seconds - now, 86400 - now), kWakeOnTime);
    }
  }
}

namespace {

// What the TNC's port holds added to the port buffer (true); when it holds
// nothing, a wait of at most `left` seconds for more.
bool FillPortBuffer(App& app, double left) {
  Link* link = app.pf.Port(1);
  if (link && link->BytesWaiting() > 0) {
    // Read through one buffer kept from read to read: a busy channel
    // brings a read for nearly every line.
    thread_local std::string read;
    link->ReadInto(&read);
    app.st.PortBuffer += read;
    return true;
  }
  app.pf.Wait(left, kWakeOnLink);
  return false;
}

}  // namespace

void ReadTncLine(App& app, double timeout) {
  State& st = app.st;
  const double start = app.pf.Clock();
  bool read = false;
  for (;;) {
    const double now = app.pf.Clock();
    if (std::fabs(now - start) >= timeout - kClockSlack) {
      st.WorkText = st.PortBuffer.Text();
      st.PortBuffer.clear();
      break;
    }
    if (st.PortBuffer.TakeLine(&st.WorkText)) break;
    // The rest of a line cut for its length is passed over a read at a
    // time, as an empty line, so that a sender that never ends its line
    // holds the reader no longer than one read.
    if (read && st.PortBuffer.Cutting()) {
      st.WorkText.clear();
      break;
    }
    read = FillPortBuffer(app, timeout - std::fabs(now - start));
  }
  app.tnc.line_signs_on = BeginsSignOn(st.WorkText);
  DropLeadingControls(&st.WorkText);
  // D-72
  // A line feed inside a frame's text is a blank from here on: printed, it
  // would move the cursor (and scroll the page on row 25), and written to a
  // file it would cut the record in two.
  LineEndsToBlanks(&st.WorkText);
}

bool TakeTncAnswer(App& app) {
  State& st = app.st;
  App::TncLink& tnc = app.tnc;
  bool unasked = false;
  const int prompts = StripPrompts(&st.WorkText);
  for (int n = prompts; n > 0; --n)
    if (!NotePrompt(app)) unasked = true;
  if (tnc.line_signs_on) NoteSignOn(app);
  DropLeadingControls(&st.WorkText);
  if (tnc.sign_on) return true;  // its lines, up to its prompt
  // D-111
  // A prompt nobody asked for, with nothing after it: the TNC has started
  // afresh (a power cycle on a line that stayed open) in command mode.
  if (unasked && st.WorkText.empty() && !tnc.command_mode) {
    tnc.restarted = true;
    tnc.command_mode = true;
  }
  // A lone prompt is passed over; an empty read is nothing to pass over.
  const bool answer = st.WorkText.empty() ? prompts > 0 : IsAnswerForm(app, st.WorkText);
  if (answer && !st.WorkText.empty()) NoteAnswer(app, st.WorkText);
  if (tnc.restarted && !tnc.initialising && !tnc.listing) {
    ShowNotice(app, "{TNC restarted}");
    InitTnc(app, st.ViaPath);
    return true;
  }
  return answer;
}

void FlushPort(App& app) {
  app.st.PortBuffer.clear();
  Link* link = app.pf.Port(1);
  if (link && link->BytesWaiting() > 0) app.st.WorkText = link->ReadAll();
}

bool TncEnterCommandMode(App& app, bool always) {
  App::TncLink& tnc = app.tnc;
  // At its prompt already (after its sign-on): nothing to send.
  if (tnc.command_mode && !always) {
    tnc.unanswered = false;
    AnswerRestart(app);
    return true;
  }
  SettleAfterConv(app);
  tnc.recent.clear();
  tnc.unanswered = false;
  tnc.prompts_owed = 0;
  TncSend(app, "\x03");
  bool prompt = AwaitPrompts(app, kPromptLimit);
  if (!prompt) {
    // D-119
    // Byte 3 changes nothing in command mode (this firmware prints nothing,
    // others a second prompt): the TNC is taken to be there already, and a
    // carriage return brings the prompt. Never sooner: in converse mode a
    // carriage return is an empty frame on the air.
    tnc.prompts_owed = 0;
    TncSend(app, "\r");
    prompt = AwaitPrompts(app, kPromptLimit);
  }
  tnc.command_mode = true;
  if (!prompt) {
    // D-119
    // The stay goes on, so that a TNC that was only slow is still set up.
    tnc.unanswered = true;
    tnc.prompts_owed = 0;
  }
  AnswerRestart(app);
  return prompt;
}

bool TncCommand(App& app, const std::string& text) {
  const bool answered = SendInStep(app, text);
  AnswerRestart(app);
  return answered;
}

const std::string& TncLastAnswer(App& app) { return app.tnc.answer; }

namespace {

// Sends `conv` and hands the lines heard during the stay to the
// received-line handler, ahead of what has come since.
void CloseStay(App& app, const std::string& conv) {
  State& st = app.st;
  App::TncLink& tnc = app.tnc;
  Remember(app, conv);
  WaitSeconds(app, kCommandGap);
  TncSendLine(app, conv);
  WaitSeconds(app, kCommandGap);
  // The prompts left over go (a second prompt before a frame would be taken
  // for its sender); the frames heard during the stay come first.
  for (std::string line; st.PortBuffer.TakeLine(&line);) TakeStayLine(app, line);
  TakePartialPrompts(app);
  std::string frames;
  for (const std::string& line : tnc.held) frames += line + "\r";
  tnc.held.clear();
  st.PortBuffer = frames + st.PortBuffer.Text();
}

}  // namespace

void TncLeaveCommandMode(App& app, const std::string& conv) {
  App::TncLink& tnc = app.tnc;
  // A beacon due now would send its byte 3 right behind this "conv": its
  // visit is made here instead, in this stay.
  if (BeaconVisitDue(app)) {
    VisitCommands(app);
    tnc.visit_made_at = app.pf.Monotonic();
  }
  CloseStay(app, conv);
}

void InitTnc(App& app, const std::string& path) {
  if (Link* link = app.pf.Port(1)) app.tnc.opens_seen = link->Opens();
  app.tnc.initialising = true;
  app.scr.PrintAt(23, 60, "[ Initializing TNC ]");
  app.tnc.restarted = false;
  TncEnterCommandMode(app);
  SendList(app, path);
  TncLeaveCommandMode(app);
  app.scr.PrintAt(23, 60, Spaces(20));
  app.tnc.initialising = false;
}

void TncCommandVisit(App& app) {
  App::TncLink& tnc = app.tnc;
  // D-110
  // With the link down there is no TNC to visit, and its notice stands.
  TncLinkCheck(app);
  if (tnc.down) return;
  // Made a moment ago, at the end of the stay before.
  const bool made = tnc.visit_made_at >= 0 && app.pf.Monotonic() - tnc.visit_made_at < kVisitStands;
  tnc.visit_made_at = -1;
  if (made && !tnc.command_mode) return;
  app.scr.Locate(2, 60);
  if (!TncEnterCommandMode(app) && app.st.FullDisplay) ShowNotice(app, "{TNC not responding}");
  VisitCommands(app);
  // The visit's own "conv": the beacon follows it.
  CloseStay(app, "conv");
}

}  // namespace zolt
