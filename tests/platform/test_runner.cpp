#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/runner.h"
#include "platform/keys.h"
#include "platform/headless/script_verbs.h"

namespace zolt {
namespace {

namespace fs = std::filesystem;

struct FakeRun {
  int status = -1;
  std::string errors;
  fs::path dir;

  std::string Read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    EXPECT_TRUE(in) << "no file " << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// Runs a small program in place of ZOLT under the script, in a fresh folder.
FakeRun RunFake(const std::string& name, const std::string& script, const std::function<int(Platform&)>& program) {
  FakeRun run;
  run.dir = fs::path(ZOLT_BINARY_DIR) / "runner-test" / name;
  fs::remove_all(run.dir);
  fs::create_directories(run.dir);
  const fs::path script_path = run.dir / "script.zs";
  std::ofstream(script_path, std::ios::binary) << script;
  std::ostringstream err;
  run.status = RunScenario({script_path.string(), run.dir.string(), "", "", ""}, program, err);
  run.errors = err.str();
  return run;
}

// The main loop's way of waiting, a second at a time or until input, until
// the script runs out.
int WaitForever(Platform& pf) {
  for (;;) pf.Wait(1, kWakeOnAny);
}

Link* OpenTnc(Platform& pf) {
  std::string error;
  Link* link = pf.OpenPort(1, "COM1:", 1200, &error);
  EXPECT_NE(link, nullptr) << error;
  return link;
}

TEST(Runner, ClockMovesOnlyWhileTheProgramWaits) {
  std::vector<double> seen;
  const FakeRun run = RunFake("clock_moves", "start\nkey Enter\nrx hello\nwait 2.5\n", [&](Platform& pf) {
    seen.push_back(pf.Clock());
    pf.ReadKey();
    seen.push_back(pf.Clock());
    for (;;) {
      pf.Wait(1, kWakeOnTime);
      seen.push_back(pf.Clock());
    }
    return 9;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  // Key and rx lines take no time; the wait of 2.5 s lets three whole
  // one-second waits start, the last cut short where the script ran out.
  const double start = 14 * 3600 + 30 * 60;
  EXPECT_EQ(seen, (std::vector<double>{start, start, start + 1, start + 2}));
}

TEST(Runner, ShortWaitsAddUpWithoutDrift) {
  int waits = 0;
  double monotonic = 0;
  const FakeRun run = RunFake("no_drift", "start\nwait 60\n", [&](Platform& pf) {
    for (;;) {
      pf.Wait(0.05, kWakeOnTime);
      ++waits;
      monotonic = pf.Monotonic();
    }
    return 9;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(waits, 1200);
  EXPECT_EQ(monotonic, 60.0);
}

TEST(Runner, CalendarFollowsTheSimulatedClock) {
  struct Case {
    std::string name;
    std::string script;
    std::string dump;  // date, time, Clock() and Monotonic() at the state command
  };
  const std::vector<Case> cases = {
      {"default_start", "start\n", "06-15-2026 14:30:00 52200 0"},
      {"until_later_today", "start\nuntil 18:00:00\n", "06-15-2026 18:00:00 64800 12600"},
      {"until_past_midnight", "start\nuntil 00:00:05\n", "06-16-2026 00:00:05 5 34205"},
      {"until_now_is_no_wait", "clock 2026-06-15 09:00:00\nstart\nuntil 09:00:00\n", "06-15-2026 09:00:00 32400 0"},
      {"month_end", "clock 2026-06-30 23:59:58\nstart\nwait 3\n", "07-01-2026 00:00:01 1 3"},
      {"year_end", "clock 2026-12-31 23:00:00\nstart\nuntil 01:30:00\n", "01-01-2027 01:30:00 5400 9000"},
      {"leap_day", "clock 2028-02-28 23:59:59\nstart\nwait 1\n", "02-29-2028 00:00:00 0 1"},
      {"two_days", "clock 2026-06-15 12:00:00\nstart\nuntil 11:00:00\nuntil 10:00:00\n",
       "06-17-2026 10:00:00 36000 165600"},
      {"wait_before_start", "clock 2026-06-15 12:00:00\nwait 30\nstart\n", "06-15-2026 12:00:30 43230 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FakeRun run = RunFake("calendar_" + c.name, c.script + "state s\n", [](Platform& pf) {
      pf.state_dumper = [&pf] {
        return pf.DateText() + " " + pf.TimeText() + " " + std::to_string(static_cast<long>(pf.Clock())) + " " +
               std::to_string(static_cast<long>(pf.Monotonic()));
      };
      WaitForever(pf);
      return 9;
    });
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.Read("s.state"), c.dump);
  }
}

TEST(Runner, ClockReadsHundredths) {
  std::vector<double> seen;
  const FakeRun run = RunFake("hundredths", "start\nwait 1\n", [&](Platform& pf) {
    pf.Wait(0.37, kWakeOnTime);
    seen.push_back(pf.Clock());
    pf.Wait(1 - 0.37, kWakeOnTime);  // to the next whole second, as the main loop waits
    seen.push_back(pf.Clock());
    WaitForever(pf);
    return 9;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(seen, (std::vector<double>{52200.37, 52201}));
}

TEST(Runner, QueuedKeyEndsAKeyWaitAtOnce) {
  std::vector<std::string> keys;
  std::vector<double> when;
  const FakeRun run =
      RunFake("key_wait", "start\nkey \"a\" F1\nwait 5\nrx ignored\nwait 2\nkey Enter\n", [&](Platform& pf) {
        OpenTnc(pf);
        for (;;) {
          pf.Wait(3600, kWakeOnKey);
          when.push_back(pf.Monotonic());
          keys.push_back(pf.ReadKey());
        }
        return 9;
      });
  EXPECT_EQ(run.status, 0) << run.errors;
  // The first two keys come at once; the bytes on the port do not end a key
  // wait, so Enter is read after both waits have run.
  EXPECT_EQ(keys, (std::vector<std::string>{"a", ExtendedKey(kScanF1), "\r"}));
  EXPECT_EQ(when, (std::vector<double>{0, 0, 7}));
}

// D-11
TEST(Runner, ReceivedBytesEndALinkWait) {
  struct Case {
    std::string name;
    std::string setup;
    std::string script;
    std::string bytes;
    double when;
  };
  const std::vector<Case> cases = {
      {"rx_raw_tnc", "tnc raw\n", "wait 2\nrx N0CALL>ZOLT:hi\n", "N0CALL>ZOLT:hi\r\n", 2},
      {"rx_sim_tnc", "", "wait 2\nrx N0CALL>ZOLT:hi\n", "N0CALL>ZOLT:hi\r\n", 2},
      {"rx_before_start", "tnc raw\nrx early\n", "wait 2\n", "early\r\n", 0},
      {"rxraw", "tnc raw\n", "wait 1.5\nrxraw \"cmd:\\x03a\\\\\\\"\"\n",
       "cmd:\x03"
       "a\\\"",
       1.5},
      {"connect_raw", "tnc raw\n", "connect W1AW\n", "*** CONNECTED to W1AW\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string got;
    double when = -1;
    const FakeRun run = RunFake("link_" + c.name, c.setup + "start\n" + c.script, [&](Platform& pf) {
      Link* link = OpenTnc(pf);
      if (!link) return 3;
      pf.Wait(3600, kWakeOnLink);
      when = pf.Monotonic();
      got = link->ReadAll();
      WaitForever(pf);
      return 9;
    });
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(got, c.bytes);
    EXPECT_EQ(when, c.when);
  }
}

TEST(Runner, ConnectAsksTheSimulatedTnc) {
  std::string got;
  const FakeRun run = RunFake("connect_sim", "start\nconnect W1AW\n", [&](Platform& pf) {
    Link* link = OpenTnc(pf);
    pf.Wait(10, kWakeOnLink);
    if (link) got = link->ReadAll();
    WaitForever(pf);
    return 9;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(got.find("*** CONNECTED to W1AW"), std::string::npos) << got;
}

TEST(Runner, NavigationReceiverOnlyWithSatnav) {
  std::string error;
  bool opened = true;
  FakeRun run = RunFake("no_satnav", "start\n", [&](Platform& pf) {
    opened = pf.OpenPort(2, "COM2:", 600, &error) != nullptr;
    return 4;
  });
  EXPECT_EQ(run.status, 4);
  EXPECT_FALSE(opened);
  EXPECT_EQ(error, "/dev/ttyS1: No such file or directory");

  run = RunFake("nav_without_satnav", "start\nnav $GPGGA\n", WaitForever);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("script.zs:2: nav needs satnav before start"), std::string::npos) << run.errors;

  std::string got;
  run = RunFake("satnav", "satnav\nnav $GPGLL,1\nstart\nwait 1\nnav $GPGLL,2\n", [&](Platform& pf) {
    Link* nav = pf.OpenPort(2, "COM2:", 600, &error);
    if (!nav) return 3;
    got = nav->ReadAll();
    pf.Wait(5, kWakeOnNav);
    got += nav->ReadAll();
    WaitForever(pf);
    return 9;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(got, "$GPGLL,1\r\n$GPGLL,2\r\n");
}

TEST(Runner, TxLogHasALinePerCarriageReturnOrCtrlC) {
  const FakeRun run = RunFake("tx_log", "tnc raw\nstart\nwait 2\n", [](Platform& pf) {
    Link* link = OpenTnc(pf);
    if (!link) return 3;
    link->Write("\x03\r");
    link->Write("MYCALL N0CALL\r");
    pf.Wait(1.5, kWakeOnTime);
    link->Write("a\\b\x01\n");
    link->Write("c\x7f\r\x03");
    link->Write("tail");
    WaitForever(pf);
    return 9;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.Read("tx.log"),
            "14:30:00.00|\\x03\n"
            "14:30:00.00|\\r\n"
            "14:30:00.00|MYCALL N0CALL\\r\n"
            "14:30:01.50|a\\\\b\\x01\\x0Ac\x7f\\r\n"
            "14:30:01.50|\\x03\n"
            "14:30:02.00|tail\n");
}

TEST(Runner, SoundLogRecordsTonesAndBells) {
  const FakeRun run = RunFake("sound", "start\nwait 1\n", [](Platform& pf) {
    pf.Tone(800, 2.5);
    pf.Wait(0.25, kWakeOnTime);
    pf.Bell();
    pf.Tone(1000, 0.5);
    WaitForever(pf);
    return 9;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.Read("sound.log"), "14:30:00.00 tone 800 2.5\n14:30:00.25 bell\n14:30:00.25 tone 1000 .5\n");
}

// D-24
TEST(Runner, LogsAreCompleteAtEverySnapAndStateAndAtTheEnd) {
  // The logs are buffered between these points; what a snapshot or a state
  // dump is compared with is on the disk when it is written.
  const fs::path dir = fs::path(ZOLT_BINARY_DIR) / "runner-test" / "flushed";
  std::vector<std::string> seen;
  const FakeRun run = RunFake("flushed", "start\nwait 1\nstate one\nwait 1\nsnap two\nwait 1\n", [&](Platform& pf) {
    pf.state_dumper = [&] {
      std::ifstream in(dir / "sound.log", std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      seen.push_back(text.str());
      return std::string();
    };
    pf.Bell();
    pf.Wait(1.5, kWakeOnTime);
    pf.Tone(500, 1);
    WaitForever(pf);
    return 9;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(seen, std::vector<std::string>{"14:30:00.00 bell\n"});
  EXPECT_EQ(run.Read("sound.log"), "14:30:00.00 bell\n14:30:01.50 tone 500 1\n");
}

TEST(Runner, DisplayRefusesModesAsAsked) {
  struct Case {
    std::string display;
    std::vector<bool> accepted;  // EGA, CGA 16 colours, CGA 2 colours
  };
  const std::vector<Case> cases = {
      {"ega", {true, true, true}}, {"cga", {false, true, true}}, {"mono", {false, false, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    std::vector<bool> accepted;
    std::vector<int> heights;
    const FakeRun run = RunFake("display_" + c.display, "display " + c.display + "\nstart\n", [&](Platform& pf) {
      for (VideoMode mode : {VideoMode::Ega, VideoMode::Cga16, VideoMode::Cga2}) {
        accepted.push_back(pf.EnterMode(mode));
        if (accepted.back()) heights.push_back(pf.screen().CharHeight());
      }
      return 5;
    });
    EXPECT_EQ(run.status, 5) << run.errors;
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(heights.front(), c.display == "ega" ? 14 : 8);
  }
}

TEST(Runner, MissingFontEndsTheRunWithAMessage) {
  const char* old = std::getenv("ZOLT_FONT_DIR");
  const std::string saved = old ? old : "";
  ::setenv("ZOLT_FONT_DIR", "/nonexistent-font-folder", 1);
  bool returned = false;
  const FakeRun run = RunFake("no_font", "start\n", [&](Platform& pf) {
    pf.EnterMode(VideoMode::Ega);
    returned = true;
    return 0;
  });
  if (old) {
    ::setenv("ZOLT_FONT_DIR", saved.c_str(), 1);
  } else {
    ::unsetenv("ZOLT_FONT_DIR");
  }
  EXPECT_FALSE(returned);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.errors.find("cannot load the display font"), std::string::npos) << run.errors;
}

TEST(Runner, SnapWritesTheTextRowsAndThePicture) {
  const FakeRun run = RunFake("snap", "start\nkey Enter\nsnap s\n", [](Platform& pf) {
    pf.EnterMode(VideoMode::Ega);
    pf.screen().Locate(1, 1);
    pf.screen().Print("HELLO  ");
    pf.screen().Locate(25, 78);
    pf.screen().Print("\xc4\xb3Z");  // box characters come out as UTF-8
    pf.Wait(100, kWakeOnKey);
    pf.ReadKey();
    WaitForever(pf);
    return 9;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::string text = run.Read("s.txt");
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "HELLO");
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[24], std::string(77, ' ') + "\u2500\u2502Z");
  EXPECT_EQ(run.Read("s.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(Runner, StateIsWhatTheProgramDumpsOrEmpty) {
  const FakeRun run = RunFake("state", "state before\nstart\nstate after\n", [](Platform& pf) {
    pf.state_dumper = [] { return std::string("MyCall=N0CALL\n"); };
    WaitForever(pf);
    return 9;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.Read("before.state"), "");
  EXPECT_EQ(run.Read("after.state"), "MyCall=N0CALL\n");
}

TEST(Runner, FileLinesEndWithCrLfInTheRunFolder) {
  std::string config, later;
  int later_error = -1;
  const FakeRun run =
      RunFake("files", "file \\CFIG108.ZOL\nN0CALL\nRELAY\nend\nstart\nwait 1\nfile TRACK.HST\nx\nend\nwait 10\n",
              [&](Platform& pf) {
                pf.files().Read("\\CFIG108.ZOL", &config);
                pf.Wait(5, kWakeOnTime);
                later_error = pf.files().Read("TRACK.HST", &later);
                WaitForever(pf);
                return 9;
              });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.Read("CFIG108.ZOL"), "N0CALL\r\nRELAY\r\n");
  EXPECT_EQ(config, "N0CALL\r\nRELAY\r\n");
  EXPECT_EQ(later_error, 0);
  EXPECT_EQ(later, "x\r\n");
}

// D-23
TEST(Runner, SavesAreToldAtOnceMadeInOrderAndALateDiskFailureFailsTheRun) {
  std::vector<std::pair<int, bool>> results;
  auto note = [&](int error, bool later) { results.emplace_back(error, later); };
  std::string read_back;
  const FakeRun run = RunFake("saves", "start\nwait 10\n", [&](Platform& pf) {
    const fs::path dir = pf.files().CurrentDir();
    for (int k = 1; k <= 50; ++k) pf.SaveInBackground("LOG.TXT", "version " + std::to_string(k), note);
    pf.files().Read("LOG.TXT", &read_back);
    // A folder in the way is found by the checks before anything is written.
    fs::create_directory(dir / "ODD.TXT");
    pf.SaveInBackground("ODD.TXT", "x", note);
    // The checks pass, and the writer's temporary file cannot be made.
    fs::create_directory(dir / "LATE.TXT.tmp~");
    pf.SaveInBackground("LATE.TXT", "x", note);
    // A file made read-only is found by the checks once the files have been
    // looked at again (between the program's own saves nothing else moves).
    fs::permissions(dir / "LOG.TXT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    pf.files().Exists("LOG.TXT");
    pf.SaveInBackground("LOG.TXT", "refused", note);
    WaitForever(pf);
    return 0;
  });
  std::vector<std::pair<int, bool>> expected(50, {0, false});
  expected.emplace_back(64, false);
  expected.emplace_back(0, false);
  expected.emplace_back(52, false);
  EXPECT_EQ(results, expected);
  EXPECT_EQ(read_back, "version 50");
  EXPECT_EQ(run.Read("LOG.TXT"), "version 50");
  EXPECT_FALSE(fs::exists(run.dir / "LATE.TXT"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("zolt: cannot save LATE.TXT (error "), std::string::npos) << run.errors;
}

TEST(Runner, SeedChoosesTheRandomSequence) {
  auto first_randoms = [](const std::string& name, const std::string& setup) {
    std::vector<double> values;
    RunFake(name, setup + "start\n", [&](Platform& pf) {
      for (int i = 0; i < 3; ++i) values.push_back(pf.Random());
      return 0;
    });
    return values;
  };
  const std::vector<double> default_seed = first_randoms("seed_default", "");
  EXPECT_EQ(first_randoms("seed_1", "seed 1\n"), default_seed);
  const std::vector<double> seed_7 = first_randoms("seed_7", "seed 7\n");
  EXPECT_NE(seed_7, default_seed);
  EXPECT_EQ(first_randoms("seed_7_again", "seed 7\n"), seed_7);
  for (double v : seed_7) {
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
  }
}

TEST(Runner, ProgramThatEndsFirstGivesItsStatus) {
  const FakeRun run = RunFake("own_status", "start\nwait 10\nkey Esc\n", [](Platform& pf) {
    pf.Wait(3, kWakeOnTime);
    return 7;
  });
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(run.errors, "");
}

TEST(Runner, ScriptRunningOutStopsAProgramWaitingForAKey) {
  int waits = 0;
  const FakeRun run = RunFake("out_in_prompt", "start\nwait 1\n", [&](Platform& pf) {
    for (;;) {
      ++waits;
      pf.Wait(3600, kWakeOnKey);
    }
    return 9;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(waits, 1);
}

TEST(Runner, BadScriptsStopTheRunNamingTheLine) {
  struct Case {
    std::string name;
    std::string script;
    std::string message;
    double ran;  // how far the program got, in simulated seconds (-1: it never started)
  };
  const std::vector<Case> cases = {
      {"before_start", "# x\nkee x\nstart\n", "script.zs:2: unknown command 'kee'", -1},
      {"mid_run", "start\nwait 2\nwait 1\nkee x\nwait 5\n", "script.zs:4: unknown command 'kee'", 3},
      {"setup_after_start", "start\nwait 1\nclock 2026-01-01 00:00:00\n", "script.zs:3: 'clock' must come before start",
       1},
      {"tnc_after_start", "start\ntnc raw\n", "script.zs:2: 'tnc' must come before start", 0},
      {"second_start", "start\nstart\n", "script.zs:2: the program has already started", 0},
      {"no_start", "wait 1\n", "script.zs: the script ends without a start command", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double ran = -1;
    const FakeRun run = RunFake("bad_" + c.name, c.script, [&](Platform& pf) {
      for (;;) {
        ran = pf.Monotonic();
        pf.Wait(1, kWakeOnAny);
      }
      return 0;
    });
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_EQ(ran, c.ran);
  }
}

TEST(Runner, MissingScriptIsAClearError) {
  std::ostringstream err;
  bool ran = false;
  const fs::path dir = fs::path(ZOLT_BINARY_DIR) / "runner-test" / "missing_script";
  const int status = RunScenario(
      {(dir / "nothing.zs").string(), dir.string(), "", "", ""},
      [&](Platform&) {
        ran = true;
        return 0;
      },
      err);
  EXPECT_EQ(status, 2);
  EXPECT_FALSE(ran);
  EXPECT_NE(err.str().find("nothing.zs: No such file or directory"), std::string::npos) << err.str();
}

// Which verbs set up the run and are refused once it has started: those the
// table marks so, and no others. Each verb has a line here; a verb added to
// the table without one fails the test.
TEST(Runner, SetupVerbsAndOnlyTheyAreRefusedAfterStart) {
  struct Case {
    ScriptVerb verb;
    std::string line;
    bool setup;
  };
  const std::vector<Case> cases = {
      {ScriptVerb::Clock, "clock 2026-06-15 10:00:00", true},
      {ScriptVerb::Display, "display cga", true},
      {ScriptVerb::Tnc, "tnc raw", true},
      {ScriptVerb::Satnav, "satnav", true},
      {ScriptVerb::Seed, "seed 3", true},
      {ScriptVerb::File, "file A.TXT\nx\nend", false},
      {ScriptVerb::Start, "start", false},
      {ScriptVerb::Key, "key Enter", false},
      {ScriptVerb::Rx, "rx K1ABC>ZOLT:x", false},
      {ScriptVerb::RxRaw, "rxraw \"x\"", false},
      {ScriptVerb::Nav, "nav $GPGLL", false},
      {ScriptVerb::GpsAttach, "gps", true},
      {ScriptVerb::Gps, "gps $GPGLL", false},
      {ScriptVerb::GpsRaw, "gpsraw \"x\"", false},
      {ScriptVerb::GpsGone, "gpsgone", false},
      {ScriptVerb::GpsBack, "gpsback", false},
      {ScriptVerb::Connect, "connect W1AW", false},
      {ScriptVerb::Restart, "restart", false},
      {ScriptVerb::Wait, "wait 1", false},
      {ScriptVerb::Until, "until 15:00:00", false},
      {ScriptVerb::Snap, "snap s", false},
      {ScriptVerb::State, "state s", false},
  };
  ASSERT_EQ(cases.size(), ScriptVerbs().size());
  for (const Case& c : cases) {
    const std::string word(ScriptVerbOf(c.verb).word);
    SCOPED_TRACE(c.line);
    ScriptReader reader(c.line);
    ScriptCommand command;
    ScriptError error;
    ASSERT_EQ(reader.Next(&command, &error), ScriptReader::Result::Command) << error.message;
    ASSERT_EQ(command.verb, c.verb);
    const FakeRun run =
        RunFake("after_start_" + std::to_string(static_cast<int>(c.verb)), "start\n" + c.line + "\n", [](Platform& pf) {
          for (;;) {
            pf.ReadKey();
            pf.Wait(1, kWakeOnAny);
          }
          return 0;
        });
    const std::string refusal = "script.zs:2: '" + word + "' must come before start";
    EXPECT_EQ(run.errors.find(refusal) != std::string::npos, c.setup) << run.errors;
    if (c.setup) {
      EXPECT_EQ(run.status, 2);
    }
  }
}

}  // namespace
}  // namespace zolt
