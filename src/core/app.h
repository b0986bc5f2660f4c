// The running program: the one State and the platform it runs on. Every
// operation is a free function taking App& and keeps the name it has in the
// system (HandleReceived, FindLatest, ShowControls ...).
#pragma once

#include <map>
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
  // The configuration as the file last read or written holds it (the own
  // record's stamp blanked), empty while there is none.
  std::vector<std::string> config_on_disk;
  // No configuration file was there at start: the files ZOLT writes from
  // the answers may be written again in this start while they are as it
  // wrote them, until the operator saves or alters the configuration.
  bool first_start = false;
  std::map<std::string, std::string> first_start_files;  // name -> text written
  // zolt --restore on a first start: BACKUP.BK is read back once the home
  // position is set, so that the operator places it on the map first.
  bool restore_pending = false;
  // The device each port name ("COM1:", "COM2:") stands for, as the
  // operator chose it at the questions or the device file holds it.
  std::map<std::string, std::string> devices;
  // The local clock's stamp as UpdateTimeStamps last made it, the date it
  // was made on, and the clock second and the monotonic second it was last
  // looked at in: it is made again only when the date or the minute has
  // changed, or the two clocks have not gone on together.
  struct ClockStamp {
    double second = -1;
    double monotonic = -1;
    std::string date, day, hour, minute, stamp, stamp_sp;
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
    // ZOLT has the TNC in command mode: its prompt seen (or a byte 3 sent
    // and not answered), "conv" not yet sent.
    bool command_mode = false;
    int prompts_owed = 0;        // prompts the TNC still owes for lines sent to it
    double conv_at = -1;         // Monotonic time of the last "conv" (or "K")
    double last_answer_at = -1;  // ... and of the last prompt owed that came
    bool unanswered = false;     // a wait of this command-mode stay passed its limit
    bool sign_on = false;        // reading a sign-on, up to its prompt
    bool restarted = false;      // the TNC has started afresh; the list is to go again
    bool list_set = false;       // the list has set MYCALL and the path
    bool path_known = false;     // ... and the path has not been in the operator's hands since
    bool listing = false;        // the list is being sent
    unsigned restarts = 0;       // restarts answered with the list within a stay
    double visit_made_at = -1;   // the beacon's visit was made at the end of a stay
    std::string beacon_text;     // the BT command last given, set again with every list
    std::vector<std::string> recent;  // lines sent in this stay, whose echo is no heard line
    std::vector<std::string> held;    // lines heard during the stay, for the received-line handler
    std::string answer;          // the last answer read in the stay
    std::string typed;           // what ZOLT has sent since its last line end (its start)
    bool line_signs_on = false;  // the last ReadTncLine's line began with a run of NULs (a sign-on)
    unsigned opens_seen = 0;     // the link's open count last seen
    bool down = false;           // the link is down and the operator told so
    bool initialising = false;
    // What the page had where "{TNC link down}" stands, put back when the
    // link returns, and the page's clear count when the notice was shown:
    // a page cleared since has lost the notice, which is shown again.
    Screen::CellCopy under_notice;
    uint64_t notice_clears = 0;
  } tnc;
  // What the own-position code keeps about the operator's GPS (stations/gps_fix).
  struct Gps {
    GpsLink* link = nullptr;  // opened at start when zolt --gps chose one
    unsigned opens_seen = 0;
    bool gone = false;          // the source is down
    bool notice_shown = false;  // "{GPS gone}" stands at row 2
    bool have_last = false;     // a fix taken since the source (re)opened
    double last_time = 0;       // its UTC time in seconds since 1970
    GpsReading fix;             // the newest fix taken
    bool fix_new = false;       // not yet in the own record
    double written_at = -1e9;   // when the own record last changed (monotonic)
    size_t taken = 0, ignored = 0;
    std::vector<GpsReading> readings;
  } gps;
};

}  // namespace zolt
