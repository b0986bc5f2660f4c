/*
 * Two links that live in memory: one runs a simulated TNC, the other swallows what is written and
 * gives back only what was injected. The simulated one has no thread, so its TNC moves on only
 * when a call ticks it with the clock. Reading, asking for waiting bytes and injecting all go
 * through Collect, which plays the scenario, ticks the TNC and moves its output to pending_.
 * Frames the TNC sends reach the scenario player through on_send.
 */
#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

#include "platform/links/link.h"
#include "tnc2/channel_file.h"
#include "tnc2/tnc2.h"

namespace zolt {
namespace {

// Infinity loses to every real time in std::min, so a link without events never sets the next one.
constexpr double kNever = std::numeric_limits<double>::infinity();

class SimLink : public InjectLink {
 public:
  // Without a channel from the caller the link makes its own. The clock is copied into clock_
  // first, because the scenario player later takes the parameter by move.
  SimLink(tnc2::Channel* channel, std::unique_ptr<tnc2::Scenario> scenario, std::function<double()> clock,
          std::function<double()> local_time, const tnc2::Pace& pace)
      : own_channel_(channel ? nullptr : std::make_unique<tnc2::Channel>()),
        tnc_(channel ? channel : own_channel_.get()),
        clock_(clock) {
    tnc_.SetPace(pace);
    tnc_.Tick(clock_());
    if (scenario) {
      player_ = std::make_unique<tnc2::ScenarioPlayer>(std::move(*scenario), channel ? channel : own_channel_.get(),
                                                       std::move(clock), std::move(local_time));
      // Set only once player_ exists, since the callback uses it unchecked.
      tnc_.on_send = [this](const tnc2::SentFrame& frame) { player_->HostSent(frame); };
    }
  }
  // Members go in reverse order, player_ before tnc_, so the callback is cleared first: a frame
  // sent while the TNC goes would otherwise reach a player already destroyed.
  ~SimLink() override { tnc_.on_send = nullptr; }

  int BytesWaiting() override {
    Collect();
    // Capped, as a size beyond the range of int would come out wrong, perhaps negative.
    return static_cast<int>(std::min<size_t>(pending_.size(), std::numeric_limits<int>::max()));
  }
  std::string ReadAll() override {
    Collect();
    return TakeReadSlice(&pending_);
  }
  bool Write(std::string_view bytes) override {
    // A paced TNC takes the bytes at the moment they arrive.
    if (tnc_.Paced()) tnc_.Tick(clock_());
    tnc_.FromHost(bytes);
    return true;
  }
  bool IsUp() const override { return true; }
  const std::string& Name() const override { return name_; }

  void Inject(std::string_view bytes) override {
    // Takes what the TNC has printed so far, so that the injected bytes come after it.
    Collect();
    // A paced TNC prints them when its console gets to them, never in the
    // middle of a line it is printing.
    if (tnc_.Paced()) {
      tnc_.PrintText(bytes);
    } else {
      pending_.append(bytes);
    }
  }
  tnc2::Tnc* Simulator() override { return &tnc_; }
  double NextEventTime() const override {
    return std::min(player_ ? player_->NextEventTime() : kNever, tnc_.NextEventTime());
  }

 private:
  // What the TNC printed joins the bytes to read in the order it came; its
  // own beacon goes when due.
  void Collect() {
    // Read once, so that both ticks below see the same moment even when the clock is a running
    // one.
    const double now = clock_();
    // A paced TNC prints what it hears from the moment it is heard on.
    if (tnc_.Paced()) tnc_.Tick(now);
    if (player_) player_->Play();
    // Follows Play, so the TNC deals in this same call with what the scenario has just put on the
    // channel.
    tnc_.Tick(now);
    pending_ += tnc_.TakeOutput();
  }

  std::string name_ = "sim";
  std::unique_ptr<tnc2::Channel> own_channel_;  // made before the TNC joins it, gone after it leaves
  tnc2::Tnc tnc_;
  std::function<double()> clock_;
  std::unique_ptr<tnc2::ScenarioPlayer> player_;
  std::string pending_;
};

class SilentLink : public InjectLink {
 public:
  explicit SilentLink(std::string name) : name_(std::move(name)) {}
  int BytesWaiting() override {
    return static_cast<int>(std::min<size_t>(pending_.size(), std::numeric_limits<int>::max()));
  }
  std::string ReadAll() override { return TakeReadSlice(&pending_); }
  void ReadInto(std::string* out) override { TakeReadSliceInto(&pending_, out); }
  // Claims success and drops the bytes, so the host sees a working port that never answers.
  bool Write(std::string_view) override { return true; }
  bool IsUp() const override { return true; }
  const std::string& Name() const override { return name_; }
  void Inject(std::string_view bytes) override { pending_.append(bytes); }
  tnc2::Tnc* Simulator() override { return nullptr; }
  double NextEventTime() const override { return kNever; }

 private:
  std::string name_;
  std::string pending_;
};

}  // namespace

std::unique_ptr<InjectLink> OpenSimLink(std::function<double()> clock, const std::string& scenario,
                                        tnc2::Channel* channel, std::string* error,
                                        std::function<double()> local_time) {
  return OpenSimLink(std::move(clock), scenario, channel, error, std::move(local_time), tnc2::Pace::Fast());
}

std::unique_ptr<InjectLink> OpenSimLink(std::function<double()> clock, const std::string& scenario,
                                        tnc2::Channel* channel, std::string* error,
                                        std::function<double()> local_time, const tnc2::Pace& pace) {
  // The default is the steady clock, which is not moved when the system time is set. Its zero is
  // arbitrary, so only differences mean anything.
  if (!clock) {
    clock = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
  }
  std::unique_ptr<tnc2::Scenario> plan;
  if (!scenario.empty()) {
    plan = std::make_unique<tnc2::Scenario>();
    std::string why;
    // Loaded before any link is made: a scenario that cannot be read gives nullptr and the reason.
    // With an empty name `plan` stays null and the link runs without a player.
    if (!tnc2::LoadScenario(scenario, plan.get(), &why)) {
      if (error) *error = why;
      return nullptr;
    }
  }
  return std::make_unique<SimLink>(channel, std::move(plan), std::move(clock), std::move(local_time), pace);
}

std::unique_ptr<InjectLink> OpenSilentLink(const std::string& name) { return std::make_unique<SilentLink>(name); }

}  // namespace zolt
