// The whole working state of the program: one structure of fixed tables,
// counters, switches and scalars that lives for the entire run. Every
// operation reads and writes it by name; nothing keeps a private copy.
//
// Conventions kept from the original:
// - Truth values are bool here and appear as -1 and 0 wherever they are
//   printed or written; a switch is toggled by negation.
// - Values the original computed in 32-bit floating point (times of day, the
//   increment, map scales) are float; counters and indices are int.
// - Index 0 of every station table is the operator's own station.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text/text.h"

namespace zolt {

// Size constants.
inline constexpr int LatestMax = 80;
inline constexpr int PositMax = 50;
inline constexpr int MapListMax = 40;
inline constexpr int HourSlots = 25;
inline constexpr int AllMax = 99;
inline constexpr int TrackMax = 99;
inline constexpr int ObjectMax = 10;
inline constexpr int MessageMax = 22;
inline constexpr int OutMessageMax = 9;
inline constexpr int MapRecordMax = 1000;
inline constexpr int MapTagMax = 80;
inline constexpr int MapSlotCount = 4;

struct MapListEntry {
  std::string MapName;
  float MapLat = 0;
  float MapLon = 0;
  float MapHalfSize = 0;
};

struct MapPoint {
  int16_t X = 0;
  int16_t Y = 0;
};

struct MapTag {
  std::string TagText;  // 12 characters, blank padded
  float TagLat = 0;
  float TagLon = 0;
  float TagMaxRange = 0;
};

// One map file held in the cache.
struct MapSlot {
  std::string SlotName;
  float RefLat = 0;
  float RefLon = 0;
  float UnitsPerDegree = 0;
  float MinRange = 0;
  float UseCount = 0;
  int RecordCount = 0;
  std::array<MapPoint, MapRecordMax + 1> MapPoints{};  // record 0 is always (0, 0)
  int TagCount = 0;
  std::array<MapTag, MapTagMax + 1> MapTags{};
};

// A fixed table of entries 0 to N-1 held in slots, reached through the
// order of its slots, so that moving an entry to the end (and dropping the
// oldest that way) moves N bytes of order, not the entries. Entries are
// reached and stored by their index as in a plain array.
//
// The table also finds its entries by key (their first kKeyColumns
// characters) through an index of the slots by key, so that a lookup costs
// the same however full the table is. Every entry handed out for writing is
// noted, and the index takes in the noted entries' keys at the next lookup:
// an entry is changed in place through the reference operator[] gives, and
// may be handed out many times for each lookup. A reference is written
// before the next lookup, or taken again after it.
template <typename T, size_t N>
class SlotTable {
 public:
  static_assert(N < 255, "slot numbers are bytes, with one left for none");
  static constexpr int kKeyColumns = 9;

  SlotTable() {
    for (size_t i = 0; i < N; ++i) order_[i] = static_cast<uint8_t>(i);
    heads_.fill(kNone);
    for (size_t s = 0; s < N; ++s) {
      keys_[s] = KeyOf(slots_[s].view());
      Link(static_cast<uint8_t>(s));
    }
  }
  T& operator[](size_t i) {
    const uint8_t s = order_[i];
    written_[s >> 6] |= uint64_t{1} << (s & 63);
    return slots_[s];
  }
  const T& operator[](size_t i) const { return slots_[order_[i]]; }
  static constexpr size_t size() { return N; }
  // Entry `index` goes to `last`, the entries after it up to `last` moving
  // back by one.
  void MoveToEnd(size_t index, size_t last) {
    if (index >= last || last >= N) return;
    const uint8_t held = order_[index];
    std::memmove(&order_[index], &order_[index + 1], last - index);
    order_[last] = held;
  }
  // The first of entries 0 to `last` whose first kKeyColumns characters are
  // those of `key` (at least that long), or -1.
  int Find(std::string_view key, int last) const {
    if (key.size() < static_cast<size_t>(kKeyColumns) || last < 0) return -1;
    TakeWritten();
    const Key k = KeyOf(key);
    int found = -1;
    for (uint8_t s = heads_[Bucket(k)]; s != kNone; s = next_[s]) {
      // An entry's key is looked at itself, not as the index last took it.
      if (!(KeyOf(slots_[s].view()) == k)) continue;
      // Where the slot stands among entries 0 to `last` (or up to the first
      // found): a search of the order only for a slot that holds the key.
      const size_t upto =
          found < 0 ? static_cast<size_t>(std::min(last, static_cast<int>(N) - 1)) + 1 : static_cast<size_t>(found);
      const void* at = std::memchr(order_.data(), s, upto);
      if (at) found = static_cast<int>(static_cast<const uint8_t*>(at) - order_.data());
    }
    return found;
  }
  bool operator==(const SlotTable& o) const {
    for (size_t i = 0; i < N; ++i)
      if (!((*this)[i] == o[i])) return false;
    return true;
  }

