/*
 * Turns frames into the text a TNC prints, and typed or scripted text back into frames.
 * MonitorLine and Describe both build on MonitorHeader, whose Frame form reduces the addresses to
 * text and leaves the layout to the text form. ConverseFrame and ParseMonitorLine go the other way
 * and write *frame after their checks have passed, so a failure leaves the caller's frame as it
 * was.
 */
#include "tnc2/monitor.h"

namespace zolt::ax25 {

std::string MonitorHeader(const Frame& frame, bool mrpt) {
  std::vector<HeaderDigi> path;
  for (const Address& digi : frame.digipeaters) path.push_back({AddressText(digi), digi.flag});
  return MonitorHeader(AddressText(frame.source), AddressText(frame.destination), path, mrpt);
}

std::string MonitorHeader(std::string_view source, std::string_view destination, const std::vector<HeaderDigi>& path,
                          bool mrpt) {
  std::string header = std::string(source) + ">" + std::string(destination);
  if (!mrpt) return header;
  // path.size() stands for "none repeated": no index equals it, so no star is printed. With the
  // first two of D1, D2, D3 marked, the path reads ",D1,D2*,D3".
  size_t last_repeated = path.size();
  for (size_t i = 0; i < path.size(); ++i)
    if (path[i].repeated) last_repeated = i;
  for (size_t i = 0; i < path.size(); ++i) header += "," + path[i].call + (i == last_repeated ? "*" : "");
  return header;
}

std::string MonitorLine(const Frame& frame, const MonitorSettings& settings) {
  if (!IsShownUi(frame)) return "";
  std::string text = frame.info;
  // D-6: one monitor line whatever the text holds, so the air cannot forge a second.
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  // The trimming comes first so that line ends at the end do not turn into blanks: "A\rB\r" prints
  // as "A B".
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  const std::string end = settings.autolf ? "\r\n" : "\r";
  const std::string header = MonitorHeader(frame, settings.mrpt) + ":";
  if (settings.headerln) return header + end + text + end;
  return header + text + end;
}

std::string Describe(const Frame& frame) {
  const std::string header = MonitorHeader(frame, true);
  if (IsShownUi(frame)) return header + ":" + frame.info;
  // Without the poll/final bit one comparison serves both forms: a DISC sent as 0x53 is matched as
  // 0x43.
  const uint8_t control = frame.control & ~kPollFinal;
  const bool poll_final = (frame.control & kPollFinal) != 0;
  // Bit 7 of the destination set and the source's clear: a command, whose
  // bit 4 is the poll bit; otherwise a response, whose bit 4 is final.
  const char* pf = !poll_final ? "" : frame.destination.flag && !frame.source.flag ? " P" : " F";
  auto hex = [](unsigned value) {
    const char* digits = "0123456789ABCDEF";
    return std::string{digits[(value >> 4) & 15], digits[value & 15]};
  };
  std::string kind;
  if ((frame.control & 1) == 0) {
    kind = "I";
  } else if (control == kControlUi) {
    kind = "UI " + hex(frame.pid);
  } else if (control == kControlSabm) {
    kind = "SABM";
  } else if (control == kControlSabme) {
    kind = "SABME";
  } else if (control == kControlDm) {
    kind = "DM";
  } else if (control == 0x43) {
    kind = "DISC";
  } else if (control == 0x63) {
    kind = "UA";
  } else if ((frame.control & 3) == 1) {
    const char* names[] = {"RR", "RNR", "REJ", "SREJ"};
    // Bits 2 and 3 pick the name, whatever the sequence number above them: 0x29 gives 2, "REJ".
    kind = names[(frame.control >> 2) & 3];
  } else {
    // The unmasked byte is shown, so the poll/final bit appears both in the number and in the
    // suffix.
    kind = "U " + hex(frame.control);
  }
  std::string out = header + " <" + kind + pf + ">";
  if (frame.has_pid && !frame.info.empty()) out += ":" + frame.info;
  return out;
}

bool ConverseFrame(std::string_view mycall, std::string_view destination, std::string_view path, std::string_view text,
                   Frame* frame, std::string* why) {
  Address source, to;
  if (!ParseAddress(mycall, &source)) {
    if (why) *why = "bad MYCALL " + std::string(mycall);
    return false;
  }
  if (!ParseAddress(destination, &to)) {
    if (why) *why = "bad destination " + std::string(destination);
    return false;
  }
  std::vector<Address> digis;
  // A bad path gets its reason from ParsePath, which is handed why as it came, null included.
  if (!ParsePath(path, &digis, why)) return false;
  *frame = UiFrame(source, to, digis, std::string(text));
  return true;
}

bool ParseMonitorLine(std::string_view line, Frame* frame, std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return fail("no : after the header");
  const std::string_view header = line.substr(0, colon);
  // The search stays within the header, so a ">" in the text cannot pass for the one after the
  // sender.
  const size_t arrow = header.find('>');
  if (arrow == std::string_view::npos) return fail("no > after the sender");
  Address source, destination;
  if (!ParseAddress(header.substr(0, arrow), &source))
    return fail("bad sender " + std::string(header.substr(0, arrow)));
  std::vector<std::string_view> parts;
  std::string_view rest = header.substr(arrow + 1);
  for (;;) {
    const size_t comma = rest.find(',');
    // Without a comma this takes all that is left, so parts has at least one entry: parts[0]
    // exists and parts.size() - 1 below cannot wrap. Empty pieces are kept and go to ParseAddress
    // like the others.
    parts.push_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  if (!ParseAddress(parts[0], &destination)) return fail("bad destination " + std::string(parts[0]));
  if (parts.size() - 1 > kMaxDigipeaters) return fail("more than eight digipeaters");
  std::vector<Address> digis;
  size_t repeated = 0;  // digipeaters up to the starred one
  for (size_t i = 1; i < parts.size(); ++i) {
    std::string_view text = parts[i];
    const bool star = !text.empty() && text.back() == '*';
    if (star) {
      text.remove_suffix(1);
      // As i counts from 1, this is a number of digipeaters, not an index. With several stars the
      // last one counts.
      repeated = i;
    }
    Address digi;
    if (!ParseAddress(text, &digi)) return fail("bad digipeater " + std::string(parts[i]));
    digis.push_back(digi);
  }
  *frame = UiFrame(source, destination, digis, std::string(line.substr(colon + 1)));
  // For "A>B,D1,D2*,D3:hi" repeated is 2, so D1 and D2 are marked and D3 is still to repeat the
  // frame. The indexing relies on UiFrame keeping digis in order.
  for (size_t i = 0; i < repeated; ++i) frame->digipeaters[i].flag = true;
  return true;
}

}  // namespace zolt::ax25
