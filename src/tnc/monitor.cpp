#include "tnc/monitor.h"

namespace zolt::ax25 {

std::string MonitorHeader(const Frame& frame, bool mrpt) {
  std::string header = AddressText(frame.source) + ">" + AddressText(frame.destination);
  if (!mrpt) return header;
  size_t last_repeated = frame.digipeaters.size();
  for (size_t i = 0; i < frame.digipeaters.size(); ++i)
    if (frame.digipeaters[i].flag) last_repeated = i;
  for (size_t i = 0; i < frame.digipeaters.size(); ++i)
    header += "," + AddressText(frame.digipeaters[i]) + (i == last_repeated ? "*" : "");
  return header;
}

std::string MonitorLine(const Frame& frame, const MonitorSettings& settings) {
  if (!IsShownUi(frame)) return "";
  std::string text = frame.info;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  const std::string end = settings.autolf ? "\r\n" : "\r";
  const std::string header = MonitorHeader(frame, settings.mrpt) + ":";
  if (settings.headerln) return header + end + text + end;
  return header + text + end;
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
  const size_t arrow = header.find('>');
  if (arrow == std::string_view::npos) return fail("no > after the sender");
  Address source, destination;
  if (!ParseAddress(header.substr(0, arrow), &source))
    return fail("bad sender " + std::string(header.substr(0, arrow)));
  std::vector<std::string_view> parts;
  std::string_view rest = header.substr(arrow + 1);
  for (;;) {
    const size_t comma = rest.find(',');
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
      repeated = i;
    }
    Address digi;
    if (!ParseAddress(text, &digi)) return fail("bad digipeater " + std::string(parts[i]));
    digis.push_back(digi);
  }
  *frame = UiFrame(source, destination, digis, std::string(line.substr(colon + 1)));
  for (size_t i = 0; i < repeated; ++i) frame->digipeaters[i].flag = true;
  return true;
}

}  // namespace zolt::ax25