 private:
  static constexpr uint8_t kNone = 255;
  static constexpr size_t kBuckets = 256;
  struct Key {
    uint64_t head;  // the first eight characters
    char ninth;
    bool operator==(const Key& o) const { return head == o.head && ninth == o.ninth; }
  };
  // Entries are always wider than the key.
  static Key KeyOf(std::string_view text) {
    Key k;
    std::memcpy(&k.head, text.data(), sizeof k.head);
    k.ninth = text[8];
    return k;
  }
  static size_t Bucket(const Key& k) {
    const uint64_t h = (k.head ^ static_cast<uint8_t>(k.ninth)) * 0x9E3779B97F4A7C15ULL;
    return static_cast<size_t>(h >> 56);
  }
  void Link(uint8_t s) const {
    uint8_t& head = heads_[Bucket(keys_[s])];
    prev_[s] = kNone;
    next_[s] = head;
    if (head != kNone) prev_[head] = s;
    head = s;
  }
  void Unlink(uint8_t s) const {
    if (prev_[s] != kNone) {
      next_[prev_[s]] = next_[s];
    } else {
      heads_[Bucket(keys_[s])] = next_[s];
    }
    if (next_[s] != kNone) prev_[next_[s]] = prev_[s];
  }
  // The index takes in the keys of the entries handed out for writing.
  void TakeWritten() const {
    for (size_t w = 0; w < written_.size(); ++w) {
      while (written_[w]) {
        const auto s = static_cast<uint8_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(written_[w])));
        written_[w] &= written_[w] - 1;
        const Key k = KeyOf(slots_[s].view());
        if (k == keys_[s]) continue;
        Unlink(s);
        keys_[s] = k;
        Link(s);
      }
    }
  }

  std::array<T, N> slots_{};
  std::array<uint8_t, N> order_{};  // the slot of each entry
  // The index: the slots chained by bucket of their key as last taken in.
  mutable std::array<Key, N> keys_{};
  mutable std::array<uint8_t, kBuckets> heads_{};
  mutable std::array<uint8_t, N> next_{}, prev_{};
  mutable std::array<uint64_t, (N + 63) / 64> written_{};
};

struct State {
  // --- Tables ---------------------------------------------------------------
  SlotTable<Record128, LatestMax + 2> LatestList{};
  SlotTable<Record80, PositMax + 2> PositList{};
  std::array<int, PositMax + 2> PositMarks{};  // -1 marked, 0 not; stays with the row
  std::array<Record128, AllMax + 1> AllList{};
  std::array<Record80, TrackMax + 1> TrackHistory{};
  std::array<Record80, ObjectMax + 1> ObjectList{};
  // HeardCounts[slot][entry]; HeardCounts[slot][0] is the hour of the slot.
  std::array<std::array<int16_t, LatestMax + 1>, HourSlots + 1> HeardCounts{};
  std::array<std::string, MessageMax + 1> OutMessages{};
  std::array<std::string, MessageMax + 1> InMessages{};
  std::array<int, MessageMax + 1> InMessageTimes{};
  std::array<std::string, MessageMax + 1> AutoKeys{};
  std::array<float, MessageMax + 1> AutoDelays{};

  // --- Counters and cursors into the tables --------------------------------
  int LatestCount = 0;
  int PositCount = 0;
  int AllCount = 0;
  int TrackCount = 0;
  int ObjectCount = 0;
  int HourColumn = 0;
  int OutMessageCount = 0;
  int OutMessagePointer = 0;
  int InMessageCount = 0;
  int CurrentLatest = 0;
  int CurrentPosit = 0;
  bool Hooked = false;
  int HookedIndex = 0;
  int LatestPage = 0;
  int PositPage = 0;
  int LatestPageSize = 16;
  int PositPageSize = 16;

  // --- Identity and link -----------------------------------------------------
  std::string MyCall;  // 9 characters once set
  std::string MyCallTrimmed;
  std::string ViaPath = "RELAY";
  std::string LinkType = "TNC";
  std::string PortName;
  std::string BaudText;
  bool HfBand = false;
  bool SatnavPort = false;
  std::string ConfigFile = "\\CFIG108.ZOL";
  std::string VersionText = "1.14";
  std::string StatusText = "/ZOLT ";

  // --- Display ---------------------------------------------------------------
  std::string DisplayType = "EGA";
  bool MonoGraphics = false;
  float MapCenterX = 320;
  float MapCenterY = 200;
  float MapYScale = 1;
  float TextYScale = 1;
  int CharHeight = 14;
  float MapBottomY = 308;

  // --- Screens and selection -------------------------------------------------
  std::string CurrentScreen = "OTHR";
  std::string LastKey;
  float LastKeyTime = 0;
  bool FullDisplay = true;
  bool OwnPositionUnset = false;
  std::string WorkText;
  std::string MapListFile = "MAPLIST.map";
  std::string MapCaption = "Default Positions";
  float ListCursorX = 75;
  float ListCursorY = 62;
  float ListMarkX = 0;  // where the list marker was last drawn
  float ListMarkY = 0;
  bool MessagesShown = false;

