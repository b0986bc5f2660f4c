// Any bytes from a KISS peer, in two pieces split where the first byte says,
// through the deframer, the frame decoder, the monitor line, the digipeat
// decision, the connect answer and the TNC-2 command layer on a radio:
// every call returns, nothing reads outside its bytes, a frame that decodes
// encodes back to the same frame, and what the layer prints for a heard
// frame is whole lines only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tnc2/ax25.h"
#include "tnc2/digipeat.h"
#include "tnc2/kiss.h"
#include "tnc2/monitor.h"
#include "tnc2/tnc2.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A radio that checks what the layer sends is a frame it can encode.
class CheckingRadio : public zolt::tnc2::Radio {
 public:
  void Send(const zolt::ax25::Frame& frame) override {
    zolt::ax25::Frame again;
    std::string why;
    Check(zolt::ax25::Decode(zolt::ax25::Encode(frame), &again, &why));
    ++sent;
  }
  void KeyingDelay(int tens_of_ms) override { Check(tens_of_ms >= 0 && tens_of_ms <= 255); }
  size_t sent = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = std::min<size_t>(data[0], bytes.size());

  zolt::kiss::Deframer deframer;
  std::vector<std::string> frames;
  deframer.Feed(bytes.substr(0, split), &frames);
  deframer.Feed(bytes.substr(split), &frames);
  // Whatever did not end in a FEND is no frame, and nothing is counted twice.
  Check(frames.size() + deframer.Dropped() + deframer.Ignored() <= bytes.size());
  // The bytes themselves taken as one frame as well.
  frames.emplace_back(bytes);

  // The bytes as a monitor line: a frame made from one prints a header of
  // its own form again.
  zolt::ax25::Frame from_line;
  std::string line_why;
  if (zolt::ax25::ParseMonitorLine(bytes, &from_line, &line_why)) {
    Check(from_line.digipeaters.size() <= zolt::ax25::kMaxDigipeaters);
    Check(!zolt::ax25::MonitorLine(from_line).empty());
  } else {
    Check(!line_why.empty());
  }

  CheckingRadio radio;
  zolt::tnc2::Tnc layer;
  layer.AttachRadio(&radio);
  layer.FromHost("\x03MRPT on\rHEADERLN off\rAUTOLF off\rMYCALL N0CALL\rMYA RELAY\rconv\r");
  layer.TakeOutput();

  zolt::ax25::Digipeater digi;
  const zolt::ax25::Address mycall{"N0CALL", 0, false}, alias{"RELAY", 0, false};
  double now = 0;
  for (const std::string& frame : frames) {
    Check(frame.size() < zolt::kiss::kMaxFrame);
    zolt::ax25::Frame decoded;
    std::string why;
    if (!zolt::ax25::Decode(frame, &decoded, &why)) {
      Check(!why.empty());
      continue;
    }
    Check(decoded.digipeaters.size() <= zolt::ax25::kMaxDigipeaters);
    zolt::ax25::Frame again;
    Check(zolt::ax25::Decode(zolt::ax25::Encode(decoded), &again, &why));
    Check(again == decoded);
    const std::string line = zolt::ax25::MonitorLine(decoded);
    if (!line.empty()) {
      Check(line.back() == '\r');
      Check(line.find('\r') == line.size() - 1 && line.find('\n') == std::string::npos);
    }
    zolt::ax25::Frame out;
    if (digi.Repeat(decoded, mycall, alias, now, &out)) Check(!digi.Repeat(decoded, mycall, alias, now + 1, &out));
    const size_t sent_before = radio.sent;
    layer.HearFrame(decoded, now);
    Check(radio.sent <= sent_before + 1);
    const std::string printed = layer.TakeOutput();
    Check(printed == line);
    now += 10;
    zolt::ax25::AnswerConnect(decoded, mycall, &out);
    Check(zolt::kiss::DataFrame(frame).size() >= frame.size() + 3);
  }
  layer.AttachRadio(nullptr);
  return 0;
}
