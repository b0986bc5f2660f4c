// Everything the program needs from the machine, behind one interface with a
// desktop implementation (an SDL2 window, the serial ports, the real clock)
// and a headless one (the scenario runner's simulated clock, keys and TNC).
// Everything above this interface is the same code in both.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/links/gps_link.h"
#include "platform/links/link.h"
#include "platform/screen.h"

namespace zolt {

// Thrown to end the program: the window was closed, the scenario ran out, or
// the error handler's crash exit finished. Caught once, in RunProgram.
struct ProgramExit {
  int status = 0;
};

// What may end a wait before its time is up.
enum WaitWake : unsigned {
  kWakeOnTime = 0,
  kWakeOnKey = 1,
  kWakeOnLink = 2,  // bytes on port 1, the TNC
  kWakeOnNav = 4,   // bytes on port 2, the navigation receiver
  kWakeOnAny = kWakeOnKey | kWakeOnLink | kWakeOnNav,
  kWakeOnSave = 8,  // a background save finished (see SaveInBackground)
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Display. EnterMode returns false when the display refuses the mode.
  Screen& screen() { return screen_; }
  virtual bool EnterMode(VideoMode mode) = 0;

  // Keyboard: one key text ("A", "\r", "\x1b", or a zero character and the
  // scan code) or "" when no key is waiting. Never waits.
  virtual std::string ReadKey() = 0;
  virtual bool KeyWaiting() = 0;

  // Clock: seconds since midnight to the hundredth; "mm-dd-yyyy"; "hh:mm:ss".
  virtual double Clock() = 0;
  virtual std::string DateText() = 0;
  virtual std::string TimeText() = 0;
  // Seconds since the program started, never going back (real or simulated).
  virtual double Monotonic() = 0;

  // The one wait service: returns when `seconds` have passed, or earlier when
  // something named by `wake` arrives (a key, bytes on an open port). The
  // window is repainted while waiting. Nothing in the program waits otherwise.
  // D-11: every wait sleeps here until its deadline, a key or bytes on a link, where the DOS version polled.
  virtual void Wait(double seconds, unsigned wake = kWakeOnAny) = 0;

  // Serial ports by the program's file numbers: 1 the TNC, 2 the navigation
  // receiver. `port_name` is "COM1:" or "COM2:", mapped to the device text
  // the operator chose (--com1, --com2). nullptr and *error on failure.
  virtual Link* OpenPort(int number, const std::string& port_name, int baud, std::string* error) = 0;
  virtual Link* Port(int number) = 0;
  virtual void ClosePort(int number) = 0;
  // The device text a port name stands for.
  virtual std::string DeviceFor(const std::string& port_name) const = 0;
  // Makes a port name stand for a device text for the ports opened from now
  // on. A device read from the configuration (`from_file`) leaves one given
  // on the command line (--com1, --com2) alone.
  virtual void SetDevice(const std::string& port_name, const std::string& device, bool from_file) = 0;
  // The serial devices the machine has for a TNC, as device texts
  // (/dev/serial/by-id/..., /dev/ttyUSB0 ...), for the operator to choose from.
  virtual std::vector<std::string> SerialDevices() const = 0;

  // The operator's GPS (zolt --gps): "" when none was chosen. OpenGps opens
  // it (once, at start); a device not there yet still gives a source, which
  // keeps trying. nullptr, and *error, for a device text that is no GPS.
  virtual std::string GpsDeviceText() const { return {}; }
  virtual GpsLink* OpenGps(std::string* error) {
    (void)error;
    return nullptr;
  }

  // Speaker: a tone of a frequency for a number of clock ticks (18.2 a
  // second), and the bell; queued and played in the background.
  virtual void Tone(double frequency, double ticks) = 0;
  virtual void Bell() = 0;

  virtual Files& files() = 0;

  // A save (as Files::WriteBytes makes it) that need not hold the program.
  // In the window the save is made by a writer thread, in the order asked
  // for, and `done` gets its result (0 or the error number) with `later`
  // true from FinishSaves, once it is known. The scenario runner, whose
  // outcomes must not depend on a disk's speed, calls `done` before this
  // returns (`later` false) with what the checks before writing say, and
  // leaves the writing to its writer. By default the save is made at once.
  using SaveDone = std::function<void(int error, bool later)>;
  virtual void SaveInBackground(const std::string& name, std::string content, SaveDone done) {
    const int error = files().WriteBytes(name, content);
    if (done) done(error, false);
  }
  // The same with the bytes made by `make`, on the writer's thread where
  // there is one: a save that a later one of the same file replaces before
  // it is made is never made at all.
  virtual void SaveMadeInBackground(const std::string& name, std::function<std::string()> make, SaveDone done) {
    SaveInBackground(name, make(), std::move(done));
  }
  // Calls `done` of the background saves finished since the last call;
  // with `all`, first waits until every save asked for is made (at exit).
  virtual void FinishSaves(bool all) { (void)all; }
  // A uniform random number in [0, 1) from the seeded source.
  virtual double Random() = 0;
  // Bytes free for texts, as FRE("") reported them.
  virtual long FreeMemory() = 0;

  // True once the window was closed or the desktop asked the program to
  // end (SIGTERM, SIGHUP): the ProgramExit that follows is such a close, and
  // the program saves its picture before it goes.
  virtual bool CloseRequested() const { return false; }

  // The scenario runner's state files are written through this, which the
  // program sets when it starts.
  std::function<std::string()> state_dumper;

  // Set while a question or a line read waits for its answer: the window
  // shows a blinking underline at the text cursor, as a text screen's
  // keyboard input did. The page itself (and every snapshot) is unchanged.
  void SetTextCursor(bool shown) { text_cursor_ = shown; }
  bool TextCursorShown() const { return text_cursor_; }

 protected:
  Screen screen_;
  bool text_cursor_ = false;
};

}  // namespace zolt
