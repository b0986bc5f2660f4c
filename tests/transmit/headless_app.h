// The shared TestApp with what the transmission and messaging tests look
// at: the simulated TNC on port 1 (opened), the operator N0CALL, the
// clock moved on while nothing runs, tx.log with its stamps, sound.log, the
// frames the TNC put on the air and the screen rows. `after_start` gives
// the keys a prompt will read; it ends with a long wait so that the clock
// can move freely. The folders are unit-out/transmit/NAME.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/links/link.h"
#include "support/test_app.h"
#include "tnc2/tnc2.h"

namespace zolt::testing {

class HeadlessApp {
 public:
  explicit HeadlessApp(const std::string& name, const std::string& after_start = "", const std::string& setup = "")
      : test_("transmit/" + name, after_start + "wait 10000000\n", setup),
        app(test_.app()),
        st(test_.st()),
        pf(test_.pf()) {
    st.MyCall = "N0CALL   ";
    st.MyCallTrimmed = "N0CALL";
    test_.OpenTnc();
    if (auto* link = dynamic_cast<InjectLink*>(pf.Port(1))) tnc = link->Simulator();
    ok = tnc != nullptr && pf.Failure().empty();
  }

  void Advance(double seconds) { pf.Wait(seconds, kWakeOnTime); }

  // tx.log as "HH:MM:SS.cc|TEXT" lines, and the texts alone.
  std::vector<std::string> TxLog() const { return Lines("tx.log"); }
  std::vector<std::string> TxLines() const { return test_.TxLines(); }
  std::vector<std::string> SoundLog() const { return Lines("sound.log"); }
  // The texts of the frames the TNC put on the air.
  std::vector<std::string> Frames() const {
    std::vector<std::string> texts;
    for (const tnc2::SentFrame& frame : tnc->SentFrames()) texts.push_back(frame.text);
    return texts;
  }
  std::string Row(int row) const { return app.scr.RowText(row); }

 private:
  std::vector<std::string> Lines(const std::string& name) const {
    pf.FinishLogs();
    std::istringstream in(test_.ReadFile(name));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }

  TestApp test_;

 public:
  App& app;
  State& st;
  HeadlessPlatform& pf;
  tnc2::Tnc* tnc = nullptr;
  bool ok = false;
};

}  // namespace zolt::testing
