// The writer thread of the background saves: saves made in the order asked
// for, a waiting save of the same file replaced by a later one, results
// given out in order, and nothing left unsaved when the writer ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/save_writer.h"

namespace zolt {
namespace {

class SaveWriterTest : public ::testing::Test {
 protected:
  SaveWriterTest()
      : dir((std::filesystem::temp_directory_path() /
             ("zolt-save-writer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                .string()),
        files(dir, dir, {}) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~SaveWriterTest() override {
    std::error_code ec;
    std::filesystem::permissions(dir + "/locked", std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
  }
  std::string Content(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static std::vector<uint64_t> Ids(const std::vector<SaveWriter::Result>& results) {
    std::vector<uint64_t> ids;
    for (const auto& r : results) ids.push_back(r.id);
    return ids;
  }

  std::string dir;
  Files files;
};

TEST_F(SaveWriterTest, SavesKeptWaitingAreWrittenOnceAndWaitAllMakesThem) {
  SaveWriter writer(files);
  writer.KeepWaiting(2);
  for (int k = 1; k <= 20; ++k) writer.Save("BL301200.LOG", "version " + std::to_string(k));
  writer.Save("TK301200.HST", "track");
  // Two saves wait, neither begun: every repeat went into the one waiting.
  EXPECT_EQ(writer.Skipped(), 19u);
  EXPECT_FALSE(std::filesystem::exists(dir + "/BL301200.LOG"));
  writer.Save("BL301201.LOG", "next minute");  // a third: the oldest is begun
  writer.WaitAll();
  EXPECT_EQ(Content("BL301200.LOG"), "version 20");
  EXPECT_EQ(Content("TK301200.HST"), "track");
  EXPECT_EQ(Content("BL301201.LOG"), "next minute");
  EXPECT_EQ(writer.TakeResults().size(), 22u);
}

TEST_F(SaveWriterTest, ASaveBeyondTheLimitWaitsUntilTheWriterHasRoom) {
  SaveWriter writer(files);
  writer.LimitWaiting(2);
  std::promise<void> go;
  std::shared_future<void> going = go.get_future().share();
  std::atomic<bool> begun{false};
  writer.Save("slow.txt", std::function<std::string()>([&] {
    begun = true;
    going.wait();
    return std::string("slow");
  }));
  while (!begun) std::this_thread::yield();
  writer.Save("a.txt", "a");
  writer.Save("b.txt", "b");
  writer.Save("a.txt", "a again");  // replaces the waiting one: no room needed
  std::atomic<bool> saved{false};
  std::thread third([&] {
    writer.Save("c.txt", "c");
    saved = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(saved);  // two wait already
  go.set_value();
  third.join();
  EXPECT_TRUE(saved);
  writer.WaitAll();
  EXPECT_EQ(Content("slow.txt"), "slow");
  EXPECT_EQ(Content("a.txt"), "a again");
  EXPECT_EQ(Content("b.txt"), "b");
  EXPECT_EQ(Content("c.txt"), "c");
}

TEST_F(SaveWriterTest, ContentMadeOnTheWritersThreadAndAMakerThatFails) {
  SaveWriter writer(files);
  writer.Save("made.txt", std::function<std::string()>([] { return std::string("made there"); }));
  writer.Save("failed.png", std::function<std::string()>([] { return std::string(); }));
  writer.WaitAll();
  const std::vector<SaveWriter::Result> results = writer.TakeResults();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].error, 0);
  EXPECT_EQ(Content("made.txt"), "made there");
  EXPECT_EQ(results[1].error, 57);
  EXPECT_EQ(results[1].name, "failed.png");
  EXPECT_FALSE(std::filesystem::exists(dir + "/failed.png"));
}

// D-47
TEST_F(SaveWriterTest, AWaitingSaveOfTheSameFileIsReplacedAndTheResultsComeInOrder) {
  SaveWriter writer(files, {}, /*held=*/true);
  EXPECT_EQ(writer.Save("BL301200.LOG", "first"), 1u);
  EXPECT_EQ(writer.Save("TK301200.HST", "track"), 2u);
  EXPECT_EQ(writer.Save("BL301200.LOG", "second"), 3u);
  EXPECT_EQ(writer.Save("BL301201.LOG", "next minute"), 4u);
  EXPECT_EQ(writer.Skipped(), 1u);
  EXPECT_TRUE(writer.TakeResults().empty());  // held: nothing made yet
  EXPECT_FALSE(std::filesystem::exists(dir + "/BL301200.LOG"));
  writer.Release();
  writer.WaitAll();
  const std::vector<SaveWriter::Result> results = writer.TakeResults();
  EXPECT_EQ(Ids(results), (std::vector<uint64_t>{1, 2, 3, 4}));
  for (const auto& r : results) EXPECT_EQ(r.error, 0) << r.id;
  EXPECT_EQ(Content("BL301200.LOG"), "second");  // as the saves in turn leave it
  EXPECT_EQ(Content("TK301200.HST"), "track");
  EXPECT_EQ(Content("BL301201.LOG"), "next minute");
  EXPECT_EQ(writer.Outstanding(), 0u);
  EXPECT_FALSE(writer.ResultsReady());
}

// The loop asks for results between every two passes and takes the lock
// only when the next one in order is there: a result that waits for an
// earlier save must still come once that save is made.
TEST_F(SaveWriterTest, AResultWaitingForAnEarlierSaveComesOnceThatSaveIsMade) {
  SaveWriter writer(files, {}, /*held=*/true);
  std::promise<void> go;
  std::shared_future<void> going = go.get_future().share();
  writer.Save("BL301200.LOG", "first");
  writer.Save("TK301200.HST", std::function<std::string()>([going] {
    going.wait();
    return std::string("track");
  }));
  writer.Save("BL301200.LOG", "second");  // into the first's save: 1 and 3 come together
  writer.Release();
  auto take_within = [&writer](std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::vector<SaveWriter::Result> results;
    while (results.empty() && std::chrono::steady_clock::now() < until) {
      results = writer.TakeResults();
      if (results.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return results;
  };
  EXPECT_EQ(Ids(take_within(std::chrono::seconds(10))), (std::vector<uint64_t>{1}));
  // 3 is made, but 2 is still being made.
  EXPECT_TRUE(writer.TakeResults().empty());
  go.set_value();
  EXPECT_EQ(Ids(take_within(std::chrono::seconds(10))), (std::vector<uint64_t>{2, 3}));
  EXPECT_EQ(Content("TK301200.HST"), "track");
  EXPECT_EQ(Content("BL301200.LOG"), "second");
  EXPECT_EQ(writer.Outstanding(), 0u);
}

// Text made where the save is made: a made save that a later one replaces
// before it is begun is never made.
TEST_F(SaveWriterTest, AMadeSaveReplacedBeforeItIsBegunIsNeverMade) {
  SaveWriter writer(files);
  writer.KeepWaiting(2);
  std::atomic<int> made{0};
  for (int k = 1; k <= 20; ++k)
    writer.Save("BL301200.LOG", std::function<std::string()>([&made, k] {
                  ++made;
                  return "version " + std::to_string(k);
                }));
  writer.WaitAll();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(Content("BL301200.LOG"), "version 20");
  EXPECT_EQ(writer.TakeResults().size(), 20u);
}

TEST_F(SaveWriterTest, FailuresComeBackAsTheErrorNumbersOfASave) {
  std::filesystem::create_directory(dir + "/BL301200.LOG");  // a folder in the way
  { std::ofstream(dir + "/kept.txt") << "as it was"; }
  ::chmod((dir + "/kept.txt").c_str(), 0444);
  SaveWriter writer(files);
  writer.Save("BL301200.LOG", "lines");
  writer.Save("kept.txt", "new");
  writer.Save("ok.txt", "fine");
  writer.WaitAll();
  const std::vector<SaveWriter::Result> results = writer.TakeResults();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].error, 64);
  EXPECT_EQ(results[1].error, 52);  // a read-only file is refused and kept
  EXPECT_EQ(results[2].error, 0);
  EXPECT_EQ(Content("kept.txt"), "as it was");
  EXPECT_EQ(Content("ok.txt"), "fine");
}

TEST_F(SaveWriterTest, EndingTheWriterMakesEverySaveStillWaiting) {
  {
    SaveWriter writer(files, {}, /*held=*/true);
    for (int k = 0; k < 20; ++k) writer.Save("file" + std::to_string(k % 5) + ".txt", "version " + std::to_string(k));
  }
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(Content("file" + std::to_string(k) + ".txt"), "version " + std::to_string(15 + k));
}

TEST_F(SaveWriterTest, EverySaveIsReportedFinished) {
  std::atomic<int> finished{0};
  SaveWriter writer(files, [&] { ++finished; });
  for (int k = 0; k < 50; ++k) writer.Save("same.txt", std::to_string(k));
  writer.WaitAll();
  EXPECT_EQ(writer.TakeResults().size(), 50u);
  EXPECT_GE(finished.load(), 1);
  EXPECT_LE(finished.load(), 50);
  EXPECT_EQ(Content("same.txt"), "49");
}

}  // namespace
}  // namespace zolt
