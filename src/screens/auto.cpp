#include "screens/auto.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/keys.h"
#include "screens/controls.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

// A key token: a runner key name, a single character, or a single
// character in double quotes.
std::string KeyFromToken(const std::string& token) {
  if (token.size() == 3 && token.front() == '"' && token.back() == '"') return token.substr(1, 1);
  std::string key = KeyTextByName(token);
  if (!key.empty()) return key;
  if (token.size() == 1 && static_cast<unsigned char>(token[0]) > 32 && static_cast<unsigned char>(token[0]) < 127)
    return token;
  return {};
}

bool ReadDwell(const std::string& text, float* dwell) {
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < 0 || value > 86400)
    return false;
  *dwell = static_cast<float>(value);
  return true;
}

}  // namespace

void ParseAutoSteps(const std::string& text, std::vector<AutoStepLine>* steps, std::vector<std::string>* problems) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    const size_t first = raw.find_first_not_of(" \t\r");
    if (first == std::string::npos || raw[first] == '#') continue;
    const std::string line = raw.substr(first);
    auto problem = [&](const std::string& why) { problems->push_back("line " + NumBare(number) + ": " + why); };
    std::istringstream words(line);
    std::string token, dwell_text, extra;
    words >> token >> dwell_text >> extra;
    if (dwell_text.empty()) {
      problem("no dwell after the key");
      continue;
    }
    if (!extra.empty()) {
      problem("more than a key and a dwell");
      continue;
    }
    AutoStepLine step;
    step.key = KeyFromToken(token);
    if (step.key.empty()) {
      problem("unknown key " + Left(token, 20));
      continue;
    }
    if (!ReadDwell(dwell_text, &step.dwell)) {
      problem("bad dwell " + Left(dwell_text, 20));
      continue;
    }
    if (static_cast<int>(steps->size()) == kAutoStepMax) {
      problem("more than " + NumBare(kAutoStepMax) + " steps");
      continue;
    }
    steps->push_back(step);
  }
}

void LoadAutoSteps(App& app) {
  State& st = app.st;
  st.AutoKeys.fill(std::string());
  st.AutoDelays.fill(0);
  st.AutoStepCount = 0;
  std::string text;
  Files& files = app.pf.files();
  const int error = files.Read(kAutoDisplayFile, &text, FileKind::Shared);
  // Without the file the table stays empty, and the operator is told where
  // it is looked for.
  if (error == 53) {
    std::string folders;
    for (const std::string& place : files.Places(kAutoDisplayFile, FileKind::Shared))
      folders +=
          (folders.empty() ? "" : " or ") + Files::ShownPath(std::filesystem::path(place).parent_path().string());
    // D-103
    app.scr.PrintAt(22, 1, Left("autodisplay not found in " + folders, 80));
    return;
  }
  if (error != 0) {
    app.scr.PrintAt(22, 1, "autodisplay cannot be read (error " + NumBare(error) + ")");
    return;
  }
  std::vector<AutoStepLine> steps;
  std::vector<std::string> problems;
  ParseAutoSteps(text, &steps, &problems);
  // K-96: entry 1's key is never used; the file's steps are placed so that they run in file order.
  // The key of table entry k + 1 follows the dwell of entry k, and the
  // dwell of entry 1 follows the last key: file step i (its key, then its
  // dwell) is entry i + 1's key and dwell, the last step's dwell entry 1's.
  const int count = static_cast<int>(steps.size());
  for (int i = 1; i <= count; ++i) {
    const AutoStepLine& step = steps[static_cast<size_t>(i - 1)];
    st.AutoKeys[static_cast<size_t>(i + 1)] = step.key;
    st.AutoDelays[static_cast<size_t>(i == count ? 1 : i + 1)] = step.dwell;
  }
  st.AutoStepCount = count;
  if (!problems.empty()) {
    std::string notice = "autodisplay " + problems.front() + " (skipped";
    if (problems.size() > 1) notice += ", and " + NumBare(static_cast<double>(problems.size() - 1)) + " more";
    app.scr.PrintAt(22, 1, Left(notice + ")", 80));
  }
}

void ToggleAutoDisplay(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  st.AutoStep = 1;
  scr.Clear();
  st.AutoDisplayOn = !st.AutoDisplayOn;
  if (st.AutoDisplayOn) LoadAutoSteps(app);
  st.LastKeyTime = static_cast<float>(app.pf.Clock() - st.AutoDelays[1] + 3);
  scr.Locate(23, 2);
  if (st.AutoDisplayOn) {
    // K-95: switched on, the controls line is left as it was until next drawn.
    scr.Print("AUTO-DISPLAY enabled.  Use ctrl-A to cancel.");
  } else {
    scr.Print("AUTO-Display option disabled..  Enter new command.");
    ShowControls(app);
  }
}

namespace {

constexpr double kDaySeconds = 86400;

// Seconds since LastKeyTime on the clock of the day. Ctrl-A sets
// LastKeyTime ahead of the clock (so that the first step falls due 3
// seconds later whatever its dwell), which counts as a time still to come;
// a reading far below LastKeyTime is one taken after midnight.
// D-104: the dwell is counted on the clock of the day since the last key, with its sign.
double SinceLastKey(const App& app, double now) {
  double since = now - app.st.LastKeyTime;
  if (since < -kDaySeconds / 2) since += kDaySeconds;
  return since;
}

float CurrentDwell(const State& st) {
  const int step = st.AutoStep < 1 || st.AutoStep > st.AutoStepCount + 1 ? 1 : st.AutoStep;
  return st.AutoDelays[static_cast<size_t>(step)];
}

}  // namespace

double AutoKeyDueIn(App& app) {
  const State& st = app.st;
  if (!st.AutoDisplayOn) return -1;
  const float dwell = CurrentDwell(st);
  if (Round(dwell) == 0) return -1;
  const double left = dwell - SinceLastKey(app, app.pf.Clock());
  // The step falls due once its dwell is exceeded: at the dwell itself it
  // is a moment away.
  return left > 0 ? left : kAutoKeyTick;
}

std::string NextAutoKey(App& app) {
  State& st = app.st;
  if (st.AutoStep < 1 || st.AutoStep > st.AutoStepCount + 1) st.AutoStep = 1;
  const float dwell = st.AutoDelays[static_cast<size_t>(st.AutoStep)];
  if (SinceLastKey(app, app.pf.Clock()) > dwell && Round(dwell) != 0) {
    ++st.AutoStep;
    // K-96: the key of entry k + 1 after the dwell of entry k.
    std::string key = st.AutoKeys[static_cast<size_t>(st.AutoStep)];
    if (st.AutoStep > st.AutoStepCount) st.AutoStep = 1;
    return key;
  }
  return app.pf.ReadKey();
}

}  // namespace zolt