  // --- Map view --------------------------------------------------------------
  float MapCenterLat = 0;
  float MapCenterLon = 0;
  float ViewRange = 0;
  float CursorLat = 0;
  float CursorLon = 0;
  float CursorX = 0;
  float CursorY = 0;
  std::string CursorPosText;
  float SavedCenterLat = 0;
  float SavedCenterLon = 0;
  float SavedRange = 0;
  float CosCenterLat = 1;
  float PixelsPerDegree = 40;
  float LonFactor = 1.2f;
  float LatPixelsPerDegree = 1;
  float HookX = 0;
  float HookY = 0;

  // --- Map list and cache ----------------------------------------------------
  std::array<MapListEntry, MapListMax + 1> MapList{};
  int MapCount = 0;
  float GpsHourOffset = 0;
  std::array<MapSlot, MapSlotCount> MapSlots{};
  int NextSlot = 0;
  int DrawSlot = 0;
  int ChosenMap = 1;
  int ShownSlot = 0;
  int PenColour = 15;  // kept from one drawing to the next
  // A notice about the view or the map just loaded, shown by the next map
  // drawing (which clears the screen first) at row 2, column 60.
  std::string MapNotice;

  // --- The station last loaded for plotting ----------------------------------
  std::string StationCall;
  char StationKind = ' ';
  std::string ReportTime;
  float StationLat = 0;
  float StationLon = 0;
  std::string CourseText;
  std::string SpeedText;
  float StationCourse = 0;
  float StationSpeed = 0;
  int CommentColumn = 45;
  std::string StationComment;
  bool IsWeather = false;
  int StationMarked = 0;
  bool DeadReckoned = false;

  // --- Time --------------------------------------------------------------------
  // Day, hour and minute of the local clock ("151430"), the stamp of the
  // records and lines made now; only the clock sets it (a GGA's own time
  // goes into its record alone). Dated file names read the clock afresh
  // (FileStamp, files/logs.h).
  std::string NowStamp = "000000";
  std::string NowStampSp = "000000 ";
  std::string DayText, HourText, MinuteText;
  int DayNumber = 0, HourNumber = 0, MinuteNumber = 0;

  // --- Transmission ----------------------------------------------------------
  float TxIncrement = 20;
  float HfFactor = 0;
  float NextBeaconTime = 0;
  float NextPositTime = 0;
  float NextObjectTime = 0;
  float NextMessageTime = 0;
  float BeaconPeriod = 0;
  float PositPeriod = 0;
  float ObjectPeriod = 0;
  float MessagePeriod = 0;
  float LastTick = 0;
  float LastAdjustTime = 1;
  int PacketsHeard = 0;
  std::string PositText;
  std::string LastPositText;
  bool ObjectsSent = false;
  float MessageHoldTime = 0;
  float LastMsgSent = 0;
  std::string PendingTncCommand;
  LineBuffer PortBuffer;  // what port 1 has sent, not yet taken as lines
  int OutMessageNumber = 0;

  // --- Switches --------------------------------------------------------------
  bool XmtOn = true;
  bool ObjectsOn = true;
  bool LogOn = true;
  bool LogNow = false;
  bool BeaconsOnly = true;
  bool CwAlertOn = false;
  bool AutoDisplayOn = false;
  int AutoStep = 0;       // the current step of the automatic display
  int AutoStepCount = 0;  // steps in use in AutoKeys and AutoDelays
  bool HelpPage = false;  // inverted at every help request: true shows page 1
  bool CitiesOn = true;
  bool LeadersOn = true;
  bool LinesOn = true;
  bool RoadsOn = true;
  bool TagsOn = true;
  bool WaterOn = true;

  // --- The received line being handled ---------------------------------------
  std::string StatusTag = "Hrd: ";
  int FromLen = 0;
  std::string FromCall;
  std::string FromCall9;
  std::string CallField;  // call padded to 9 and one blank
  int HeaderEnd = 0;
  std::string FrameText;
  std::string NewPositLine;
  bool SameText = false;
  // The LATEST entry just added for the line being read is not written yet:
  // it reads as the line "NEW" until its text is known, and is written once.
  bool LatestTextToCome = false;

  // --- Navigation and errors -------------------------------------------------
  int PendingFixIndex = 0;
  float PendingFixTime = 0;
  bool SatnavSeen = false;
  std::string SatnavLatText;  // kept from the last LAT line
  std::string SatnavLonText;  // kept from the last LON line
  int LastError = 0;
  std::string OpenFileName;
  float MorseSpeed = 15;
  std::string BackupName;

  // --- Track replay ------------------------------------------------------------
  // Counting steps (of 1 ms) waited after each record replayed; kept from
  // one replay to the next.
  int ReplayDelay = 0;
  // Where the plotter last drew a symbol, and the end of its leader.
  float PlotX = 0;
  float PlotY = 0;
  float PlotEndX = 0;
  float PlotEndY = 0;
};

// Sets every value to its initial value for the display type ("EGA" or
// "CGA"; `mono` for the 2-colour mode): the display geometry, CharHeight =
// 14 x TextYScale and MapBottomY = 22 x CharHeight.
void InitState(State& st, std::string display_type, bool mono);

}  // namespace zolt
