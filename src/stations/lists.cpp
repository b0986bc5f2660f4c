#include "stations/lists.h"

namespace zolt {

void FindLatest(App&) {}
void AddLatest(App&) {}
void LatestOfPosit(App&) {}
void FindPosit(App&) {}
void PositOfLatest(App&) {}
void AddPosit(App&) {}
void MarkLeaders(App&) {}
void UpdateBeaconText(App&) {}
void ShowNewBeacon(App&) {}
void LogAllLine(App&, const std::string&) {}
void AnnounceNew(App&) {}
void HourlyStep(App&) {}

}  // namespace zolt
