#include "tnc/control.h"

#include <algorithm>
#include <array>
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
constexpr size_t kMostHeldFrames = 256;

// Lines read up to this long after ZOLT leaves command mode may still be the
// TNC's answers to the commands it was sent (a slow link delivers them late).
constexpr double kAnswerWindow = 3.0;

// A line the TNC printed for a frame it heard or a connection, as opposed to
// an answer to a command: a sender of 3 to 9 characters before ">", a "***"
// report, or the "$GPVTG," line that continues a frame. Prompts before it
// do not count.
// Removes the prompts at the start of a line; true when there were any.
bool StripPrompts(std::string* line) {
  bool any = false;
  while (StartsWith(*line, "cmd:")) {
    *line = From(*line, 5);
    any = true;
  }
  return any;
}

bool IsMonitorLine(std::string line) {
  StripPrompts(&line);
  if (StartsWith(line, "***") || StartsWith(line, "$GPVTG,")) return true;
  const int from_len = Find(line, ">", 4) - 1;
  return from_len >= 3 && from_len <= 9;
}

void DropLeadingControls(std::string* text) {
  size_t lead = 0;
  while (lead < text->size() && static_cast<unsigned char>((*text)[lead]) < 32) ++lead;
  text->erase(0, lead);
}

// The prompts and line ends at the start of what has arrived.
void DropPrompts(std::string* text) {
  for (;;) {
    DropLeadingControls(text);
    if (!StripPrompts(text)) return;
  }
}

void DropPrompts(LineBuffer* buffer) {
  std::string text = buffer->Text();
  DropPrompts(&text);
  *buffer = text;
}

