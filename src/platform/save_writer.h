// Atomic file saves on a thread of their own, so that the program's loop
// never waits for a disk: the saves are made in the order they were asked
// for (Files::WriteBytes: temporary file, fsync, rename), and a save still
// waiting when a later save of the same file is asked for is skipped, the
// later one leaving the file as the two in turn would. The results are
// collected by the program's own thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/disk.h"

namespace zolt {

class SaveWriter {
 public:
  struct Result {
    uint64_t id = 0;
    int error = 0;  // 0, or the error number of Files::WriteBytes
    std::string name;
  };

  // `finished` is called on the writer's thread after each save (to wake
  // the program's loop). A writer made `held` starts saving only at
  // Release(), so that what it is given meanwhile waits.
  explicit SaveWriter(const Files& files, std::function<void()> finished = {}, bool held = false);
  // Makes every save still waiting before it ends.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Queues a save; its id comes back in a Result. A skipped save's Result
  // carries the result of the save that replaced it.
  uint64_t Save(std::string name, std::string content);
  // The same, with the content made on the writer's thread by `make` (a
  // picture to encode); "" from it fails the save with error 57.
  uint64_t Save(std::string name, std::function<std::string()> make);
  void Release();
  // Leaves up to `saves` saves waiting before the writer begins the oldest,
  // so that a file saved again and again in a short while is written once
  // (the scenario runner, whose saves come much faster than a disk takes
  // them); WaitAll still makes them all.
  void KeepWaiting(size_t saves);
  // At most `saves` saves of different files wait: a save beyond them waits
  // in Save until the writer has made one (0, the default: no limit).
  void LimitWaiting(size_t saves);
  // The results since the last call, in the order of the saves.
  std::vector<Result> TakeResults();
  // Whether TakeResults has something to give.
  bool ResultsReady();
  // Waits until every save asked for has been made.
  void WaitAll();
  // Saves asked for whose results have not been taken.
  size_t Outstanding();
  // Saves skipped so far because a later save replaced them.
  uint64_t Skipped();

 private:
  struct Job {
    std::vector<uint64_t> ids;  // the saves it stands for: its own and those it replaced
    std::string name;
    std::string content;
    std::function<std::string()> make;  // when set, makes the content
  };

  uint64_t Queue(std::string name, std::string content, std::function<std::string()> make);

  void Run();
  // Whether the writer has a save to begin now (with mutex_ held).
  bool WorkDue() const;

  const Files& files_;
  std::function<void()> finished_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  std::vector<Result> results_;
  bool results_sorted_ = true;
  std::atomic<bool> results_waiting_{false};  // results_ holds the one with id next_result_
  uint64_t next_id_ = 1;
  uint64_t next_result_ = 1;  // the id of the next result to give out
  uint64_t skipped_ = 0;
  size_t outstanding_ = 0;
  bool busy_ = false;
  bool held_ = false;
  size_t kept_waiting_ = 0;
  size_t most_waiting_ = 0;
  int waiting_for_all_ = 0;  // WaitAll calls in progress
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zolt
