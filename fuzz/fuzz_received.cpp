// Any bytes from the TNC, through the received-line handler and then the
// list screens: every call returns, nothing reads or writes outside a record
// or a table (AddressSanitizer), and every counter stays within its table.
//
// The first byte chooses the switches and the screen shown while the bytes
// arrive; the rest is what the TNC prints.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/stations/station_app.h"
#include "receive/parser.h"
#include "screens/all.h"
#include "screens/list_pages.h"

namespace {

using zolt::State;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckBounds(const State& st) {
  Check(st.LatestCount >= 0 && st.LatestCount <= zolt::LatestMax);
  Check(st.PositCount >= 0 && st.PositCount <= zolt::PositMax);
  Check(st.AllCount >= 0 && st.AllCount < zolt::AllMax);
  Check(st.TrackCount >= 0 && st.TrackCount < zolt::TrackMax);
  Check(st.HourColumn >= 0 && st.HourColumn <= 23);
  Check(st.CurrentLatest >= -1 && st.CurrentLatest <= st.LatestCount);
  Check(st.CurrentPosit >= -1 && st.CurrentPosit <= st.PositCount);
  Check(st.PendingFixIndex >= 0 && st.PendingFixIndex <= st.PositCount);
  Check(st.PacketsHeard >= 0);
  for (int i = 0; i <= st.LatestCount; ++i) {
    Check(st.HeardCounts[st.HourColumn][i] >= 0);
    Check(st.LatestList[i].str().size() == 128);
  }
  for (int i = 0; i <= st.PositCount; ++i) Check(st.PositList[i].str().size() == 80);
}

zolt::testing::StationApp& Rig() {
  static std::unique_ptr<zolt::testing::StationApp> rig = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zolt-fuzz-received";
    std::filesystem::create_directories(dir);
    return std::make_unique<zolt::testing::StationApp>(dir.string());
  }();
  return *rig;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  zolt::testing::StationApp& s = Rig();
  if (!s.ok) std::abort();
  s.Reset();
  State& st = s.st;
  const uint8_t mode = data[0];
  st.BeaconsOnly = (mode & 1) != 0;
  st.FullDisplay = (mode & 2) != 0;
  st.Hooked = (mode & 4) != 0;
  st.LastKey = (mode & 8) != 0 ? "F" : "L";
  static const char* const kScreens[] = {"MAP", "LATEST", "POSITS", "ALL"};
  st.CurrentScreen = kScreens[(mode >> 4) & 3];
  st.GpsHourOffset = static_cast<float>(static_cast<int8_t>(mode)) / 8;

  s.tnc->Inject(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  for (int calls = 0; calls < 1000 && zolt::ReceivedWaiting(s.app); ++calls) {
    zolt::HandleReceived(s.app);
    CheckBounds(st);
  }
  // Whatever is left without a line end arrives as a line after a second.
  if (!st.PortBuffer.empty()) {
    s.tnc->Inject("\r");
    zolt::HandleReceived(s.app);
  }
  CheckBounds(st);

  st.LatestPage = st.LatestCount - 16;
  zolt::ShowLatest(s.app);
  zolt::ShowPosits(s.app);
  zolt::OrderLatest(s.app, st.LatestCount, st.HourColumn);
  zolt::ShowWhenHeard(s.app);
  st.CurrentLatest = st.LatestCount;
  zolt::ShowAllForLatest(s.app);
  st.CurrentPosit = st.PositCount;
  zolt::ShowAllScreen(s.app);
  CheckBounds(st);
  return 0;
}
