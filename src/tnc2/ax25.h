// AX.25 frames as the TNC sends and hears them on the air: the address field
// (destination, source, up to eight digipeaters), the control field, the
// protocol identifier and the information field. Bytes are kept in
// std::string, as the links carry them.
//
// An address is seven bytes: six callsign characters shifted left one bit
// (blanks after a short call), then the SSID byte
//   bit 7      command/response bit (destination and source), or the
//              has-been-repeated bit (a digipeater)
//   bits 6-5   reserved, sent as 1
//   bits 4-1   the SSID, 0 to 15
//   bit 0      the extension bit: 1 on the last address of the field only
// A frame sent as a command has the destination's bit 7 set and the source's
// clear; a response the other way round.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolt::ax25 {

constexpr size_t kMaxDigipeaters = 8;
constexpr size_t kAddressLength = 7;
constexpr uint8_t kControlUi = 0x03;     // unnumbered information, poll/final bit clear
constexpr uint8_t kControlSabm = 0x2F;   // connect request
constexpr uint8_t kControlSabme = 0x6F;  // connect request, extended sequence numbers
constexpr uint8_t kControlDm = 0x0F;     // disconnected mode
constexpr uint8_t kPollFinal = 0x10;
constexpr uint8_t kPidNoLayer3 = 0xF0;

struct Address {
  std::string call;  // 1 to 6 upper-case letters and digits
  int ssid = 0;      // 0 to 15
  // Bit 7 of the SSID byte: the command/response bit of the destination and
  // the source, the has-been-repeated bit of a digipeater.
  bool flag = false;

  bool operator==(const Address&) const = default;
};

struct Frame {
  Address destination;
  Address source;
  std::vector<Address> digipeaters;
  uint8_t control = kControlUi;
  bool has_pid = true;  // I and UI frames carry a protocol identifier
  uint8_t pid = kPidNoLayer3;
  std::string info;

  bool operator==(const Frame&) const = default;
};

// "CALL" or "CALL-n" (n 0 to 15), in any case; the call is kept in upper
// case. False when the text is no such call.
bool ParseAddress(std::string_view text, Address* address);
// "CALL", or "CALL-n" when the SSID is not 0.
std::string AddressText(const Address& address);
// A path as the UNPROTO command takes it: calls separated by commas or
// blanks ("RELAY,WIDE", "RELAY WIDE2-2"), none at all for an empty text.
// False with the reason when a call is bad or there are more than eight.
bool ParsePath(std::string_view text, std::vector<Address>* path, std::string* why);

// The frame's bytes. The calls must be valid (ParseAddress) and there may be
// at most eight digipeaters; the extension bit is set on the last address.
std::string Encode(const Frame& frame);
// Reads a frame; false with the reason when it is malformed: "short
// address" (an address field that ends, or is cut off, before the second
// address is whole), "no end of address", "too many digipeaters", "bad
// callsign", "no control field", "no PID".
bool Decode(std::string_view bytes, Frame* frame, std::string* why);

// An unnumbered information frame (either state of the poll/final bit).
bool IsUi(const Frame& frame);
// A frame a TNC-2 monitor shows with MCOM off: UI with no layer 3 protocol.
bool IsShownUi(const Frame& frame);
// A connect request: SABM or SABME.
bool IsConnectRequest(const Frame& frame);
// True when every digipeater of the path has repeated the frame (or there is
// none): the frame has reached its destination.
bool PathDone(const Frame& frame);

// A UI command frame with PID F0 from `source` to `destination` via `path`
// (the has-been-repeated bits clear).
Frame UiFrame(const Address& source, const Address& destination, const std::vector<Address>& path, std::string info);
// The DM answer to a connect request: a response from the request's
// destination to its source, back along the path reversed (nothing repeated
// yet), with the final bit equal to the request's poll bit.
Frame DmAnswer(const Frame& request);

// A connect request that has reached `mycall` (addressed to it, every
// digipeater of its path passed): true with the DM answer in *dm, as a TNC
// with no free stream answers.
bool AnswerConnect(const Frame& heard, const Address& mycall, Frame* dm);

}  // namespace zolt::ax25
