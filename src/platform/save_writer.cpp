#include "platform/save_writer.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

namespace zolt {

SaveWriter::SaveWriter(const Files& files, std::function<void()> finished, bool held)
    : files_(files), finished_(std::move(finished)), held_(held), thread_([this] { Run(); }) {}

SaveWriter::~SaveWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    held_ = false;
  }
  work_.notify_all();
  thread_.join();
}

bool SaveWriter::WorkDue() const {
  const bool full = most_waiting_ > 0 && jobs_.size() >= most_waiting_;
  const bool due = jobs_.size() > kept_waiting_ || full || waiting_for_all_ > 0 || stopping_;
  return !jobs_.empty() && !held_ && due;
}

uint64_t SaveWriter::Save(std::string name, std::string content) {
  return Queue(std::move(name), std::move(content), nullptr);
}

uint64_t SaveWriter::Save(std::string name, std::function<std::string()> make) {
  return Queue(std::move(name), std::string(), std::move(make));
}

uint64_t SaveWriter::Queue(std::string name, std::string content, std::function<std::string()> make) {
  std::unique_lock<std::mutex> lock(mutex_);
  const uint64_t id = next_id_++;
  ++outstanding_;
  // A save of the same file not yet begun is replaced: the file ends as the
  // two saves in turn would leave it, and a writer behind a slow disk
  // catches up with saves that come faster than it can make them.
  const auto waiting = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.name == name; });
  if (waiting != jobs_.end()) {
    waiting->ids.push_back(id);
    waiting->content = std::move(content);
    waiting->make = std::move(make);
    ++skipped_;
  } else {
    // A writer too far behind holds the program until it has room, so that
    // what waits for the disk stays within bounds.
    if (most_waiting_ > 0) {
      work_.notify_one();
      idle_.wait(lock, [this] { return jobs_.size() < most_waiting_ || stopping_; });
    }
    jobs_.push_back(Job{{id}, std::move(name), std::move(content), std::move(make)});
  }
  // The writer is woken only when it has something to do now: a save that
  // went into one already waiting, or one kept waiting for its minute,
  // would only wake it to sleep again (a busy channel saves a log several
  // times a second).
  const bool wake = WorkDue();
  lock.unlock();
  if (wake) work_.notify_one();
  return id;
}

void SaveWriter::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
  }
  work_.notify_all();
}

void SaveWriter::KeepWaiting(size_t saves) {
  std::lock_guard<std::mutex> lock(mutex_);
  kept_waiting_ = saves;
}

void SaveWriter::LimitWaiting(size_t saves) {
  std::lock_guard<std::mutex> lock(mutex_);
  most_waiting_ = saves;
}

std::vector<SaveWriter::Result> SaveWriter::TakeResults() {
  // Asked between every two passes of a busy loop: nothing to take is told
  // without waiting for the writer to let go of the lock, also while the
  // results there are wait for an earlier save (one kept waiting for its
  // minute) to be made.
  if (!results_waiting_.load(std::memory_order_acquire)) return {};
  std::lock_guard<std::mutex> lock(mutex_);
  // A save that replaced an earlier one gives both their results at once,
  // perhaps before the saves asked for between them are made: results go
  // out in the order the saves were asked for, each once all before it have.
  if (!results_sorted_) {
    std::sort(results_.begin(), results_.end(), [](const Result& a, const Result& b) { return a.id < b.id; });
    results_sorted_ = true;
  }
  size_t ready = 0;
  while (ready < results_.size() && results_[ready].id == next_result_) {
    ++ready;
    ++next_result_;
  }
  std::vector<Result> taken(results_.begin(), results_.begin() + static_cast<std::ptrdiff_t>(ready));
  results_.erase(results_.begin(), results_.begin() + static_cast<std::ptrdiff_t>(ready));
  results_waiting_.store(!results_.empty() && results_.front().id == next_result_, std::memory_order_release);
  outstanding_ -= taken.size();
  return taken;
}

bool SaveWriter::ResultsReady() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(results_.begin(), results_.end(), [this](const Result& r) { return r.id == next_result_; });
}

void SaveWriter::WaitAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++waiting_for_all_;
  work_.notify_all();
  idle_.wait(lock, [this] { return (jobs_.empty() || held_) && !busy_; });
  --waiting_for_all_;
}

size_t SaveWriter::Outstanding() {
  std::lock_guard<std::mutex> lock(mutex_);
  return outstanding_;
}

uint64_t SaveWriter::Skipped() {
  std::lock_guard<std::mutex> lock(mutex_);
  return skipped_;
}

void SaveWriter::Run() {
  // Named so that a look at the program's threads (top -H, a profile) tells
  // the disk's time from the program's own.
  pthread_setname_np(pthread_self(), "zolt-saver");
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return WorkDue() || (stopping_ && jobs_.empty()); });
    if (jobs_.empty()) return;  // stopping, and nothing is left to save
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    if (job.make) job.content = job.make();
    const int error = job.make && job.content.empty() ? 57 : files_.WriteBytes(job.name, job.content);
    lock.lock();
    for (const uint64_t id : job.ids) results_.push_back(Result{id, error, job.name});
    results_sorted_ = false;
    const bool next_here = std::any_of(results_.begin(), results_.end(), [this](const Result& r) { return r.id == next_result_; });
    results_waiting_.store(next_here, std::memory_order_release);
    busy_ = false;
    if (finished_) finished_();
    idle_.notify_all();
  }
}

}  // namespace zolt