// Notes what ZOLT's own bytes do to the TNC's mode: byte 3 puts it in
// command mode, "conv" (or "K") takes it back to converse mode, after which
// the answers to the commands may still be arriving for a while.
void NoteMode(App& app, const std::string& bytes) {
  const size_t ctrl_c = bytes.rfind('\x03');
  if (ctrl_c != std::string::npos) app.tnc.command_mode = true;
  if (!app.tnc.command_mode) return;
  std::string word = bytes.substr(ctrl_c == std::string::npos ? 0 : ctrl_c + 1);
  while (!word.empty() && (word.back() == '\r' || word.back() == '\n' || word.back() == ' ')) word.pop_back();
  word = Upper(word);
  if (word == "CONV" || word == "CONVERSE" || word == "K") {
    app.tnc.command_mode = false;
    app.tnc.answers_until = app.pf.Monotonic() + kAnswerWindow;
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

bool TncAnswerExpected(App& app, double at) {
  return app.tnc.command_mode || at < app.tnc.answers_until;
}

void TncLinkCheck(App& app) {
  Link* link = app.pf.Port(1);
  if (!link || app.tnc.initialising) return;
  if (!link->IsUp()) {
    if (!app.tnc.down) {
      app.tnc.down = true;
      ShowLinkDownNotice(app);
      std::fprintf(stderr, "zolt: the TNC link %s is down: %s\n", link->Name().c_str(), link->DownReason().c_str());
    } else if (app.scr.Clears() != app.tnc.notice_clears) {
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
    if (app.scr.Clears() == app.tnc.notice_clears && Cols(app.scr.RowText(2), 60, 74) == kLinkDown)
      app.scr.PutCells(app.tnc.under_notice);
    app.tnc.under_notice = {};
    std::fprintf(stderr, "zolt: the TNC link %s is back\n", link->Name().c_str());
  }
  if (link->Opens() != app.tnc.opens_seen) {
    // The device came back (an adaptor plugged in again, the TNC's server
    // restarted): the TNC behind it is fresh and gets the whole list again
    // before anything else is sent. A command-mode visit that was going on
    // goes on in command mode.
    app.tnc.opens_seen = link->Opens();
    const bool visiting = app.tnc.command_mode;
    InitTnc(app, app.st.ViaPath);
    if (visiting) TncSend(app, "\x03");
  }
}

void TncSend(App& app, const std::string& bytes) {
  Link* link = app.pf.Port(1);
  if (!link) return;
  TncLinkCheck(app);
  if (!link->IsUp()) return;  // given up: the notice says the link is down
  NoteMode(app, bytes);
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
    app.st.PortBuffer += link->ReadAll();
    return true;
  }
  app.pf.Wait(left, kWakeOnLink);
  return false;
}

}  // namespace

void ReadTncLine(App& app, double timeout) {
  State& st = app.st;
  const double start = app.pf.Clock();
  app.tnc.read_started = app.pf.Monotonic();
  app.tnc.read_timed_out = false;
  bool read = false;
  for (;;) {
    const double now = app.pf.Clock();
    if (std::fabs(now - start) >= timeout - kClockSlack) {
      st.WorkText = st.PortBuffer.Text();
      st.PortBuffer.clear();
      app.tnc.read_timed_out = true;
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
  DropLeadingControls(&st.WorkText);
  // A line feed inside a frame's text is a blank from here on: printed, it
  // would move the cursor (and scroll the page on row 25), and written to a
  // file it would cut the record in two.
  LineEndsToBlanks(&st.WorkText);
}

bool TakeTncAnswer(App& app) {
  State& st = app.st;
  const bool prompts = StripPrompts(&st.WorkText);
  if (TncAnswerExpected(app, app.tnc.read_started)) return !IsMonitorLine(st.WorkText);
  if (prompts && st.WorkText.empty() && app.tnc.read_timed_out) {
    // A prompt nobody asked for, with nothing after it: the TNC has started
    // afresh (a power cycle on a line that stayed open) in command mode.
    ShowNotice(app, "{TNC restarted}");
    InitTnc(app, st.ViaPath);
    return true;
  }
  return false;
}

void FlushPort(App& app) {
  app.st.PortBuffer.clear();
  Link* link = app.pf.Port(1);
  if (link && link->BytesWaiting() > 0) app.st.WorkText = link->ReadAll();
}

void InitTnc(App& app, const std::string& path) {
  State& st = app.st;
  if (Link* link = app.pf.Port(1)) app.tnc.opens_seen = link->Opens();
  app.tnc.initialising = true;
  app.scr.PrintAt(23, 60, "[ Initializing TNC ]");
  TncSend(app, "\x03\r");
  struct Command {
    const char* text;
    bool hf_only;
  };
  // SCReenln, not SCRn, which a TNC-2 does not take ("?EH"): a TNC left at
  // its screen length breaks long monitor lines in two. PAClen 0 lifts the
  // 96-character frame length, which would split a long beacon. MYCALL comes
  // before anything goes on the air, so that nothing leaves under the call a
  // fresh TNC holds (NOCALL). In the table, nullptr stands for the path
  // command and "" for MYCALL with the own call.
  static constexpr std::array<Command, 19> kCommands = {{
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
      {"conv", false},
  }};
  for (const Command& command : kCommands) {
    if (command.hf_only && !st.HfBand) continue;
    const bool mycall = command.text && !*command.text;
    if (mycall && st.MyCallTrimmed.empty()) continue;
    WaitSeconds(app, 0.05);
    TncSendLine(app, !command.text ? "UN ZOLT via " + path
                     : mycall      ? "MYCALL " + st.MyCallTrimmed
                                   : std::string(command.text));
  }
  WaitSeconds(app, 0.05);
  app.scr.PrintAt(23, 60, Spaces(20));
  app.tnc.initialising = false;
}

namespace {

// One answer to a command of the visit into WorkText, waiting at most
// `timeout` seconds as ReadTncLine does. Frames heard meanwhile (printed
// behind the prompt, or on lines of their own) are set aside in `held` for
// the received-line handler instead of being taken for the answer, so that
// the answers stay in step with the commands and no report is lost. True
// when the TNC's prompt was seen: a line or a partial text ending in "cmd:",
// or a prompt with a heard frame after it.
bool ReadTncAnswer(App& app, double timeout, std::vector<std::string>* held) {
  State& st = app.st;
  const double start = app.pf.Clock();
  for (;;) {
    std::string line;
    while (st.PortBuffer.TakeLine(&line)) {
      DropLeadingControls(&line);
      const std::string as_read = line;
      const bool prompt = StripPrompts(&line);
      if (IsMonitorLine(line)) {
        if (held->size() < kMostHeldFrames) held->push_back(line);
        if (prompt) {
          st.WorkText = "cmd:";
          return true;
        }
        continue;
      }
      if (line.empty()) continue;
      st.WorkText = as_read;
      return EndsWith(as_read, "cmd:");
    }
    const double now = app.pf.Clock();
    if (std::fabs(now - start) >= timeout - kClockSlack) {
      std::string rest = st.PortBuffer.Text();
      DropLeadingControls(&rest);
      std::string frame = rest;
      const bool prompt = StripPrompts(&frame);
      if (!EndsWith(rest, "cmd:") && IsMonitorLine(frame)) {
        // A heard frame the time limit cut off stays at the port for the
        // received-line handler to finish; only its prompt is the answer.
        st.PortBuffer = frame;
        st.WorkText = prompt ? "cmd:" : "";
        return prompt;
      }
      st.WorkText = rest;
      st.PortBuffer.clear();
      return EndsWith(st.WorkText, "cmd:");
    }
    FillPortBuffer(app, timeout - std::fabs(now - start));
  }
}

}  // namespace

void TncCommandVisit(App& app) {
  State& st = app.st;
  // With the link down there is no TNC to visit, and its notice stands.
  TncLinkCheck(app);
  if (app.tnc.down) return;
  std::vector<std::string> held;
  // What came before the visit is no answer to it: the frames heard wait for
  // the received-line handler, and the answers to earlier commands (the list
  // sent by Tab just before) go, so that they are not taken for the prompt.
  if (Link* link = app.pf.Port(1); link && link->BytesWaiting() > 0) st.PortBuffer += link->ReadAll();
  const bool answers = TncAnswerExpected(app, app.pf.Monotonic());
  for (std::string line; st.PortBuffer.TakeLine(&line);) {
    DropLeadingControls(&line);
    StripPrompts(&line);
    if (!line.empty() && (!answers || IsMonitorLine(line)) && held.size() < kMostHeldFrames) held.push_back(line);
  }
  DropPrompts(&st.PortBuffer);
  app.scr.Locate(2, 60);
  TncSend(app, "\x03");
  WaitSeconds(app, 0.1);
  bool prompt = ReadTncAnswer(app, 1, &held);
  if (!prompt && st.WorkText.empty()) {
    TncSend(app, "\r");
    WaitSeconds(app, 0.1);
    prompt = ReadTncAnswer(app, 1, &held);
  }
  if (!prompt && st.FullDisplay) ShowNotice(app, "{TNC not responding}");
  TncSendLine(app, "MYCALL " + st.MyCallTrimmed);
  ReadTncAnswer(app, 1, &held);
  TncSendLine(app, "D");
  WaitSeconds(app, 0.05);
  if (!st.PendingTncCommand.empty()) {
    TncSendLine(app, st.PendingTncCommand);
    st.PendingTncCommand.clear();
    ReadTncAnswer(app, 1, &held);
  }
  TncSendLine(app, "conv");
  WaitSeconds(app, 0.05);
  // The prompts left over go (a second prompt before a frame would be taken
  // for its sender); the frames heard during the visit come first.
  DropPrompts(&st.PortBuffer);
  std::string frames;
  for (const std::string& line : held) frames += line + "\r";
  st.PortBuffer = frames + st.PortBuffer.Text();
}

}  // namespace zolt
