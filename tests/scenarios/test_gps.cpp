// The own position from a GPS, end to end: the runner's scripted receiver,
// an NMEA receiver on a pseudo-terminal, and gpsd itself (started here, on a
// free loopback port, through gpsfake) replaying receivers' captures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/runner.h"
#include "platform/links/gps_link.h"
#include "program/startup.h"
#include "support/free_port.h"
#include "support/scenario.h"

extern char** environ;

namespace zolt {
namespace {

// A station with its home position, on a silent TNC, once its start-up
// has ended: 3 s for a prompt after byte 3, 3 s more after the carriage
// return, then the list at 0.1 s a command and its "conv" (7.6 s in all).
std::string StationScript(const std::string& before_start = "") {
  return "tnc raw\n" + before_start + ConfigScript() + "start\nwait 8\n";
}

// The position frame texts of tx.log ("@" DDHHMM "/" and a latitude; the
// beacon is "@" DDHHMM "/ZOLT ..."), newest last.
std::vector<std::string> PositionFrames(const ScenarioRun& run) {
  std::vector<std::string> frames;
  for (const std::string& line : run.TxLines())
    if (line.size() > 9 && line[0] == '@' && line[7] == '/' && std::isdigit(static_cast<unsigned char>(line[8])))
      frames.push_back(line);
  return frames;
}

TEST(GpsScenario, ScriptedReceiverMovesTheOwnStationAndItsNextPositionFrame) {
  ScenarioRun run =
      RunScenarioText(StationScript("gps\n") + "state before\n" +
                          "gps $GPRMC,104706.000,A,5405.6081,N,01049.4791,E,0.24,18.02,240709,,,A*53\n"
                          "gps $GPGGA,104706.000,5405.6081,N,01049.4791,E,1,08,1.1,40.8,M,43.6,M,,0000*61\n"
                          "wait 2\nstate first\nsnap first\n"
                          // A south-east fix that moves at 12 knots on 200 degrees.
                          "gps $GNRMC,104707.00,A,3356.1234,S,15112.3456,E,12.4,200.3,240709,,,A*63\n"
                          "wait 2\nstate second\n"
                          // Status V, a bad checksum, quality 0: nothing moves.
                          "gps $GPRMC,104708.000,V,1111.1111,N,02222.2222,E,0.24,18.02,240709,,,A*46\n"
                          "gps $GPRMC,104709.000,A,1111.1111,N,02222.2222,E,0.24,18.02,240709,,,A*00\n"
                          "gps $GPGGA,104709.000,1111.1111,N,02222.2222,E,0,08,1.1,40.8,M,43.6,M,,0000*63\n"
                          "gpsraw \"$GPGGA,104709.000,1111.1111,N,\\xb0\\xff\\x80,E,1,08*00\\r\\n\"\n"
                          "wait 2\nstate third\n"
                          "wait 600\n",
                      "gps_scripted");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.State("before").at("PositList[0]"), "N0CALL    151430 +151430/3745.00N/12225.00W/Home");
  EXPECT_EQ(run.State("first").at("PositList[0]"), "N0CALL    151430 +151430/5405.61N/01049.48E/018/000/GPS Fix");
  EXPECT_EQ(Row(run.Snap("first"), 25), "GPS POSIT: N0CALL    151430 +151430/5405.61N/01049.48E/018/000/GPS Fix");
  const std::string south_east = "N0CALL    151430 +151430/3356.12S/15112.35E/200/012/GPS Fix";
  EXPECT_EQ(run.State("second").at("PositList[0]"), south_east);
  EXPECT_EQ(run.State("third").at("PositList[0]"), south_east);
  // The next position frame carries the fix; nothing of the receiver's
  // own text goes to the TNC.
  const std::vector<std::string> frames = PositionFrames(run);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().substr(7), "/3356.12S/15112.35E/200/012/GPS Fix\\r");
  EXPECT_EQ(run.TxLog().find("GPRMC"), std::string::npos);
  EXPECT_EQ(run.TxLog().find("1111.11"), std::string::npos);
}

