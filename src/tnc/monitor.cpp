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

}  // namespace zolt::ax25
