// KISS framing between the host and a KISS TNC or software modem. Each frame
// is FEND, a type byte (port in the high four bits, command in the low four),
// the data, FEND. FEND in the data goes as FESC TFEND, FESC as FESC TFESC.
// ZOLT talks to port 0 only: it sends data frames and the TXDELAY and
// PERSIST commands, and takes data frames on input, ignoring every other
// command a TNC may send.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolt::kiss {

constexpr uint8_t kFend = 0xC0;
constexpr uint8_t kFesc = 0xDB;
constexpr uint8_t kTfend = 0xDC;
constexpr uint8_t kTfesc = 0xDD;

constexpr uint8_t kData = 0x00;
constexpr uint8_t kTxDelay = 0x01;  // in units of 10 ms
constexpr uint8_t kPersist = 0x02;  // p x 256 - 1
constexpr uint8_t kSlotTime = 0x03;
constexpr uint8_t kTxTail = 0x04;
constexpr uint8_t kFullDuplex = 0x05;
constexpr uint8_t kSetHardware = 0x06;
constexpr uint8_t kReturn = 0xFF;

// The longest frame AX.25 allows, with the KISS type byte before it: ten
// addresses of 7 bytes (8 digipeaters), a control field of up to 2 bytes,
// the PID and an information field of 256 bytes. A frame that grows longer
// is dropped as malformed.
constexpr size_t kMaxFrame = 1 + 10 * 7 + 2 + 1 + 256;

// FEND, type byte, the escaped bytes, FEND.
std::string Frame(uint8_t type, std::string_view data);
// A data frame on port 0 carrying one AX.25 frame.
std::string DataFrame(std::string_view ax25);
// TXDELAY on port 0: the keying delay in 10 ms units, as the TNC's TXD
// setting counts it (0 to 255).
std::string TxDelayFrame(int tens_of_ms);
// PERSIST on port 0: the persistence value 0 to 255.
std::string PersistFrame(int persistence);

// Takes bytes as they arrive, in pieces of any size, and gives back the data
// frames of port 0 whole, their escapes undone. A frame with an escape error
// (FESC followed by anything but TFEND or TFESC) or one that grows past
// kMaxFrame bytes is dropped and counted; the bytes up to the
// next FEND go with it. Empty frames (FEND FEND) are the idle fill and are
// skipped; frames of other ports and commands are ignored and counted apart.
class Deframer {
 public:
  // Appends each whole frame completed by `bytes` to `frames`.
  void Feed(std::string_view bytes, std::vector<std::string>* frames);
  // Forgets a frame begun but not ended (counted as dropped), as when the
  // peer has gone away and a new connection starts afresh.
  void Reset();
  size_t Dropped() const { return dropped_; }
  size_t Ignored() const { return ignored_; }

 private:
  void EndFrame(std::vector<std::string>* frames);
  void Drop();

  std::string frame_;  // type byte and data so far
  bool escaped_ = false;
  bool discarding_ = false;  // a dropped frame's bytes, up to the next FEND
  size_t dropped_ = 0;
  size_t ignored_ = 0;
};

}  // namespace zolt::kiss
