#include "messages/outgoing.h"

#include <algorithm>

#include "platform/prompt.h"
#include "stations/lists.h"
#include "text/number.h"
#include "text/text.h"
#include "transmit/frames.h"

namespace zolt {
namespace {

constexpr int kMessageColour = 13;  // light magenta
constexpr int kPromptColour = 11;   // light cyan

size_t Slot(int index) { return static_cast<size_t>(std::clamp(index, 0, MessageMax)); }

// The message area grows upwards from row 23. With more lines than the
// screen holds above the controls line, the oldest outgoing lines would
// stand above row 1; they are left out rather than drawn off the screen.
// D-84: rows that would fall above row 1 are not drawn, where the DOS version stopped with an error.
bool OnScreen(int row) { return row >= 1 && row <= Screen::kRows; }

void BlankRow(App& app, int row) {
  if (!OnScreen(row)) return;
  app.scr.PrintAt(row, 1, Spaces(80));
}

// A message line as shown: its line number ("{" and the digit) left out.
std::string Shown(const std::string& line) {
  const int n = Length(line);
  return Left(line, At(line, n - 1) == '{' ? n - 2 : n);
}

void DrawOutgoingBox(App& app, int colour) {
  const State& st = app.st;
  app.scr.Box(0, st.MapBottomY, 638, st.MapBottomY + st.OutMessageCount * st.CharHeight, colour);
}

// The outgoing box in the prompt colour, and the bell: the program waits
// for the operator.
void PromptBox(App& app) {
  DrawOutgoingBox(app, kPromptColour);
  app.pf.Bell();
}

std::string ReadAnswerAt(App& app, int row, int col) {
  PromptBox(app);
  app.scr.Locate(row, col);
  return ReadWholeLine(app.pf, "");
}

}  // namespace

void ComposeMessage(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  const int row = 23 - st.InMessageCount;
  if (st.OutMessageCount >= OutMessageMax) {
    scr.PrintAt(row, 1, "*** Outgoing buffer is full.  Msg ignored. ***");
    return;
  }
  ++st.OutMessageCount;
  ShowMessageLines(app);
  const std::string suggested = Left(st.OutMessages[Slot(st.OutMessageCount - 1)], 9);
  scr.PrintAt(row, 1, "To:" + suggested + Spaces(68));
  std::string to = ReadAnswerAt(app, row, 4);
  if (to.empty()) to = suggested;
  const std::string addressee = Upper(Pad(to, 9));

  scr.PrintAt(row, 1, "Entr MsgText:           ");
  const std::string text = ReadAnswerAt(app, row, 14);
  if (text.empty()) {
    // K-82: a cancelled compose leaves its old screen row showing.
    st.OutMessages[Slot(st.OutMessageCount)].clear();
    --st.OutMessageCount;
    st.MessagesShown = false;
    ShowMessageLines(app);
    return;
  }
  if (++st.OutMessageNumber > 9) st.OutMessageNumber = 1;
  std::string& line = st.OutMessages[Slot(st.OutMessageCount)];
  line = addressee + ":" + Left(text, 67) + "{" + NumBare(st.OutMessageNumber);
  const std::string logged = ">" + line;
  if (st.OutMessagePointer == 0) st.OutMessagePointer = 1;
  // K-82: a new message re-sends the line being sent and resets its period.
  StartMessage(app);
  st.MessagesShown = false;
  ShowMessageLines(app);
  LogAllLine(app, logged);
}

void KillMessage(App& app) {
  State& st = app.st;
  const int old_count = std::min(st.InMessageCount, MessageMax);
  st.InMessageCount = std::max(0, st.InMessageCount - 1);
  for (int i = 2; i <= old_count; ++i) {
    st.InMessages[Slot(i - 1)] = st.InMessages[Slot(i)];
    st.InMessageTimes[Slot(i - 1)] = st.InMessageTimes[Slot(i)];
  }
  BlankRow(app, 23 - st.InMessageCount - st.OutMessageCount);
  ShowMessageLines(app);
}

void EraseOutgoingMessage(App& app) {
  State& st = app.st;
  if (st.OutMessageCount >= 1) {
    // An acknowledged line was done with; any other was being sent, and
    // the next one takes its turn at once.
    const bool restart = Cols(st.OutMessages[1], 11, 13) != "ACK";
    for (int i = 1; i <= st.OutMessageCount; ++i) st.OutMessages[Slot(i)] = st.OutMessages[Slot(i + 1)];
    BlankRow(app, 24 - st.InMessageCount - st.OutMessageCount);
    --st.OutMessageCount;
    if (st.OutMessagePointer > 1) --st.OutMessagePointer;
    if (restart) StartMessage(app);
  } else {
    st.OutMessagePointer = 0;
    st.OutMessageNumber = 0;
  }
  ShowMessageLines(app);
}

void StartMessage(App& app) {
  State& st = app.st;
  const float now = static_cast<float>(app.pf.Clock());
  st.NextMessageTime = now;
  st.LastMsgSent = now;
  st.MessagePeriod = st.TxIncrement;
  SendMessage(app);
}

void ShowMessageLines(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  const int first = 24 - st.InMessageCount - st.OutMessageCount;
  for (int i = 1; i <= st.OutMessageCount; ++i) {
    const int row = first + i - 1;
    if (!OnScreen(row)) continue;
    scr.PrintAt(row, 1, "To " + Pad(Shown(st.OutMessages[Slot(i)]), 77));
    scr.NewLine();
  }
  st.MapBottomY = static_cast<float>((23 - st.InMessageCount - st.OutMessageCount) * st.CharHeight);
  if (!st.MessagesShown) ShowInMessages(app);
  DrawOutgoingBox(app, kMessageColour);
  app.pf.Bell();
}

void ShowInMessages(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  const int first = 24 - st.InMessageCount;
  for (int i = 1; i <= st.InMessageCount; ++i) {
    const int row = first + i - 1;
    if (!OnScreen(row)) continue;
    scr.PrintAt(row, 1, "Fm " + Pad(Shown(st.InMessages[Slot(i)]), 77));
  }
  scr.Box(0, st.MapBottomY, 638, 23 * st.CharHeight, kMessageColour);
  st.MessagesShown = true;
}

}  // namespace zolt
