// A flood of frames to repeat: the digipeater repeats no more than the
// channel carries, gives up the oldest waiting and counts them, keeps its
// duplicate memory bounded, and its repeats end soon after the flood.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tnc2/digipeat.h"
#include "tnc2/monitor.h"
#include "tnc2/tnc2.h"

namespace zolt {
namespace {

using ax25::Digipeater;

ax25::Frame Heard(const std::string& monitor_line) {
  ax25::Frame frame;
  std::string why;
  EXPECT_TRUE(ax25::ParseMonitorLine(monitor_line, &frame, &why)) << monitor_line << ": " << why;
  return frame;
}

ax25::Frame Distinct(int n) { return Heard("K1AAA>ZOLT,RELAY,WIDE:flood " + std::to_string(n)); }

const ax25::Address kCall{"N0CALL", 0, false};
const ax25::Address kAlias{"RELAY", 0, false};

struct Sent {
  double at;
  ax25::Frame frame;
};

// `count` distinct frames via RELAY, one each `gap` seconds from `start`,
// with the repeats taken whenever their turn comes (as a TNC's timers take
// them); what went to the radio, and when.
std::vector<Sent> Flood(Digipeater& digi, int count, double start, double gap, double keying, size_t* most_held) {
  std::vector<Sent> sent;
  ax25::Frame out;
  for (int i = 0; i < count; ++i) {
    const double now = start + i * gap;
    // The turns that came before this frame.
    for (double due = digi.NextDue(keying); due <= now; due = digi.NextDue(keying)) {
      if (!digi.TakeDue(due, keying, &out)) {
        ADD_FAILURE() << "no repeat at its turn " << due;
        return sent;
      }
      sent.push_back({due, out});
    }
    digi.Offer(Distinct(i), kCall, kAlias, now);
    while (digi.TakeDue(now, keying, &out)) sent.push_back({now, out});
    if (most_held) *most_held = std::max(*most_held, digi.Remembered());
  }
  return sent;
}

// D-9
TEST(DigipeatFlood, RepeatsNoMoreThanTheChannelCarries) {
  // 64,000 distinct frames at 5,000 a second for 12.8 s, at two keying
  // delays: what is handed to the radio never takes more air than passes,
  // with the few seconds ahead allowed.
  for (const double keying : {0.0, 0.3, 0.5}) {
    Digipeater digi;
    size_t most = 0;
    const double start = 1000, gap = 0.0002;
    const std::vector<Sent> sent = Flood(digi, 64000, start, gap, keying, &most);
    ASSERT_FALSE(sent.empty());
    double air = 0;
    for (const Sent& s : sent) {
      air += Digipeater::AirTime(s.frame, keying);
      EXPECT_LE(air, s.at - start + Digipeater::kAirAhead + 1e-9) << "keying " << keying << " at " << s.at;
    }
    const double flood_end = start + 64000 * gap;
    EXPECT_GE(air, flood_end - start) << "the channel kept busy, keying " << keying;
    // Every frame was repeated, is waiting, or was given up and counted.
    EXPECT_EQ(sent.size() + digi.Waiting() + digi.GivenUp(), 64000u) << keying;
    EXPECT_LE(digi.Waiting(), Digipeater::kMostWaiting);
    // What the digipeater remembers stays small: the frames it repeated in
    // the last 30 s and the few waiting.
    EXPECT_LE(most, sent.size() + Digipeater::kMostWaiting) << keying;
    EXPECT_LE(most, Digipeater::kMostRemembered) << keying;

    // After the flood the waiting few go out and the repeats end within
    // the air they take.
    ax25::Frame out;
    double last = flood_end;
    for (double due = digi.NextDue(keying); std::isfinite(due) && last - flood_end < 60; due = digi.NextDue(keying)) {
      ASSERT_TRUE(digi.TakeDue(due, keying, &out));
      last = due;
    }
    EXPECT_LE(last - flood_end, Digipeater::kAirAhead) << keying;
    EXPECT_EQ(digi.Waiting(), 0u);
  }
}

// D-9
TEST(DigipeatFlood, AFrameRepeatedBeforeTheFloodIsStillADuplicateDuringIt) {
  Digipeater digi;
  ax25::Frame out;
  const ax25::Frame beacon = Heard("W1BCN>BEACON,RELAY:club beacon");
  digi.Offer(beacon, kCall, kAlias, 100);
  ASSERT_TRUE(digi.TakeDue(100, 0.3, &out));
  const std::vector<Sent> sent = Flood(digi, 20000, 101, 0.0005, 0.3, nullptr);
  // Heard again within its 30 s, in the middle of the flood: not again.
  const size_t waiting = digi.Waiting(), given_up = digi.GivenUp();
  digi.Offer(beacon, kCall, kAlias, 111);
  EXPECT_EQ(digi.Waiting() + digi.GivenUp(), waiting + given_up);
  // Nor a flood frame that was repeated; but one given up was never sent,
  // and heard again it is repeated.
  ASSERT_GE(sent.size(), 2u);
  digi.Offer(Distinct(std::stoi(sent[1].frame.info.substr(6))), kCall, kAlias, 111);
  EXPECT_EQ(digi.Waiting() + digi.GivenUp(), waiting + given_up);
  int never_sent = 1;
  while (
      std::any_of(sent.begin(), sent.end(), [&](const Sent& s) { return s.frame.info == Distinct(never_sent).info; }))
    ++never_sent;
  digi.Offer(Distinct(never_sent), kCall, kAlias, 111);
  EXPECT_EQ(digi.Waiting() + digi.GivenUp(), waiting + given_up + 1);
}

class Radio : public tnc2::Radio {
 public:
  void Send(const ax25::Frame& frame) override { sent.push_back(frame); }
  void KeyingDelay(int) override {}
  std::vector<ax25::Frame> sent;
};

TEST(DigipeatFlood, TheLayerPrintsEveryFrameAndSendsTheRestOfItsRepeatsOnTime) {
  Radio radio;
  tnc2::Tnc tnc;
  tnc.AttachRadio(&radio);
  tnc.FromHost("\x03\rEcho off\rMRPT off\rHEaderln off\rAUTOLF off\rMYCALL N0CALL\rDIGi on\rMYA RELAY\rconv\r");
  tnc.TakeOutput();
  // A thousand frames to repeat in the same moment.
  for (int i = 0; i < 1000; ++i) tnc.HearFrame(Distinct(i), 500);
  const std::string printed = tnc.TakeOutput();
  size_t lines = 0;
  for (char c : printed) lines += c == '\r';
  EXPECT_EQ(lines, 1000u);
  const size_t at_once = radio.sent.size();
  EXPECT_GE(at_once, 1u);
  EXPECT_LT(at_once, 20u);
  EXPECT_EQ(tnc.RepeatsGivenUp(), 1000u - at_once - Digipeater::kMostWaiting);
  // The rest go when the TNC's next event says, not before.
  const double next = tnc.NextEventTime();
  ASSERT_TRUE(std::isfinite(next));
  EXPECT_GT(next, 500);
  tnc.Tick(next - 0.01);
  EXPECT_EQ(radio.sent.size(), at_once);
  tnc.Tick(next);
  EXPECT_EQ(radio.sent.size(), at_once + 1);
  for (int turns = 0; turns < 10 && std::isfinite(tnc.NextEventTime()); ++turns) tnc.Tick(tnc.NextEventTime());
  EXPECT_EQ(radio.sent.size(), at_once + Digipeater::kMostWaiting);
  tnc.AttachRadio(nullptr);
}

}  // namespace
}  // namespace zolt
