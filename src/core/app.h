// The running program: the one State and the platform it runs on. Every
// operation is a free function taking App& and keeps the name it has in the
// system (HandleReceived, FindLatest, ShowControls ...).
#pragma once

#include <string>
#include <vector>

#include "core/state.h"
#include "platform/platform.h"

namespace zolt {

struct App {
  explicit App(Platform& platform) : pf(platform), scr(platform.screen()) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  State st;
  Platform& pf;
  Screen& scr;

  // The key-table entries the last dispatched key reached, in order, so that
  // tests can see which commands a key set off.
  std::vector<std::string> reached;
  // The whole second at which the once-a-second tasks last ran.
  double last_second = -1;
  // Set by HandleReceived when it stopped with bytes still arriving, so
  // that the next pass reads a waiting key first.
  bool received_cut_short = false;
  // Set while the program ends: a save that fails then can no longer be
  // shown or answered, so it is told on stderr and noted for the exit status.
  bool ending = false;
  bool unsaved_at_end = false;
  // The local clock's stamp as UpdateTimeStamps last made it, and the clock
  // second and the monotonic second it was made in: it is made again only
  // when either has moved on.
  struct ClockStamp {
    double second = -1;
    double monotonic = -1;
    std::string day, hour, minute, stamp, stamp_sp;
    int day_number = 0, hour_number = 0, minute_number = 0;
  } clock_stamp;
  // What ShowNewBeacon last printed on row 24 outside the LATEST screen,
  // and the character height its box was drawn for.
  RowPrinter new_beacon_row;
  int new_beacon_height = 0;
  // What ShowSchedule last drew on row 1 (its text from column 44 and its
  // box, whose lower side is the top pixel row of row 2), row 2's change
  // count and the character height after it.
  struct ScheduleRow {
    RowPrinter text;
    uint64_t row2_changes = 0;
    int char_height = 0;
    char last_column = 0;
  } schedule_row;
  // Bytes from the navigation receiver not yet taken as a line.
  std::string nav_buffer;
  // What the TNC code keeps about the link and the TNC's mode (tnc/control).
  struct TncLink {
    bool command_mode = false;  // byte 3 sent, "conv" not yet
    double answers_until = -1;  // lines read before then may still be answers
    double read_started = 0;    // when the last ReadTncLine began
    bool read_timed_out = false;
    unsigned opens_seen = 0;  // the link's open count last seen
    bool down = false;        // the link is down and the operator told so
    bool initialising = false;
  } tnc;
};

}  // namespace zolt
