// What the TNC prints for a frame it hears, and the frame it sends for a
// line typed in converse mode, as a TNC-2 does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tnc2/ax25.h"

namespace zolt::ax25 {

// The TNC's monitor settings that shape a monitor line. The defaults are the
// forms ZOLT reads: header and text on one line, a carriage return alone at
// the end, and the digipeaters shown.
struct MonitorSettings {
  bool mrpt = true;       // MRPT: show the digipeaters, "*" after the last that repeated
  bool headerln = false;  // HEADERLN: the header on a line of its own
  bool autolf = false;    // AUTOLF: a line feed after each carriage return
};

// The header "SRC>DEST" (with MRPT on ",DIGI1,DIGI2*" after it), SSIDs as
// "-n" and none for 0.
std::string MonitorHeader(const Frame& frame, bool mrpt);
// The same from texts: a digipeater marked `repeated` has passed the frame
// on, and "*" stands after the last of them.
struct HeaderDigi {
  std::string call;
  bool repeated = false;
};
std::string MonitorHeader(std::string_view source, std::string_view destination, const std::vector<HeaderDigi>& path,
                          bool mrpt);
// Everything the TNC prints for a heard frame: the header, ":" and the text,
// each line ended as the settings say. A carriage return or line feed inside
// the text would start a line of its own that the program reads as another
// frame heard (or as a connection report), so the line ends at the end of the
// frame: line-end bytes at the end of the text are left out and those inside
// it print as blanks. Empty for a frame a TNC-2 does not show with MCOM off
// (anything but UI with PID F0).
std::string MonitorLine(const Frame& frame, const MonitorSettings& settings = {});

// A frame in one line for a log of the air: the header as MRPT on shows it,
// then ":" and the text for a UI frame with PID F0, or the frame's kind in
// angle brackets ("<SABM P>", "<DM F>", "<UI F1>:text" for another PID).
std::string Describe(const Frame& frame);

// The UI frame for one converse line: from `mycall` to `destination` via the
// path text as the UNPROTO command holds it ("RELAY,WIDE", "" for none).
// False with the reason when a call or the path is bad.
bool ConverseFrame(std::string_view mycall, std::string_view destination, std::string_view path, std::string_view text,
                   Frame* frame, std::string* why);

// The other way: the UI frame (PID F0) a monitor line `SRC>DEST,DIGI1*:text`
// stands for, with every digipeater up to the starred one marked as having
// repeated it; the text runs from the first ":" to the end of the line. For
// a channel made up from monitor lines (a test script's received lines).
// False with the reason when the header is not one a TNC-2 prints.
bool ParseMonitorLine(std::string_view line, Frame* frame, std::string* why);

}  // namespace zolt::ax25
