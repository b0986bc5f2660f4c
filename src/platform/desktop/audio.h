// The PC speaker: tones and the bell, queued and played in the background as
// a square wave through SDL audio, so that a tune never holds the program up.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>

namespace zolt {

// The queue of tones and how it sounds, apart from any audio device so that
// it can be heard in a test as samples.
class ToneQueue {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr double kTicksPerSecond = 18.2;
  // The program pauses with a 20000 Hz tone, which the PC speaker could not
  // sound; a square wave that high would alias into an audible whine here,
  // so tones above this play as silence.
  static constexpr double kHighestTone = 15000;

  // A tone of `frequency` Hz for `ticks` clock ticks; nothing for no time.
  void Add(double frequency, double ticks);
  // The PC's BEEP: 800 Hz for a quarter of a second.
  void AddBell();
  // The next `count` samples; silence once the queue is empty.
  void Render(int16_t* out, int count);
  bool Empty() const { return tones_.empty(); }

 private:
  struct Tone {
    double frequency;  // 0: silence
    int64_t samples;
  };
  void Push(double frequency, double seconds);

  std::deque<Tone> tones_;
  double phase_ = 0;  // 0..1 through the current wave
};

class Speaker {
 public:
  // Opens the default audio device. When there is none the speaker says so
  // once on stderr and stays silent.
  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  void Tone(double frequency, double ticks);
  void Bell();
  bool Audible() const { return device_ != 0; }

 private:
  static void Callback(void* self, Uint8* stream, int len);

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  ToneQueue queue_;
};

}  // namespace zolt
