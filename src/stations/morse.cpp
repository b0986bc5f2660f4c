#include "stations/morse.h"

#include <array>
#include <string_view>

#include "text/text.h"

namespace zolt {
namespace {

constexpr double kToneHz = 800;
// The speaker cannot be told to be quiet for a while; a tone above hearing
// keeps every unit a timed sound in the queue.
constexpr double kSilenceHz = 20000;
constexpr double kLetterGapTicks = 3;

struct MorseSign {
  char character;
  std::string_view signs;  // International Morse Code, ITU-R M.1677
};

constexpr std::array<MorseSign, 41> kMorseSigns = {{
    {'A', ".-"},    {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},   {'E', "."},     {'F', "..-."},   {'G', "--."},
    {'H', "...."},  {'I', ".."},     {'J', ".---"},   {'K', "-.-"},   {'L', ".-.."},  {'M', "--"},     {'N', "-."},
    {'O', "---"},   {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},   {'S', "..."},   {'T', "-"},      {'U', "..-"},
    {'V', "...-"},  {'W', ".--"},    {'X', "-..-"},   {'Y', "-.--"},  {'Z', "--.."},  {'0', "-----"},  {'1', ".----"},
    {'2', "..---"}, {'3', "...--"},  {'4', "....-"},  {'5', "....."}, {'6', "-...."}, {'7', "--..."},  {'8', "---.."},
    {'9', "----."}, {'.', ".-.-.-"}, {',', "--..--"}, {'=', "-...-"}, {'/', "-..-."}, {'?', "..--.."},
}};

// The code table as one text per character: the character, then its
// pattern in time units, "-" a unit of tone and a blank a unit of silence
// (a dot "-", a dash "---", one silent unit between elements). The word
// space is the blank and eight silent units.
std::array<std::string, kMorseSigns.size() + 1> BuildCodeTable() {
  std::array<std::string, kMorseSigns.size() + 1> table;
  table[0] = Spaces(9);
  for (size_t i = 0; i < kMorseSigns.size(); ++i) {
    std::string entry(1, kMorseSigns[i].character);
    for (size_t e = 0; e < kMorseSigns[i].signs.size(); ++e) {
      if (e > 0) entry += ' ';
      entry += kMorseSigns[i].signs[e] == '.' ? "-" : "---";
    }
    table[i + 1] = entry;
  }
  return table;
}

}  // namespace

void MorseAlert(App& app, const std::string& text, double speed) {
  static const auto kCodeTable = BuildCodeTable();
  const double unit = speed / 15;
  const int length = Length(text);
  for (int p = 1; p <= length; ++p) {
    // A beacon announcement ("de " and a list line) leaves out the time
    // fields and the report prefix; a message has ":" there and goes whole.
    if (p == 13 && At(text, 14) != ':') p = 29;
    if (p > length) break;
    const std::string character = Upper(Mid(text, p, 1));
    for (const std::string& entry : kCodeTable) {
      if (Left(entry, 1) != character) continue;
      for (char element : From(entry, 2)) app.pf.Tone(element == '-' ? kToneHz : kSilenceHz, unit);
      app.pf.Tone(kSilenceHz, kLetterGapTicks);
      break;
    }
  }
}

}  // namespace zolt
