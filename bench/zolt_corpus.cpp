// zolt-corpus STATIONS LINES [SEED]: writes the busy-channel scenario script
// of the benchmarks to standard output, for running the same traffic
// through two builds (zolt --script FILE --dir DIR) and comparing what they
// leave.
#include <cstdio>
#include <cstdlib>

#include "corpus.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: zolt-corpus STATIONS LINES [SEED]\n");
    return 2;
  }
  const int stations = std::atoi(argv[1]);
  const long lines = std::atol(argv[2]);
  const auto seed = static_cast<uint32_t>(argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 1);
  if (stations < 1 || lines < 1) {
    std::fprintf(stderr, "zolt-corpus: STATIONS and LINES must be at least 1\n");
    return 2;
  }
  const std::string script = zolt::bench::CorpusScript(stations, lines, seed);
  return std::fwrite(script.data(), 1, script.size(), stdout) == script.size() ? 0 : 1;
}
