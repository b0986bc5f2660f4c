#include "tnc/control.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/errors.h"
#include "text/text.h"

namespace zolt {
namespace {

// Clock readings are hundredths held in doubles; comparisons allow for the
// last bit so that a wait of 0.05 s ends at the fifth hundredth.
constexpr double kClockSlack = 1e-6;

}  // namespace

void TncSend(App& app, const std::string& bytes) {
  Link* link = app.pf.Port(1);
  if (!link) return;
  if (!link->Write(bytes)) {
    // The device failed (an adaptor unplugged, the TNC's peer gone). The
    // link reopens itself when the device returns; what is written meanwhile
    // cannot reach the air, so it is reported and given up rather than
    // repeated until the device is back, which would hold the program.
    ErrorHandler(app, 57);
  }
}

void TncSendLine(App& app, const std::string& text) { TncSend(app, text + "\r"); }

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

void ReadTncLine(App& app, double timeout) {
  State& st = app.st;
  const double start = app.pf.Clock();
  for (;;) {
    const double now = app.pf.Clock();
    if (std::fabs(now - start) >= timeout - kClockSlack) {
      st.WorkText = st.PortBuffer;
      st.PortBuffer.clear();
      break;
    }
    if (TakeLine(&st.PortBuffer, &st.WorkText)) break;
    Link* link = app.pf.Port(1);
    if (link && link->BytesWaiting() > 0) {
      st.PortBuffer += link->ReadAll();
      continue;
    }
    app.pf.Wait(timeout - std::fabs(now - start), kWakeOnLink);
  }
  size_t lead = 0;
  while (lead < st.WorkText.size() && static_cast<unsigned char>(st.WorkText[lead]) < 32) ++lead;
  st.WorkText.erase(0, lead);
}

void FlushPort(App& app) {
  app.st.PortBuffer.clear();
  Link* link = app.pf.Port(1);
  if (link && link->BytesWaiting() > 0) app.st.WorkText = link->ReadAll();
}

void InitTnc(App& app, const std::string& path) {
  State& st = app.st;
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
  // fresh TNC holds (NOCALL).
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
}

void TncCommandVisit(App& app) {
  State& st = app.st;
  app.scr.Locate(2, 60);
  TncSend(app, "\x03");
  WaitSeconds(app, 0.1);
  ReadTncLine(app, 1);
  if (st.WorkText.empty()) {
    TncSend(app, "\r");
    WaitSeconds(app, 0.1);
    ReadTncLine(app, 1);
  }
  if (!EndsWith(st.WorkText, "cmd:") && st.FullDisplay) {
    app.scr.PrintAt(2, 60, "{TNC not responding}");
  }
  TncSendLine(app, "MYCALL " + st.MyCallTrimmed);
  ReadTncLine(app, 1);
  TncSendLine(app, "D");
  WaitSeconds(app, 0.05);
  if (!st.PendingTncCommand.empty()) {
    TncSendLine(app, st.PendingTncCommand);
    st.PendingTncCommand.clear();
    ReadTncLine(app, 1);
  }
  TncSendLine(app, "conv");
  WaitSeconds(app, 0.05);
}

}  // namespace zolt