// D-80
TEST(GpsScenario, ReceiverUnpluggedShowsTheNoticeUntilItIsBack) {
  ScenarioRun run = RunScenarioText(StationScript("gps\n") +
                                        "gps $GPRMC,104706.000,A,5405.6081,N,01049.4791,E,0.24,18.02,240709,,,A*53\n"
                                        "wait 2\ngpsgone\nwait 2\nsnap gone\n"
                                        // Back with a receiver whose clock starts earlier: the last fix is forgotten.
                                        "gpsback\n"
                                        "gps $GPRMC,000001.000,A,5405.6083,N,01049.4822,E,0.50,19.27,010180,,,A*56\n"
                                        "wait 2\nsnap back\nstate back\n",
                                    "gps_unplugged");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("gone"), 2).substr(59), "{GPS gone}");
  EXPECT_LT(Row(run.Snap("back"), 2).size(), 60u);
  EXPECT_EQ(run.State("back").at("PositList[0]"), "N0CALL    151430 +151430/5405.61N/01049.48E/019/001/GPS Fix");
}

// D-77
TEST(GpsScenario, GpsTakesThePlaceOfTheConfiguredSatnavAndLeavesTheFileAlone) {
  auto nav = [](const std::string& line) { return "nav " + line + std::string(40 - line.size(), ' ') + "\n"; };
  const std::string fix = "gps $GPGLL,5213.1439,N,02100.6511,E,093802,A,D*48\n";
  const std::string own = "N0CALL    151430 +151430/5213.14N/02100.65E/000/000/GPS Fix";
  // The configuration names a SATNAV receiver: the GPS is read in its place.
  ScenarioRun satnav =
      RunScenarioText("tnc raw\nsatnav\ngps\n" + ConfigScript({.satnav = true}) + "start\nwait 5\n" + fix + "wait 3\n" +
                          nav("10  LAT    37 45.12N") + nav("11  LON   122 25.34W") + nav("12SPEED 12.5   HDG 270") +
                          "wait 3\nstate s\n",
                      "gps_over_satnav");
  ASSERT_EQ(satnav.status, 0) << satnav.errors;
  EXPECT_EQ(satnav.State("s").at("SatnavPort"), "-1");
  EXPECT_EQ(satnav.State("s").at("PositList[0]"), own);
  // The configuration saved (Ctrl-C, S) while a GPS is read still says
  // there is no SATNAV receiver.
  ScenarioRun saved = RunScenarioText(
      StationScript("gps\n") + fix + "wait 3\nkey Ctrl-C \"S\" Enter\nwait 3\nstate s\n", "gps_config_saved");
  ASSERT_EQ(saved.status, 0) << saved.errors;
  EXPECT_EQ(saved.State("s").at("SatnavPort"), "0");
  const std::string file = saved.ReadFile("CFIG108.ZOL");
  EXPECT_EQ(file.substr(0, file.find("\r\n") + 2), own + "\r\n");  // the own record, as it is saved
  EXPECT_NE(file.find("\r\n9600\r\n 0 \r\n"), std::string::npos) << file;
}

TEST(GpsScenario, GpsLinesWithoutAReceiverAreAScriptError) {
  ScenarioRun run = RunScenarioText(StationScript() + "gps $GPGGA\n", "gps_without_receiver");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("gps lines need a line 'gps' before start"), std::string::npos) << run.errors;
  ScenarioRun late = RunScenarioText(StationScript() + "gps\n", "gps_after_start");
  EXPECT_EQ(late.status, 2);
  EXPECT_NE(late.errors.find("'gps' must come before start"), std::string::npos) << late.errors;
}

TEST(GpsScenario, SilentGpsHourGivesTheWatchdogNotice) {
  ScenarioRun run = RunScenarioText(StationScript("gps\n") + "until 15:00:30\nsnap silent\n", "gps_watchdog");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> snap = run.Snap("silent");
  EXPECT_EQ(Row(snap, 12).substr(31, 12), "NO GPS DATA!");
  EXPECT_EQ(Row(snap, 13).find("SATNAV"), std::string::npos);
}

// A run whose script the test writes as it goes, through a named pipe, so
// that the simulated clock moves only when the test has given the outside
// device (a pseudo-terminal, gpsd) what it is to say.
class LiveRun {
 public:
  LiveRun(const std::string& name, const std::string& gps) {
    dir_ = std::filesystem::path(ZOLT_BINARY_DIR) / "scenario-out" / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    run.dir = dir_.string();
    const std::string fifo = (dir_ / "script.fifo").string();
    mkfifo(fifo.c_str(), 0600);
    thread_ = std::thread([this, fifo, gps] {
      std::ostringstream err;
      RunnerOptions options{fifo, dir_.string(), ZOLT_TEST_DATA_DIR, ""};
      options.gps = gps;
      status_ = RunScenario(
          options, [](Platform& p) { return RunZoltProgram(p, Options{}); }, err);
      errors_ = err.str();
    });
    script_.open(fifo, std::ios::binary);
    Send(StationScript());
  }
  ~LiveRun() { End(); }

