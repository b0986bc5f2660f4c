#include "platform/desktop/audio.h"

#include <cmath>
#include <iostream>

namespace zolt {
namespace {

// Loud enough to be heard, well short of clipping a desktop's mixer.
constexpr int16_t kAmplitude = 4000;
constexpr double kBellHz = 800;
constexpr double kBellSeconds = 0.25;
// BASIC's SOUND took at most 65535 ticks, an hour.
constexpr double kLongestSeconds = 3600;

}  // namespace

void ToneQueue::Push(double frequency, double seconds) {
  if (!(seconds > 0)) return;
  seconds = std::fmin(seconds, kLongestSeconds);
  const auto samples = static_cast<int64_t>(std::llround(seconds * kSampleRate));
  if (samples <= 0) return;
  // D-16: tones above 15000 Hz are silence; a tone lasts at most an hour.
  const bool audible = std::isfinite(frequency) && frequency > 0 && frequency <= kHighestTone;
  tones_.push_back({audible ? frequency : 0, samples});
}

void ToneQueue::Add(double frequency, double ticks) { Push(frequency, ticks / kTicksPerSecond); }

void ToneQueue::AddBell() { Push(kBellHz, kBellSeconds); }

void ToneQueue::Render(int16_t* out, int count) {
  int i = 0;
  while (i < count && !tones_.empty()) {
    Tone& tone = tones_.front();
    const double step = tone.frequency / kSampleRate;
    for (; i < count && tone.samples > 0; ++i, --tone.samples) {
      if (tone.frequency == 0) {
        out[i] = 0;
        continue;
      }
      out[i] = phase_ < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
      phase_ += step;
      if (phase_ >= 1) phase_ -= std::floor(phase_);
    }
    if (tone.samples == 0) tones_.pop_front();
  }
  for (; i < count; ++i) out[i] = 0;
}

Speaker::Speaker() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "zolt: no sound (" << SDL_GetError() << "); running silent\n";
    return;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = ToneQueue::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &Speaker::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    std::cerr << "zolt: no sound (" << SDL_GetError() << "); running silent\n";
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

Speaker::~Speaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::Callback(void* self, Uint8* stream, int len) {
  static_cast<Speaker*>(self)->queue_.Render(reinterpret_cast<int16_t*>(stream), len / 2);
}

void Speaker::Tone(double frequency, double ticks) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  queue_.Add(frequency, ticks);
  SDL_UnlockAudioDevice(device_);
}

void Speaker::Bell() {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  queue_.AddBell();
  SDL_UnlockAudioDevice(device_);
}

}  // namespace zolt
