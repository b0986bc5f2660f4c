#include "platform/prompt.h"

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

// With `escaped`, Escape ends the read and sets it.
std::string ReadAnswer(Platform& pf, bool* escaped = nullptr) {
  Screen& scr = pf.screen();
  const TextCursorShown cursor(pf);
  std::string answer;
  for (;;) {
    const std::string key = WaitForKey(pf);
    if (key.size() != 1) continue;  // extended keys do not edit the answer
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
    answer += static_cast<char>(c);
    scr.Print(key);
  }
  scr.NewLine();
  return answer;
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

std::string AskQuestion(Platform& pf, const std::string& prompt) {
  for (;;) {
    pf.screen().Print(prompt + "? ");
    const std::string answer = Trim(ReadAnswer(pf));
    if (answer.find(',') == std::string::npos) return answer;
    pf.screen().Print("?Redo from start");
    pf.screen().NewLine();
  }
}

std::optional<std::string> AskQuestionOrEscape(Platform& pf, const std::string& prompt) {
  for (;;) {
    pf.screen().Print(prompt + "? ");
    bool escaped = false;
    const std::string answer = Trim(ReadAnswer(pf, &escaped));
    if (escaped) return std::nullopt;
    if (answer.find(',') == std::string::npos) return answer;
    pf.screen().Print("?Redo from start");
    pf.screen().NewLine();
  }
}

std::string ReadWholeLine(Platform& pf, const std::string& prompt) {
  pf.screen().Print(prompt);
  return ReadAnswer(pf);
}

}  // namespace zolt