  void Send(const std::string& text) {
    script_ << text;
    script_.flush();
  }
  // A state dump, once it is on the disk (the runner's writer keeps a few
  // saves waiting: eight more push it out).
  std::map<std::string, std::string> State(const std::string& name) {
    std::string text = "state " + name + "\n";
    for (int k = 0; k < 9; ++k) text += "state pad" + std::to_string(pads_++) + "\n";
    Send(text);
    const auto path = dir_ / (name + ".state");
    for (int k = 0; k < 500 && !std::filesystem::exists(path); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto values = run.State(name);
    std::filesystem::remove(path);
    return values;
  }
  // A snapshot's 25 rows, once it is on the disk.
  std::vector<std::string> Snap(const std::string& name) {
    std::string text = "snap " + name + "\n";
    for (int k = 0; k < 9; ++k) text += "state pad" + std::to_string(pads_++) + "\n";
    Send(text);
    const auto path = dir_ / (name + ".txt");
    for (int k = 0; k < 500 && !std::filesystem::exists(path); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto rows = run.Snap(name);
    std::filesystem::remove(path);
    return rows;
  }
  // Lets the program run `seconds` at a time until `done` says so, at most
  // `limit` steps; false when it never did.
  template <typename Done>
  bool RunUntil(Done done, double seconds, int limit) {
    for (int k = 0; k < limit; ++k) {
      Send("wait " + std::to_string(seconds) + "\n");
      if (done(State("now"))) return true;
    }
    return false;
  }
  int End() {
    if (thread_.joinable()) {
      script_.close();
      thread_.join();
    }
    return status_;
  }
  const std::string& Errors() const { return errors_; }

  ScenarioRun run;

 private:
  std::filesystem::path dir_;
  std::ofstream script_;
  std::thread thread_;
  int status_ = -1;
  std::string errors_;
  int pads_ = 0;
};

// A pseudo-terminal standing for a receiver on a USB serial adaptor.
struct FakeReceiver {
  FakeReceiver() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    path = ptsname(master);
    // Raw from the start, so that what is written before the program opens
    // it is kept byte for byte; held open so that the settings stay.
    slave = open(path.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B4800);
    cfsetospeed(&t, B4800);
    tcsetattr(slave, TCSANOW, &t);
  }
  ~FakeReceiver() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  // Writes all of `bytes` (the program reads as it goes).
  void Print(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }
  int master = -1, slave = -1;
  std::string path;
};

TEST(GpsScenario, NmeaReceiverOnASerialPortAt4800Baud) {
  FakeReceiver receiver;
  ASSERT_FALSE(receiver.path.empty());
  LiveRun live("gps_pty", receiver.path + "@4800");
  auto own = [](const std::map<std::string, std::string>& st) { return st.at("PositList[0]"); };
  const std::string home = "N0CALL    151430 +151430/3745.00N/12225.00W/Home";
  EXPECT_EQ(own(live.State("start")), home);

  // An RMC and a GGA of one second.
  receiver.Print(
      "$GPRMC,104706.000,A,5405.6081,N,01049.4791,E,0.24,18.02,240709,,,A*53\r\n"
      "$GPGGA,104706.000,5405.6081,N,01049.4791,E,1,08,1.1,40.8,M,43.6,M,,0000*61\r\n");
  const std::string first = "/5405.61N/01049.48E/018/000/GPS Fix";
  EXPECT_TRUE(live.RunUntil([&](const auto& st) { return own(st).substr(24) == first; }, 1, 50));

  // What no receiver should print, each followed by a good GGA that moves
  // the own station a little: only the GGAs move it.
  struct Bad {
    const char* what;
    std::string bytes;
  };
  std::string high;
  for (int b = 128; b < 256; ++b) high.push_back(static_cast<char>(b));
  const std::vector<Bad> bad = {
      {"bad checksum", "$GPRMC,104707.000,A,1111.1111,N,02222.2222,E,0.24,18.02,240709,,,A*00\r\n"},
      {"status V", "$GPRMC,104708.000,V,1111.1111,N,02222.2222,E,0.24,18.02,240709,,,A*46\r\n"},
      {"quality 0", "$GPGGA,104709.000,1111.1111,N,02222.2222,E,0,08,1.1,40.8,M,43.6,M,,0000*63\r\n"},
      {"10,000 bytes without a line end", "$GPGGA,104710.000,1111.1111,N," + std::string(10000, '7')},
      {"bytes 128-255", "$GPGGA,104711.000,1111.1111,N," + high + "\r\n"},
  };
  const std::vector<std::string> good = {
      "$GPGGA,104712.000,5405.7000,N,01049.4791,E,1,08,1.1,40.8,M,43.6,M,,0000*6C\r\n",
      "$GPGGA,104713.000,5405.8000,N,01049.4791,E,1,08,1.1,40.8,M,43.6,M,,0000*62\r\n",
      "$GPGGA,104714.000,5405.9000,N,01049.4791,E,1,08,1.1,40.8,M,43.6,M,,0000*64\r\n",
      "\r\n$GPGGA,104715.000,3356.1234,S,15112.3456,E,1,08,1.1,40.8,M,43.6,M,,0000*77\r\n",
      "$GPGGA,104716.000,3356.2234,S,15112.3456,E,1,08,1.1,40.8,M,43.6,M,,0000*77\r\n",
  };
  const std::vector<std::string> moved = {"/5405.70N/01049.48E", "/5405.80N/01049.48E", "/5405.90N/01049.48E",
                                          "/3356.12S/15112.35E", "/3356.22S/15112.35E"};
  for (size_t k = 0; k < bad.size(); ++k) {
    std::thread printer([&] { receiver.Print(bad[k].bytes); });
    // However long it takes, the bad text changes nothing.
    for (int step = 0; step < 3; ++step) {
      live.Send("wait 2\n");
      EXPECT_NE(own(live.State("bad")).find("/GPS Fix"), std::string::npos) << bad[k].what;
    }
    printer.join();
    receiver.Print(good[k]);
    EXPECT_TRUE(live.RunUntil([&](const auto& st) { return own(st).substr(24, 19) == moved[k]; }, 1, 50))
        << bad[k].what;
    const std::string now = own(live.State("after"));
    EXPECT_EQ(now.substr(24), moved[k] + "/000/000/GPS Fix") << bad[k].what;
  }
  live.Send("wait 600\n");
  EXPECT_EQ(live.End(), 0) << live.Errors();
  // Nothing the receiver printed reached the TNC; the position frames carry
  // the fixes.
  const std::string tx = live.run.TxLog();
  EXPECT_EQ(tx.find("$G"), std::string::npos);
  EXPECT_EQ(tx.find("1111.11"), std::string::npos);
  EXPECT_EQ(tx.find("777"), std::string::npos);
  const std::vector<std::string> frames = PositionFrames(live.run);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().substr(7), "/3356.22S/15112.35E/000/000/GPS Fix\\r");
}

