/*
 * Converts AX.25 frames between their fields and the bytes on the air, and picks out the heard
 * frames that are shown or answered. Encode and Decode mirror each other through PutAddress and
 * GetAddress, so a change to the address layout has to be made in both. ParseAddress and ParsePath
 * read typed calls and, like Decode, write their result only on success. AnswerConnect tests a
 * decoded frame with IsConnectRequest and PathDone, compares its destination with the given call
 * and has DmAnswer build the reply. No state is kept between calls.
 */
#include "tnc2/ax25.h"

#include <algorithm>

#include "text/text.h"

namespace zolt::ax25 {
namespace {

constexpr size_t kCallLength = 6;
constexpr uint8_t kFlagBit = 0x80;
constexpr uint8_t kReservedBits = 0x60;
constexpr uint8_t kExtensionBit = 0x01;

bool CallCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A callsign without its SSID, as an address field carries it: 1 to 6
// capital letters and digits.
bool ValidBareCall(std::string_view call) {
  // The test for an empty call is needed because all_of is true for an empty range.
  return !call.empty() && call.size() <= kCallLength && std::all_of(call.begin(), call.end(), CallCharacter);
}

// Nothing is checked here: a call longer than six characters is cut and an SSID is masked to four
// bits. "AB" with SSID 7 as the last address gives 82 84, four times 40 for the blanks, then 60 |
// 0E | 01 = 6F.
void PutAddress(const Address& address, bool last, std::string* out) {
  for (size_t i = 0; i < kCallLength; ++i) {
    const char c = i < address.call.size() ? address.call[i] : ' ';
    out->push_back(static_cast<char>(static_cast<uint8_t>(c) << 1));
  }
  uint8_t ssid = kReservedBits | static_cast<uint8_t>((address.ssid & 0x0F) << 1);
  if (address.flag) ssid |= kFlagBit;
  if (last) ssid |= kExtensionBit;
  out->push_back(static_cast<char>(ssid));
}

// One address of seven bytes; false when its callsign is not letters and
// digits followed by blanks.
bool GetAddress(std::string_view bytes, Address* address) {
  // The caller must pass at least seven bytes, which Decode makes sure of. The result is gathered
  // in a local string, so *address is unchanged when the callsign is refused.
  std::string call;
  bool blank_seen = false;
  for (size_t i = 0; i < kCallLength; ++i) {
    const char c = static_cast<char>(static_cast<uint8_t>(bytes[i]) >> 1);
    if (c == ' ') {
      blank_seen = true;
      continue;
    }
    // Once a blank has been seen only blanks may follow, so "AB" padded to six passes and "AB C"
    // does not.
    if (blank_seen || !CallCharacter(c)) return false;
    call.push_back(c);
  }
  if (call.empty()) return false;
  const uint8_t ssid = static_cast<uint8_t>(bytes[kCallLength]);
  address->call = std::move(call);
  address->ssid = (ssid >> 1) & 0x0F;
  address->flag = (ssid & kFlagBit) != 0;
  return true;
}

// I frames (bit 0 clear) and UI frames carry a protocol identifier.
bool CarriesPid(uint8_t control) { return (control & 0x01) == 0 || (control & ~kPollFinal) == kControlUi; }

}  // namespace

bool ParseAddress(std::string_view text, Address* address) {
  const std::string upper = Upper(text);
  const size_t dash = upper.find('-');
  // Without a dash the position is npos, and substr then takes the whole text.
  const std::string call = upper.substr(0, dash);
  if (!ValidBareCall(call)) return false;
  int ssid = 0;
  if (dash != std::string::npos) {
    const std::string digits = upper.substr(dash + 1);
    // Checking for one or two digits first means stoi can neither throw nor overflow. "07" is
    // taken as 7, and a second dash fails the digit test.
    if (digits.empty() || digits.size() > 2 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    ssid = std::stoi(digits);
    if (ssid > 15) return false;
  }
  address->call = call;
  address->ssid = ssid;
  address->flag = false;
  return true;
}

std::string AddressText(const Address& address) {
  return address.ssid == 0 ? address.call : address.call + "-" + std::to_string(address.ssid);
}

bool ParsePath(std::string_view text, std::vector<Address>* path, std::string* why) {
  std::vector<Address> calls;
  std::string word;
  // Closes the word gathered so far. An empty word is no error, so "A, B" and a trailing comma are
  // accepted; the call after the loop takes the last word, which no separator ends.
  auto take = [&]() {
    if (word.empty()) return true;
    Address address;
    if (!ParseAddress(word, &address)) {
      if (why) *why = "bad call " + word;
      return false;
    }
    calls.push_back(address);
    word.clear();
    return true;
  };
  for (char c : text) {
    if (c == ',' || c == ' ') {
      if (!take()) return false;
    } else {
      word.push_back(c);
    }
  }
  if (!take()) return false;
  if (calls.size() > kMaxDigipeaters) {
    if (why) *why = "more than eight digipeaters";
    return false;
  }
  *path = std::move(calls);
  return true;
}

std::string Encode(const Frame& frame) {
  std::string out;
  // Two fixed addresses and the digipeaters, then two bytes for the control field and the PID.
  out.reserve((2 + frame.digipeaters.size()) * kAddressLength + 2 + frame.info.size());
  PutAddress(frame.destination, false, &out);
  // The source ends the address field only when no digipeater follows it.
  PutAddress(frame.source, frame.digipeaters.empty(), &out);
  for (size_t i = 0; i < frame.digipeaters.size(); ++i)
    PutAddress(frame.digipeaters[i], i + 1 == frame.digipeaters.size(), &out);
  out.push_back(static_cast<char>(frame.control));
  if (frame.has_pid) out.push_back(static_cast<char>(frame.pid));
  out += frame.info;
  return out;
}

bool Decode(std::string_view bytes, Frame* frame, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  std::vector<Address> addresses;
  size_t at = 0;
  bool last = false;
  while (!last) {
    // Ten addresses have been read and none had the extension bit, so the field is given up before
    // an eleventh is looked at.
    if (addresses.size() == 2 + kMaxDigipeaters) return fail("too many digipeaters");
    // `at` only moves past bytes that were checked to be there, so this subtraction cannot wrap
    // below zero.
    if (bytes.size() - at < kAddressLength) return fail(addresses.size() < 2 ? "short address" : "no end of address");
    const std::string_view field = bytes.substr(at, kAddressLength);
    // The extension bit set inside a callsign: the field ended in the middle
    // of an address.
    for (size_t i = 0; i < kCallLength; ++i)
      if (static_cast<uint8_t>(field[i]) & kExtensionBit) return fail("short address");
    Address address;
    if (!GetAddress(field, &address)) return fail("bad callsign");
    last = (static_cast<uint8_t>(field[kCallLength]) & kExtensionBit) != 0;
    addresses.push_back(std::move(address));
    at += kAddressLength;
  }
  // Reached when the very first address carries the extension bit in its SSID byte.
  if (addresses.size() < 2) return fail("short address");
  if (at >= bytes.size()) return fail("no control field");
  // Filled apart from *frame, so a missing PID leaves the caller's frame as it was.
  Frame out;
  out.destination = addresses[0];
  out.source = addresses[1];
  out.digipeaters.assign(addresses.begin() + 2, addresses.end());
  out.control = static_cast<uint8_t>(bytes[at++]);
  out.has_pid = CarriesPid(out.control);
  if (out.has_pid) {
    if (at >= bytes.size()) return fail("no PID");
    out.pid = static_cast<uint8_t>(bytes[at++]);
  } else {
    out.pid = 0;
  }
  // `at` may equal the size here, which gives an empty information field.
  out.info = std::string(bytes.substr(at));
  *frame = std::move(out);
  return true;
}

// Masking out the poll/final bit makes 0x13 and 0x03 compare alike.
bool IsUi(const Frame& frame) { return (frame.control & ~kPollFinal) == kControlUi; }

// D-3: with no connected mode, only UI frames with PID F0 are shown, MCOM or not.
bool IsShownUi(const Frame& frame) { return IsUi(frame) && frame.has_pid && frame.pid == kPidNoLayer3; }

bool IsConnectRequest(const Frame& frame) {
  const uint8_t control = frame.control & ~kPollFinal;
  return control == kControlSabm || control == kControlSabme;
}

bool PathDone(const Frame& frame) {
  return std::all_of(frame.digipeaters.begin(), frame.digipeaters.end(), [](const Address& a) { return a.flag; });
}

Frame UiFrame(const Address& source, const Address& destination, const std::vector<Address>& path, std::string info) {
  Frame frame;
  frame.destination = destination;
  frame.destination.flag = true;  // a command
  frame.source = source;
  frame.source.flag = false;
  frame.digipeaters = path;
  for (Address& digi : frame.digipeaters) digi.flag = false;
  frame.control = kControlUi;
  frame.has_pid = true;
  frame.pid = kPidNoLayer3;
  frame.info = std::move(info);
  return frame;
}

Frame DmAnswer(const Frame& request) {
  Frame frame;
  frame.destination = request.source;
  frame.destination.flag = false;  // a response
  frame.source = request.destination;
  frame.source.flag = true;
  frame.digipeaters.assign(request.digipeaters.rbegin(), request.digipeaters.rend());
  for (Address& digi : frame.digipeaters) digi.flag = false;
  // The poll bit is copied over as the final bit: a request 0x3F is answered with 0x1F, a request
  // 0x2F with 0x0F.
  frame.control = kControlDm | (request.control & kPollFinal);
  frame.has_pid = false;
  frame.pid = 0;
  return frame;
}

// D-3: a connect request to MYCALL is answered with DM and never reported.
bool AnswerConnect(const Frame& heard, const Address& mycall, Frame* dm) {
  // A copy that still has digipeaters ahead of it is passed over, so only the one that has come
  // through its whole path is answered.
  if (!IsConnectRequest(heard) || !PathDone(heard)) return false;
  // Compared by call and SSID, not with ==, because == would also compare the flag, which in a
  // heard frame is the command/response bit and no part of the station's identity.
  if (heard.destination.call != mycall.call || heard.destination.ssid != mycall.ssid) return false;
  *dm = DmAnswer(heard);
  return true;
}

}  // namespace zolt::ax25
