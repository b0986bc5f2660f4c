// Links to a KISS TNC or a software modem, which speak in whole AX.25
// frames. A FrameLink carries the frames over one of the byte links; a
// KissTncLink puts the TNC-2 command layer in front of it, so that ZOLT (or
// any serial program served by zolt-tnc) talks TNC-2 commands and monitor
// lines to it as to any TNC. Opened from a device text:
//   kiss-tcp:HOST:PORT    a software modem's KISS port over TCP
//   kiss:DEVICE           a serial KISS TNC at 9600 baud
//   kiss:DEVICE@BAUD      ... at another speed
// Like the byte links it stays an object when the peer goes away: it
// reports itself down, and the link under it tries again at most once a
// second, never waiting for the peer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/links/link.h"
#include "tnc2/ax25.h"
#include "tnc2/kiss.h"
#include "tnc2/tnc2.h"

namespace zolt {

struct KissDevice {
  bool tcp = false;
  std::string target;  // HOST:PORT, or the serial device path
  // D-3: the device text carries the speed; the first-run baud question does not apply.
  int baud = 9600;
};

// True for a device text that names a KISS link ("kiss:" or "kiss-tcp:").
bool IsKissDevice(std::string_view device);
// Splits a KISS device text; false with the reason when it is not one.
bool ParseKissDevice(std::string_view device, KissDevice* out, std::string* why);

class FrameLink {
 public:
  FrameLink(std::string name, std::unique_ptr<Link> bytes);

  // Reads what has arrived and returns the AX.25 frames it completed, in
  // the order heard. A frame cut off by the peer going away is dropped.
  std::vector<std::string> ReadFrames();
  // Sends one AX.25 frame as a KISS data frame on port 0.
  bool WriteFrame(std::string_view ax25);
  // Sends bytes already in KISS framing (the TXDELAY and PERSIST commands).
  bool WriteKiss(std::string_view kiss_frame);

  // Bytes waiting on the link under it; also where that link reconnects.
  int BytesWaiting();
  bool IsUp() const { return bytes_->IsUp(); }
  int PollFd() const { return bytes_->PollFd(); }
  std::string DownReason() const { return bytes_->DownReason(); }
  // The send queue of the link under it.
  void Drain() { bytes_->Drain(); }
  size_t Unsent() const { return bytes_->Unsent(); }
  size_t DroppedTexts() const { return bytes_->DroppedTexts(); }
  const std::string& Name() const { return name_; }
  // Frames dropped as malformed (escape errors, too long) and KISS frames of
  // other commands or ports that were ignored.
  size_t Dropped() const { return deframer_.Dropped(); }
  size_t Ignored() const { return deframer_.Ignored(); }
  // How many times the link has come back after being down, so that what a
  // modem must be told once per connection (TXDELAY, PERSIST) can be sent
  // again.
  int Reconnections() const { return reconnections_; }

 private:
  void NoteConnection();

  std::string name_;
  std::unique_ptr<Link> bytes_;
  kiss::Deframer deframer_;
  bool was_up_ = true;
  int reconnections_ = 0;
};

// Opens a KISS device text. On failure returns nullptr and puts the reason
// in *error, naming the device.
std::unique_ptr<FrameLink> OpenKissLink(const std::string& device, std::string* error);

// The modem's persistence, sent with each TXDELAY: a TNC-2 has no setting
// for it, and 63 (p = 0.25) is the KISS protocol's own default.
constexpr int kKissPersistence = 63;

// What crosses the air side of a KISS link, for a log of it.
struct AirEvent {
  enum Kind { kSent, kHeard, kDropped };
  Kind kind = kSent;
  std::string ax25;    // the frame's bytes (kSent, kHeard; kDropped when it came whole)
  std::string reason;  // kDropped: why
};

// The command layer's radio on a frame link: frames out as KISS data
// frames, the TNC's TXD as the modem's TXDELAY and PERSIST (again after each
// reconnection, the modem having perhaps restarted), and the frames heard
// decoded. A frame that does not decode is dropped and counted, as are those
// the KISS framing refused; nothing else is lost with them.
class KissRadio : public tnc2::Radio {
 public:
  explicit KissRadio(std::unique_ptr<FrameLink> frames);

  void Send(const ax25::Frame& frame) override;
  void KeyingDelay(int tens_of_ms) override;
  // The frames heard since the last call, in order; also where the link
  // reconnects.
  std::vector<ax25::Frame> Receive();
  // True when every frame since the last call was handed to the link; false
  // when one was lost (the link down, or its send queue full).
  bool TakeSendsOk();

  FrameLink& frames() { return *frames_; }
  const FrameLink& frames() const { return *frames_; }
  // Frames dropped as malformed: refused by the KISS framing or by the AX.25
  // decoder.
  size_t Malformed() const { return frames_->Dropped() + undecoded_; }

  // Told of every frame sent, heard and dropped.
  std::function<void(const AirEvent&)> observer;

 private:
  void Tell(AirEvent::Kind kind, std::string ax25, std::string reason = {});
  void SendModemSettings();

  std::unique_ptr<FrameLink> frames_;
  int keying_delay_ = -1;  // not told yet
  int reconnections_seen_ = 0;
  size_t framing_drops_seen_ = 0;
  size_t undecoded_ = 0;
  bool send_failed_ = false;
};

// A TNC-2 as the program sees it on a port: the command layer in front of a
// KISS radio. What the program writes goes to the layer; what the layer
// prints is what the program reads. The layer's own timers (the beacon) and
// the frames heard are seen to whenever the link is asked for its bytes.
class KissTncLink : public Link {
 public:
  // `clock` gives monotonic seconds (real or simulated) for the layer's
  // timers and the digipeater's duplicate memory.
  KissTncLink(std::unique_ptr<FrameLink> frames, std::function<double()> clock);
  ~KissTncLink() override;

  int BytesWaiting() override;
  std::string ReadAll() override;
  bool Write(std::string_view bytes) override;
  // Down while the modem is away; the layer keeps its settings meanwhile, so
  // that nothing needs setting again when it comes back.
  bool IsUp() const override { return radio_.frames().IsUp(); }
  const std::string& Name() const override { return radio_.frames().Name(); }
  int PollFd() const override { return radio_.frames().PollFd(); }
  std::string DownReason() const override { return radio_.frames().DownReason(); }
  size_t Unsent() const override { return radio_.frames().Unsent(); }
  size_t DroppedTexts() const override { return radio_.frames().DroppedTexts(); }
  void Drain() override { radio_.frames().Drain(); }
  double NextEventTime() const override { return layer_.NextEventTime(); }

  tnc2::Tnc& Layer() { return layer_; }
  KissRadio& Radio() { return radio_; }

 private:
  void Pump();

  KissRadio radio_;
  tnc2::Tnc layer_;
  std::function<double()> clock_;
  std::string output_;
};

// Opens a KISS device text with the command layer in front of it.
std::unique_ptr<KissTncLink> OpenKissTncLink(const std::string& device, std::function<double()> clock,
                                             std::string* error);

}  // namespace zolt
