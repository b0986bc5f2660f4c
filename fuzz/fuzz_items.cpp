// Any bytes read as items of a text file give defined results: every read
// returns, and the reader always reaches the end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/items.h"
#include "text/number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = data[0];
  zolt::ItemReader in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  double v = 0;
  std::string text;
  for (int step = 0; !in.AtEnd() && step < 100000; ++step) {
    switch ((mode + step) % 4) {
      case 0:
        in.ReadNumber(&v);
        break;
      case 1:
        in.ReadText(&text);
        break;
      case 2:
        in.ReadRestOfLine(&text);
        break;
      default:
        in.ReadLine(&text);
        break;
    }
  }
  (void)zolt::NumText(zolt::Val(text));
  return 0;
}
