#include "support/flood.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <vector>

#include "support/sockets.h"

namespace zolt {

Flooder::Flooder(int fd, FloodBytes bytes) : fd_(fd), bytes_(bytes) {
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  thread_ = std::thread([this] { Run(); });
}

Flooder::~Flooder() { Stop(); }

void Flooder::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void Flooder::Watch(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  watched_ = text;
  tail_.clear();
  seen_ = -1;
}

void Flooder::Run() {
  std::vector<char> block(64 * 1024);
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto fill = [&] {
    for (size_t i = 0; i < block.size(); i += 8) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      for (size_t k = 0; k < 8; ++k) {
        const unsigned char b = static_cast<unsigned char>(state >> (8 * k));
        // Printable and never a FEND (0xC0): no line end, no frame end.
        block[i + k] = static_cast<char>(bytes_ == FloodBytes::kRandom ? b : 'A' + b % 26);
      }
    }
  };
  size_t offset = block.size();
  char in[4096];
  while (!stop_) {
    pollfd p{fd_, POLLIN | POLLOUT, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    if (p.revents & POLLIN) {
      const ssize_t n = read(fd_, in, sizeof in);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;  // the far side has gone
      if (n > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!watched_.empty() && seen_ < 0) {
          tail_.append(in, static_cast<size_t>(n));
          if (tail_.find(watched_) != std::string::npos) seen_ = Seconds();
          if (tail_.size() > watched_.size()) tail_.erase(0, tail_.size() - watched_.size());
        }
      }
    }
    if (p.revents & POLLOUT) {
      if (offset == block.size()) {
        if (bytes_ == FloodBytes::kRandom || sent_ == 0) fill();
        offset = 0;
      }
      const ssize_t n = write(fd_, block.data() + offset, block.size() - offset);
      if (n > 0) {
        offset += static_cast<size_t>(n);
        sent_ += static_cast<unsigned long long>(n);
      }
    }
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN)) return;
  }
}

long ResidentKb(pid_t pid) {
  std::ifstream in(pid == 0 ? std::string("/proc/self/status") : "/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (in >> word) {
    if (word == "VmRSS:") {
      long kb = 0;
      in >> kb;
      return kb;
    }
  }
  return 0;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace zolt
