// A link that carries AX.25 frames to and from a KISS TNC or a software
// modem, over one of the byte links. Opened from a device text:
//   kiss-tcp:HOST:PORT    a software modem's KISS port over TCP
//   kiss:DEVICE           a serial KISS TNC at 9600 baud
//   kiss:DEVICE@BAUD      ... at another speed
// Like the byte links it stays an object when the peer goes away: it
// reports itself down, and the link under it tries again at most once a
// second, never waiting for the peer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/link.h"
#include "tnc/kiss.h"

namespace zolt {

struct KissDevice {
  bool tcp = false;
  std::string target;  // HOST:PORT, or the serial device path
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

}  // namespace zolt
