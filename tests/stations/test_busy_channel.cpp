// A regression log: five minutes' worth of a busy channel compressed into 20
// seconds, replayed through the received-line handler, and the state it must
// leave, entry by entry. The capture (tests/fixtures/busy_channel) has its
// own README saying what it holds and how the expected state was worked out.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/state_dump.h"
#include "files/logs.h"
#include "stations/station_app.h"
#include "text/text.h"

namespace zolt {
namespace {

using testing::StationApp;
using testing::StationDir;

const std::filesystem::path kFixture = std::filesystem::path(ZOLT_NMEA_DIR).parent_path() / "busy_channel";
constexpr int kLinesPerSecond = 15;  // about what 9600 baud carries

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The capture keeps bytes that cannot stand in a text file as \xHH, and a
// backslash as \\.
std::string Unescape(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else {
      out += line[i];
    }
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::map<std::string, std::string> Values(const std::string& dump) {
  std::map<std::string, std::string> values;
  for (const std::string& line : Lines(dump)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

bool IsTableEntry(const std::string& name) { return name.find('[') != std::string::npos; }

// The replay as the main loop would run it: a burst of lines each second,
// the once-a-second time stamps before it and the pending-fix rule.
void Replay(StationApp& s, const std::vector<std::string>& lines) {
  State& st = s.st;
  for (size_t first = 0; first < lines.size(); first += kLinesPerSecond) {
    if (first > 0) s.Advance(1);
    if (st.PendingFixIndex != 0 && std::fabs(st.PendingFixTime - s.pf.Clock()) > 2 * st.HfFactor) {
      st.CurrentPosit = st.PendingFixIndex;
      LogTrack(s.app);
    }
    std::string burst;
    for (size_t k = first; k < first + kLinesPerSecond && k < lines.size(); ++k) burst += Unescape(lines[k]) + "\r\n";
    s.Feed(burst);
    ASSERT_FALSE(s.app.received_cut_short);
  }
}

TEST(BusyChannel, ReplayLeavesTheExpectedStateEntryByEntry) {
  StationApp s(StationDir("busy_channel"), "clock 2026-06-15 14:29:50\nseed 1\n");
  ASSERT_TRUE(s.ok);
  const std::vector<std::string> capture = Lines(ReadAll(kFixture / "channel.log"));
  ASSERT_EQ(capture.size(), 300u);
  Replay(s, capture);

  const std::map<std::string, std::string> expected = Values(ReadAll(kFixture / "expected.state"));
  const std::map<std::string, std::string> actual = Values(DumpState(s.st));
  ASSERT_GT(expected.size(), 200u);
  for (const auto& [name, value] : expected) {
    const auto it = actual.find(name);
    if (it == actual.end()) {
      ADD_FAILURE() << name << " missing, expected " << value;
    } else {
      EXPECT_EQ(it->second, value) << name;
    }
  }
  // No table entry beyond those expected.
  for (const auto& [name, value] : actual)
    if (IsTableEntry(name) && !expected.count(name) && name.rfind("OutMessages", 0) != 0)
      ADD_FAILURE() << "unexpected " << name << "=" << value;

  // The 99th new text of the capture wrote the beacon log.
  EXPECT_EQ(ReadAll(s.SavedPath("BL151430.LOG")), ReadAll(kFixture / "BL151430.LOG"));
}

}  // namespace
}  // namespace zolt
