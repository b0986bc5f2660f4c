#include "messages/received.h"

#include <algorithm>
#include <cmath>

#include "messages/outgoing.h"
#include "stations/lists.h"
#include "text/number.h"
#include "text/text.h"
#include "tnc/control.h"

namespace zolt {
namespace {

float ClockNow(App& app) { return static_cast<float>(app.pf.Clock()); }

// Text heard on the air goes back to the TNC in the replies. A control
// byte in it (Ctrl-C above all) would put the TNC into command mode and
// make the rest of the reply a command, so those bytes never reach it; nor
// do bytes above 126, which a TNC set to 7 data bits takes as control bytes
// (131 arrives as 3).
// D-83, D-86: only bytes 32 to 126 of the call and number go back to the TNC.
std::string OffAirText(const std::string& text) { return PrintableAscii(text); }

bool BothHub(const std::string& a, const std::string& b) { return StartsWith(a, "HUBSTN") && StartsWith(b, "HUBSTN"); }

// The outgoing line being sent, or "" when the pointer designates none.
std::string CurrentOutLine(const State& st) {
  const int pointer = st.OutMessagePointer;
  if (pointer < 1 || pointer > OutMessageMax) return {};
  return st.OutMessages[static_cast<size_t>(pointer)];
}

// The part of a message line that is shown and logged: without the final
// "{" and line number.
std::string WithoutLineNumber(const std::string& line) {
  const int n = Length(line);
  return At(line, n - 1) == '{' ? Left(line, n - 2) : line;
}

void AdvanceQueue(App& app, const std::string& kind, float hold_time) {
  State& st = app.st;
  MarkOutgoingLine(app, kind);
  st.MessageHoldTime = hold_time;
  ++st.OutMessagePointer;
  StartMessage(app);
  ShowMessageLines(app);
}

void HandleAcknowledgement(App& app, const std::string& kind, const std::string& number) {
  State& st = app.st;
  const std::string line = CurrentOutLine(st);
  const std::string addressee = Left(line, 9);
  if (addressee != st.FromCall9 && !BothHub(st.FromCall9, addressee)) return;
  const float now = ClockNow(app);
  // An unnumbered acknowledgement this soon answers the line sent before.
  if (number.empty() && std::fabs(now - st.LastMsgSent) < 2) return;
  app.pf.Tone(500, 2);
  if (number.empty()) {
    if (std::fabs(now - st.MessageHoldTime) > 30) AdvanceQueue(app, kind, now);
  } else if (number == Right(line, 1)) {
    // The numbered answer is certain: the next line may go at once.
    AdvanceQueue(app, kind, now - 31);
  }
}

void HandleReceivedMessage(App& app) {
  State& st = app.st;
  const std::string record = st.FromCall9 + Left(From(st.WorkText, st.HeaderEnd + 10), 67);
  int duplicate = 0;
  for (int i = 1; i <= st.InMessageCount && i <= MessageMax; ++i)
    if (st.InMessages[static_cast<size_t>(i)] == record) duplicate = i;

  const int length = Length(st.WorkText);
  const std::string number = At(st.WorkText, length - 1) == '{' ? Right(st.WorkText, 1) : std::string();
  std::string reply = ":ack" + OffAirText(number);

  if (duplicate > 0) {
    const int copies = ++st.InMessageTimes[static_cast<size_t>(duplicate)];
    st.StatusTag = "[" + NumBare(copies) + "]";
  } else {
    ++st.InMessageCount;
    if (st.InMessageCount <= MessageMax) {
      st.InMessages[static_cast<size_t>(st.InMessageCount)] = record;
      st.InMessageTimes[static_cast<size_t>(st.InMessageCount)] = 0;
      if (st.FullDisplay) {
        st.MessagesShown = false;
        ShowMessageLines(app);
      }
      LogAllLine(app, st.FromCall9 + " " + WithoutLineNumber(From(record, 10)));
      AnnounceNew(app);
    } else {
      // The table is full: the message is refused and nothing is kept.
      st.InMessageCount = MessageMax;
      reply = ":rej" + OffAirText(number);
    }
    app.pf.Tone(1000, 3);
  }
  // Every copy is answered, so that a sender that missed the first answer
  // stops repeating.
  // D-83: the call padded back to 9 characters.
  TncSendLine(app, Pad(OffAirText(st.FromCall9), 9) + reply);
}

}  // namespace

void MessageHandler(App& app) {
  State& st = app.st;
  const int text = st.HeaderEnd;  // text character n is WorkText column text + n
  const std::string addressee = Upper(Mid(st.WorkText, text + 1, 9));
  const bool mine = Pad(st.MyCallTrimmed, 9) == addressee || BothHub(st.MyCallTrimmed, addressee);
  if (!mine) return;
  const std::string kind = Upper(Mid(st.WorkText, text + 11, 3));
  const std::string number = Mid(st.WorkText, text + 14, 1);
  if (kind == "ACK" || kind == "REJ") {
    HandleAcknowledgement(app, kind, number);
  } else {
    HandleReceivedMessage(app);
  }
}

void MarkOutgoingLine(App& app, const std::string& kind) {
  State& st = app.st;
  const int pointer = st.OutMessagePointer;
  if (pointer < 1 || pointer > OutMessageMax) return;
  std::string& line = st.OutMessages[static_cast<size_t>(pointer)];
  int keep = Find(line, "{") - 1;
  if (keep < 10) keep = Length(line);
  // The mark fills characters 10-15 whatever the line's length, so that a
  // short line is still seen as acknowledged.
  // D-85: a short line grows to 15 so the mark stands whole.
  line = Pad(line, std::max(keep, 15));
  SetCols(line, 10, "*" + kind + "* ");
}

}  // namespace zolt