// gpsd on a free loopback port, fed a capture by gpsfake (which starts gpsd
// itself and ends it when the capture has been played once). Started in a
// process group of its own, which the test ends.
class Gpsfake {
 public:
  Gpsfake(int port, const std::string& capture) {
    const std::string path = std::string(ZOLT_NMEA_DIR) + "/" + capture;
    const std::string port_text = std::to_string(port);
    std::vector<std::string> args = {"gpsfake", "-q", "-1", "-n", "-c", "0.02", "-P", port_text, path};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "gpsfake", &files, &attr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
  }
  ~Gpsfake() { Stop(); }
  bool Started() const { return pid_ > 0; }
  void Stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    for (int k = 0; k < 100 && waitpid(pid_, nullptr, WNOHANG) != pid_; ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, WNOHANG);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

bool HaveGpsfake() { return std::system("command -v gpsfake >/dev/null 2>&1") == 0; }

std::string Own(const std::map<std::string, std::string>& st) { return st.at("PositList[0]"); }

// The last fixes of the captures, worked out from their sentences:
// nl402u.log ends with 104714.000 at 5405.6087 N 01049.4885 E, 14.12 degrees
// and 0.25 knots (the station moves east from 01049.4791 over its nine
// seconds); garmin17n.log with 093803 at 5213.1439 N 02100.6511 E, 226.0
// degrees and no speed.
constexpr const char* kNl402uLast = "/5405.61N/01049.49E/014/000/GPS Fix";
constexpr const char* kNl402uFirst = "/5405.61N/01049.48E/018/000/GPS Fix";
constexpr const char* kGarminLast = "/5213.14N/02100.65E/226/000/GPS Fix";

TEST(GpsdScenario, CaptureThroughGpsdEndsWithItsLastFixThenStopAndStartAgain) {
  if (!HaveGpsd() || !HaveGpsfake()) GTEST_SKIP() << "zolt built without libgps, or gpsfake (gpsd-clients) missing";
  const int port = FreeTcpPort();
  ASSERT_NE(port, 0);
  LiveRun live("gpsd_capture", "gpsd:127.0.0.1:" + std::to_string(port));
  const std::string home = "N0CALL    151430 +151430/3745.00N/12225.00W/Home";
  {
    Gpsfake gpsfake(port, "nl402u.log");
    ASSERT_TRUE(gpsfake.Started());
    // The moving capture: the own station goes where the receiver went,
    // its first fixes at 01049.48 E, its last at 01049.49 E.
    bool first = false;
    EXPECT_TRUE(live.RunUntil(
        [&](const auto& st) {
          first = first || Own(st).substr(24) == kNl402uFirst;
          return Own(st).substr(24) == kNl402uLast;
        },
        1, 1500));
    EXPECT_TRUE(first);
    // The next position frame carries the new fix.
    EXPECT_TRUE(live.RunUntil(
        [&](const auto&) {
          const std::vector<std::string> frames = PositionFrames(live.run);
          return !frames.empty() && frames.back().substr(7) == std::string(kNl402uLast) + "\\r";
        },
        10, 100));
    // gpsd stops.
    gpsfake.Stop();
  }
  bool gone = false;
  for (int k = 0; k < 100 && !gone; ++k) {
    live.Send("wait 1\n");
    const std::vector<std::string> snap = live.Snap("gone");
    gone = Row(snap, 2).size() >= 69 && Row(snap, 2).substr(59, 10) == "{GPS gone}";
  }
  EXPECT_TRUE(gone);
  EXPECT_EQ(Own(live.State("gone")).substr(24), kNl402uLast);
  {
    // gpsd again, on the same port, with another receiver's capture: the
    // program finds it again and takes its fixes, though they are years
    // older than the last one taken before.
    Gpsfake gpsfake(port, "garmin17n.log");
    ASSERT_TRUE(gpsfake.Started());
    EXPECT_TRUE(live.RunUntil([&](const auto& st) { return Own(st).substr(24) == kGarminLast; }, 1, 1500));
    const std::vector<std::string> snap = live.Snap("back");
    EXPECT_EQ(Row(snap, 2).find("{GPS gone}"), std::string::npos) << Row(snap, 2);
  }
  live.Send("wait 5\n");
  EXPECT_EQ(live.End(), 0) << live.Errors();
  EXPECT_EQ(live.run.TxLog().find("$G"), std::string::npos);
}

TEST(GpsdScenario, CaptureWithoutAFixLeavesTheTypedPosition) {
  if (!HaveGpsd() || !HaveGpsfake()) GTEST_SKIP() << "zolt built without libgps, or gpsfake (gpsd-clients) missing";
  const int port = FreeTcpPort();
  ASSERT_NE(port, 0);
  LiveRun live("gpsd_no_fix", "gpsd:127.0.0.1:" + std::to_string(port));
  const std::string home = "N0CALL    151430 +151430/3745.00N/12225.00W/Home";
  Gpsfake gpsfake(port, "ublox-lea-5q.log");
  ASSERT_TRUE(gpsfake.Started());
  // The capture takes a second or two to play; the program is given more,
  // its typed position looked at all the while.
  EXPECT_FALSE(live.RunUntil([&](const auto& st) { return Own(st) != home; }, 5, 40));
  EXPECT_EQ(Own(live.State("end")), home);
  live.Send("wait 5\n");
  EXPECT_EQ(live.End(), 0) << live.Errors();
}

}  // namespace
}  // namespace zolt
