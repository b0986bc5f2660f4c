#include "platform/prompt.h"

#include <string_view>

#include "text/text.h"

namespace zolt {
namespace {

// The longest answer a line read takes, as the original's input buffer.
constexpr int kMaxAnswer = 255;

// Shows the text cursor for as long as an answer is being read, however the
// read ends.
class TextCursorShown {
 public:
  explicit TextCursorShown(Platform& pf) : pf_(pf), before_(pf.TextCursorShown()) { pf_.SetTextCursor(true); }
  ~TextCursorShown() { pf_.SetTextCursor(before_); }
  TextCursorShown(const TextCursorShown&) = delete;
  TextCursorShown& operator=(const TextCursorShown&) = delete;

 private:
  Platform& pf_;
  bool before_;
};

// The cells from `from` up to `to` (the cursor after the last one), row by
// row, printed blank.
void BlankCells(Screen& scr, Screen::TextPlace from, Screen::TextPlace to) {
  int row = from.row, col = from.col;
  while (row < to.row || (row == to.row && col < to.col)) {
    if (col > Screen::kCols) {
      if (row >= Screen::kRows) break;
      ++row;
      col = 1;
      continue;
    }
    scr.PrintAt(row, col, " ");
    ++col;
  }
}

// Where an answer that starts at `start` shows its first character: after
// column 80 the echo goes on at the start of the next row.
Screen::TextPlace FirstCell(Screen::TextPlace start) {
  if (start.col > Screen::kCols && start.row < Screen::kRows) {
    ++start.row;
    start.col = 1;
  }
  return start;
}

// D-26: shown in the answer's place on the question's own row; no answer scrolls the page.
constexpr std::string_view kRedo = "?Redo from start";

struct Answer {
  std::string text;
  Screen::TextPlace start, end;  // where the echo began, and the cursor after it
};

// Reads an answer at the cursor. The line end after it moves to the next
// row, but never scrolls the page: on row 25 the cursor goes back to column
// 1 of the row, and the echo stops at its column 80. With `redo` the
// refusal notice stands at the answer's place and goes at the first key.
// With `escaped`, Escape ends the read and sets it.
Answer ReadAnswer(Platform& pf, bool redo = false, bool* escaped = nullptr) {
  Screen& scr = pf.screen();
  const TextCursorShown cursor(pf);
  const Screen::TextPlace start = scr.Place();
  if (redo) {
    const Screen::TextPlace first = FirstCell(start);
    if (first.col <= Screen::kCols) scr.PrintAtClipped(first.row, first.col, kRedo);
    scr.Restore(start);
  }
  std::string answer;
  for (;;) {
    const std::string key = WaitForKey(pf);
    if (key.size() != 1) continue;  // extended keys do not edit the answer
    if (redo) {
      const Screen::TextPlace first = FirstCell(start);
      if (first.col <= Screen::kCols) scr.PrintAtClipped(first.row, first.col, std::string(kRedo.size(), ' '));
      scr.Restore(start);
      redo = false;
    }
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (c == 13) break;
    if (c == 27 && escaped) {
      *escaped = true;
      break;
    }
    if (c == 8) {
      if (answer.empty()) continue;
      answer.pop_back();
      const int row = scr.CursorRow();
      const int col = scr.CursorCol();
      if (col > 1) {
        scr.PrintAt(row, col - 1, " ");
        scr.Locate(row, col - 1);
      } else if (row > 1) {
        scr.PrintAt(row - 1, Screen::kCols, " ");
        scr.Locate(row - 1, Screen::kCols);
      }
      continue;
    }
    if (c < 32 || c == 127 || Length(answer) >= kMaxAnswer) continue;
    if (scr.CursorRow() >= Screen::kRows && scr.CursorCol() > Screen::kCols) continue;  // would scroll
    answer += static_cast<char>(c);
    scr.Print(key);
  }
  const Screen::TextPlace end = scr.Place();
  if (scr.CursorRow() < Screen::kRows) {
    scr.NewLine();
  } else {
    scr.Locate(Screen::kRows, 1);
  }
  return {answer, start, end};
}

}  // namespace

std::string WaitForKey(Platform& pf) {
  for (;;) {
    std::string key = pf.ReadKey();
    if (!key.empty()) return key;
    pf.Wait(3600, kWakeOnKey);
  }
}

std::string WaitForKeyFor(Platform& pf, double seconds) {
  const double end = pf.Monotonic() + seconds;
  for (;;) {
    std::string key = pf.ReadKey();
    if (!key.empty()) return key;
    const double left = end - pf.Monotonic();
    if (left <= 0) return {};
    pf.Wait(left, kWakeOnKey);
  }
}

namespace {

// A refused answer is asked again in its own place, with the notice where it
// stood: printed on the next rows, as INPUT did, the notice and the question
// again ran off row 25 and scrolled the whole page.
std::optional<std::string> Ask(Platform& pf, const std::string& prompt, bool* escaped) {
  Screen& scr = pf.screen();
  scr.Print(prompt + "? ");
  bool redo = false;
  for (;;) {
    const Answer answer = ReadAnswer(pf, redo, escaped);
    if (escaped && *escaped) return std::nullopt;
    const std::string text = Trim(answer.text);
    if (text.find(',') == std::string::npos) return text;
    BlankCells(scr, answer.start, answer.end);
    scr.Restore(answer.start);
    redo = true;
  }
}

}  // namespace

std::string AskQuestion(Platform& pf, const std::string& prompt) { return *Ask(pf, prompt, nullptr); }

std::optional<std::string> AskQuestionOrEscape(Platform& pf, const std::string& prompt) {
  bool escaped = false;
  return Ask(pf, prompt, &escaped);
}

std::string ReadWholeLine(Platform& pf, const std::string& prompt) {
  pf.screen().Print(prompt);
  return ReadAnswer(pf).text;
}

}  // namespace zolt
