#include "core/state_dump.h"

#include <sstream>

#include "text/number.h"

namespace zolt {
namespace {

class Dump {
 public:
  void Text(const char* name, const std::string& value) { out_ << name << '=' << value << '\n'; }
  void Number(const char* name, double value) { Text(name, NumBare(value)); }
  void Flag(const char* name, bool value) { Text(name, value ? "-1" : "0"); }
  template <typename Table>
  void Rows(const char* name, const Table& table, int first, int last) {
    for (int i = first; i <= last && i < static_cast<int>(table.size()); ++i)
      out_ << name << '[' << i << "]=" << RTrim(table[static_cast<size_t>(i)]) << '\n';
  }
  std::ostringstream& out() { return out_; }

 private:
  std::ostringstream out_;
};

}  // namespace

std::string DumpState(const State& st) {
  Dump d;
  d.Text("MyCall", st.MyCall);
  d.Text("MyCallTrimmed", st.MyCallTrimmed);
  d.Text("ViaPath", st.ViaPath);
  d.Text("LinkType", st.LinkType);
  d.Text("PortName", st.PortName);
  d.Text("BaudText", st.BaudText);
  d.Flag("HfBand", st.HfBand);
  d.Flag("SatnavPort", st.SatnavPort);
  d.Text("DisplayType", st.DisplayType);
  d.Text("CurrentScreen", st.CurrentScreen);
  d.Text("LastKey", st.LastKey);
  d.Number("LastError", st.LastError);
  d.Flag("FullDisplay", st.FullDisplay);
  d.Flag("OwnPositionUnset", st.OwnPositionUnset);
  d.Flag("XmtOn", st.XmtOn);
  d.Flag("ObjectsOn", st.ObjectsOn);
  d.Flag("LogOn", st.LogOn);
  d.Flag("BeaconsOnly", st.BeaconsOnly);
  d.Flag("CwAlertOn", st.CwAlertOn);
  d.Flag("AutoDisplayOn", st.AutoDisplayOn);
  d.Flag("CitiesOn", st.CitiesOn);
  d.Flag("LeadersOn", st.LeadersOn);
  d.Flag("LinesOn", st.LinesOn);
  d.Flag("RoadsOn", st.RoadsOn);
  d.Flag("TagsOn", st.TagsOn);
  d.Flag("WaterOn", st.WaterOn);
  d.Number("TxIncrement", st.TxIncrement);
  d.Number("HfFactor", st.HfFactor);
  d.Number("NextBeaconTime", st.NextBeaconTime);
  d.Number("NextPositTime", st.NextPositTime);
  d.Number("NextObjectTime", st.NextObjectTime);
  d.Number("NextMessageTime", st.NextMessageTime);
  d.Number("BeaconPeriod", st.BeaconPeriod);
  d.Number("PositPeriod", st.PositPeriod);
  d.Number("ObjectPeriod", st.ObjectPeriod);
  d.Number("MessagePeriod", st.MessagePeriod);
  d.Number("PacketsHeard", st.PacketsHeard);
  d.Flag("ObjectsSent", st.ObjectsSent);
  d.Number("MessageHoldTime", st.MessageHoldTime);
  d.Text("PendingTncCommand", st.PendingTncCommand);
  d.Text("LastPositText", st.LastPositText);
  d.Number("OutMessageNumber", st.OutMessageNumber);
  d.Number("OutMessagePointer", st.OutMessagePointer);
  d.Number("OutMessageCount", st.OutMessageCount);
  d.Number("InMessageCount", st.InMessageCount);
  d.Number("LatestCount", st.LatestCount);
  d.Number("PositCount", st.PositCount);
  d.Number("AllCount", st.AllCount);
  d.Number("TrackCount", st.TrackCount);
  d.Number("ObjectCount", st.ObjectCount);
  d.Number("HourColumn", st.HourColumn);
  d.Number("CurrentLatest", st.CurrentLatest);
  d.Number("CurrentPosit", st.CurrentPosit);
  d.Flag("Hooked", st.Hooked);
  d.Number("HookedIndex", st.HookedIndex);
  d.Number("LatestPage", st.LatestPage);
  d.Number("PositPage", st.PositPage);
  d.Number("MapCenterLat", st.MapCenterLat);
  d.Number("MapCenterLon", st.MapCenterLon);
  d.Number("ViewRange", st.ViewRange);
  d.Number("CursorLat", st.CursorLat);
  d.Number("CursorLon", st.CursorLon);
  d.Number("PendingFixIndex", st.PendingFixIndex);
  d.Text("NowStamp", st.NowStamp);

  d.Rows("LatestList", st.LatestList, 0, st.LatestCount);
  d.Rows("PositList", st.PositList, 0, st.PositCount);
  for (size_t i = 0; i < st.PositMarks.size(); ++i)
    if (st.PositMarks[i] != 0) d.out() << "PositMarks[" << i << "]=" << NumBare(st.PositMarks[i]) << '\n';
  d.Rows("AllList", st.AllList, 1, st.AllCount);
  d.Rows("TrackHistory", st.TrackHistory, 1, st.TrackCount);
  d.Rows("ObjectList", st.ObjectList, 1, st.ObjectCount);
  for (int h = 0; h <= st.HourColumn && h <= HourSlots; ++h) {
    const auto& slot = st.HeardCounts[static_cast<size_t>(h)];
    if (h >= 1) d.out() << "HeardCounts[" << h << ",0]=" << slot[0] << '\n';
    for (size_t i = 1; i < slot.size(); ++i)
      if (slot[i] != 0) d.out() << "HeardCounts[" << h << ',' << i << "]=" << slot[i] << '\n';
  }
  const int out_last = st.OutMessageCount > 0 ? st.OutMessageCount : (st.OutMessages[1].empty() ? 0 : 1);
  d.Rows("OutMessages", st.OutMessages, 1, out_last);
  d.Rows("InMessages", st.InMessages, 1, st.InMessageCount);
  for (int i = 1; i <= st.InMessageCount && i <= MessageMax; ++i)
    d.out() << "InMessageTimes[" << i << "]=" << st.InMessageTimes[static_cast<size_t>(i)] << '\n';
  return d.out().str();
}

}  // namespace zolt
