// zolt-mkmap: makes a map set for ZOLT (MAPLIST.map and nested map files)
// from GMT's coastlines, rivers and boundaries and from place names.
#include <iostream>
#include <string>
#include <vector>

#include "mkmap/mkmap.h"
#include "mkmap/options.h"

int main(int argc, char** argv) {
  using namespace zolt::mkmap;
  const std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!ParseOptions(args, &options, &error)) {
    std::cerr << "zolt-mkmap: " << error << "\n" << Usage();
    return 2;
  }
  if (options.help) {
    std::cout << Usage();
    return 0;
  }
  if (options.version) {
    std::cout << "zolt-mkmap " << ZOLT_VERSION << "\n";
    return 0;
  }
  return RunMkmap(options, std::cout, std::cerr);
}
