#include "entry/station_dialog.h"

#include <string>

#include "core/errors.h"
#include "core/prompt_box.h"
#include "core/records.h"
#include "files/config.h"
#include "files/logs.h"
#include "map/hook.h"
#include "map/view.h"
#include "platform/prompt.h"
#include "plot/plot.h"
#include "screens/controls.h"
#include "stations/lists.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

constexpr int kNameWidth = 10;
constexpr int kShownWidth = 75;  // of the record on row 24

// The record being assembled, shown on row 24 under the question on row 23,
// both framed in light cyan: packet handling waits meanwhile.
void ShowPosEdit(App& app, const std::string& pos_edit) {
  const int ch = app.st.CharHeight;
  app.scr.PrintAt(24, 1, "POS: " + ScreenText(Left(pos_edit, kShownWidth)));
  app.scr.Box(0, 22 * ch - 1, 639, 24 * ch - 1, 11);
}

// A question on row 23: the text at column 1, the answer read at `column`.
// K-124: printed over row 23 without clearing it, as the DOS version did.
std::string AskOnRow23(App& app, const std::string& text, int column) {
  app.scr.PrintAt(23, 1, text);
  app.scr.Locate(23, column);
  return AskQuestion(app.pf, "");
}

// The last `n` characters of `zeros` followed by the answer: "45" gives
// "045", "1234" gives "234".
std::string ZeroFilled(const std::string& answer, int n) { return Right(std::string(n, '0') + answer, n); }

}  // namespace

// D-128: a full list refuses Alt-A and Alt-D before any question.
bool RefuseAddWhenFull(App& app) {
  const State& st = app.st;
  const char* notice = nullptr;
  if (st.PositCount >= PositMax) {
    notice = "POSITS list is full";
  } else if (st.LatestCount >= LatestMax) {
    notice = "LATEST list is full";
  }
  if (!notice) return false;
  ShowNotice(app, notice);
  return true;
}

void AddStation(App& app) {
  State& st = app.st;
  // A full list has no free entry: refused before any question, so that no
  // station is overwritten and no list is shortened.
  if (RefuseAddWhenFull(app)) return;
  st.CurrentPosit = st.PositCount + 1;
  st.CurrentLatest = st.LatestCount + 1;
  OpenPromptBox(app);
  const std::string name = AskQuestion(app.pf, "Enter callsign or object name to add");
  if (name.empty()) {
    st.CurrentPosit = 0;
    return;
  }
  st.PositList[static_cast<size_t>(st.CurrentPosit)] =
      Pad(name, kNameWidth) + st.NowStampSp + "+******" + st.CursorPosText + "/object";
  CorrectPosition(app);
}

void CorrectPosition(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  if (st.CurrentPosit < 0 || st.CurrentPosit > PositMax) return;
  const size_t index = static_cast<size_t>(st.CurrentPosit);

  std::string pos_edit = Pad(st.PositList[index].Cols(1, 10) + st.NowStampSp + "+" + st.NowStamp + st.CursorPosText +
                                 st.PositList[index].From(44),
                             Record80::kWidth);
  LoadStation(app, st.CurrentPosit);
  std::string course = st.StationCourse == 0 ? "000" : st.CourseText;
  std::string speed = st.StationSpeed == 0 ? "000" : st.SpeedText;
  std::string comment = st.StationComment;

  scr.PrintAt(25, 1, Spaces(80));
  ShowPosEdit(app, pos_edit);

  std::string answer = AskOnRow23(app, "Enter new COURSE (" + course + ")" + Spaces(26), 23);
  if (!answer.empty()) course = ZeroFilled(answer, 3);
  SetCols(pos_edit, 45, course + "/");
  // K-127: letters are stored as typed but count as 0.
  const double course_value = Val(course);
  ShowPosEdit(app, pos_edit);

  answer = AskOnRow23(app, "Enter new SPEED  (" + speed + ")" + Spaces(7), 23);
  if (!answer.empty()) speed = ZeroFilled(answer, 3);
  SetCols(pos_edit, 48, "/" + speed + "/");
  const double speed_value = Val(speed);
  ShowPosEdit(app, pos_edit);

  // The comment is typed in the screen column it will occupy in the record.
  scr.PrintAt(23, 1, "Enter new or modified comments ");
  int comment_column = 45;
  if (course_value != 0 || speed_value != 0) {
    comment_column = 53;
    scr.Print("(or hit CR if same)? " + Spaces(25));
  } else {
    scr.Print("(or hit CR)? " + Spaces(34));
  }
  st.CommentColumn = comment_column;
  scr.Locate(23, comment_column);
  const std::string typed = ReadWholeLine(app.pf, "");
  if (!typed.empty()) comment = typed;
  pos_edit =
      Pad(Left(pos_edit, comment_column - 1) + Left(comment, Record80::kWidth - comment_column), Record80::kWidth);
  ShowPosEdit(app, pos_edit);

  answer = AskOnRow23(app, "At what time (CR if now)" + Spaces(54), 25);
  if (!answer.empty()) SetCols(pos_edit, 19, ZeroFilled(answer, 6));
  ShowPosEdit(app, pos_edit);

  if (st.ObjectCount < 0 || st.ObjectCount >= ObjectMax) st.ObjectCount = 0;
  ++st.ObjectCount;
  st.ObjectList[static_cast<size_t>(st.ObjectCount)] = pos_edit;

  answer = AskOnRow23(app, "PosCor position correct and accurate (y/n)            ", 43);
  if (Upper(answer) != "Y") {
    --st.ObjectCount;
    return;
  }

  const Record80 record = pos_edit;
  if (st.LastKey == "ADD") {
    st.PositCount = st.CurrentPosit;
    st.LatestCount = st.CurrentLatest;
    st.LatestList[static_cast<size_t>(st.CurrentLatest)] = record.Cols(1, 25) + record.From(comment_column);
  }
  MarkLeaders(app);
  st.PositList[index] = record;
  LoadStation(app, st.CurrentPosit);
  PlotStation(app);
  LogTrack(app);
  // K-125: hooked for a moment and released at once ("Cursr@" over "Hooked CALL").
  if (st.LastKey != "FIX") ShowHooked(app);
  if (st.ObjectsOn) {
    st.ObjectPeriod = 0;
    st.NextObjectTime = static_cast<float>(app.pf.Clock());
  }
  const bool first_home = st.OwnPositionUnset;
  if (st.OwnPositionUnset) {
    st.OwnPositionUnset = false;
    ShowControls(app);
  }
  scr.Locate(25, 1);
  FreeCursor(app);
  st.ObjectCount = 0;
  if (first_home) FirstHomeSet(app);
}

}  // namespace zolt
