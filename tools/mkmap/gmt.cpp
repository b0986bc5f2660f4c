#include "mkmap/gmt.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "text/number.h"
#include "text/text.h"

namespace zolt::mkmap {
namespace {

void CloseBoth(int fds[2]) {
  if (fds[0] >= 0) ::close(fds[0]);
  if (fds[1] >= 0) ::close(fds[1]);
}

// A scratch folder for GMT, which leaves its history and settings files in
// the folder it runs in.
class ScratchDir {
 public:
  ScratchDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zolt-mkmap-XXXXXX";
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
  }
  ~ScratchDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  return RTrim(line);
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& argv, const std::string& work_dir) {
  RunResult result;
  if (argv.empty()) return result;
  int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1}, exec_pipe[2] = {-1, -1};
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0 || ::pipe2(exec_pipe, O_CLOEXEC) != 0) {
    result.start_errno = errno;
    CloseBoth(out_pipe);
    CloseBoth(err_pipe);
    CloseBoth(exec_pipe);
    return result;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) {
    result.start_errno = errno;
    CloseBoth(out_pipe);
    CloseBoth(err_pipe);
    CloseBoth(exec_pipe);
    return result;
  }
  if (pid == 0) {
    const int null_in = ::open("/dev/null", O_RDONLY);
    if (null_in >= 0) ::dup2(null_in, 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    int err = 0;
    if (!work_dir.empty() && ::chdir(work_dir.c_str()) != 0) err = errno;
    if (err == 0) {
      ::execvp(args[0], args.data());
      err = errno;
    }
    // The exec pipe closes on a successful exec; otherwise it carries errno.
    (void)!::write(exec_pipe[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ::close(exec_pipe[1]);

  int child_errno = 0;
  ssize_t got;
  do {
    got = ::read(exec_pipe[0], &child_errno, sizeof child_errno);
  } while (got < 0 && errno == EINTR);
  ::close(exec_pipe[0]);
  result.started = got != static_cast<ssize_t>(sizeof child_errno);
  if (!result.started) result.start_errno = child_errno;

  // Both pipes are drained together, so that a child filling one while we
  // wait on the other cannot stall.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  char buf[65536];
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[k]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[k].fd);
        fds[k].fd = -1;
        --open_count;
      }
    }
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);

  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return result;
}

std::vector<GeoLine> ParseMultiSegment(const std::string& text) {
  std::vector<GeoLine> lines;
  GeoLine current;
  auto flush = [&] {
    if (current.size() >= 2) lines.push_back(std::move(current));
    current.clear();
  };
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) continue;
    if (line[start] == '>') {
      flush();
      continue;
    }
    if (line[start] == '#') continue;
    const char* p = line.c_str() + start;
    char* end = nullptr;
    const double lon_east = std::strtod(p, &end);
    if (end == p) continue;
    p = end;
    const double lat = std::strtod(p, &end);
    if (end == p || !(lat >= -90 && lat <= 90) || !(lon_east >= -720 && lon_east <= 720)) continue;
    current.push_back({lat, -lon_east});
  }
  flush();
  return lines;
}

std::string PackageFor(char resolution) {
  switch (resolution) {
    case 'f':
      return "gmt-gshhg-full";
    case 'h':
      return "gmt-gshhg-high";
    default:
      return "gmt-gshhg-low";
  }
}

std::string ResolutionName(char resolution) {
  switch (resolution) {
    case 'f':
      return "full";
    case 'h':
      return "high";
    case 'i':
      return "intermediate";
    case 'l':
      return "low";
    default:
      return "crude";
  }
}

std::vector<std::string> CoastArguments(const std::string& program, Layer layer, char resolution, double half_size,
                                        double north, double south, double west, double east) {
  // GMT takes longitudes east positive, west edge first.
  const std::string region = "-R" + NumBare(-west) + "/" + NumBare(-east) + "/" + NumBare(south) + "/" + NumBare(north);
  std::vector<std::string> args = {program, "coast", region, std::string("-D") + resolution};
  switch (layer) {
    case Layer::Coast:
      // Shorelines of every level: sea, lakes, islands in lakes, ponds.
      args.push_back("-W");
      break;
    case Layer::Rivers:
      // River-lakes and the permanent rivers, fewer classes on wider maps.
      args.push_back("-I0");
      args.push_back("-I1");
      if (half_size < 128) {
        args.push_back("-I2");
        args.push_back("-I3");
      }
      if (half_size < 32) args.push_back("-I4");
      break;
    case Layer::Boundaries:
      args.push_back("-N1");
      args.push_back("-N2");
      break;
    default:
      break;
  }
  args.push_back("-M");
  return args;
}

namespace {

// The message for a run that failed, naming what to install; "" when it ran.
std::string RunFailure(const std::string& program, const std::string& what, char resolution, const RunResult& run) {
  if (!run.started)
    return "cannot run " + program + " (" + std::strerror(run.start_errno) +
           "): install the Debian packages gmt, gmt-gshhg-low and gmt-gshhg-high";
  const bool data_missing = run.err.find("GSHHG") != std::string::npos ||
                            run.err.find("Could not find") != std::string::npos ||
                            run.err.find("binned_") != std::string::npos;
  if (data_missing && (run.status != 0 || run.out.empty()))
    return "GMT has no " + ResolutionName(resolution) + " resolution data (" + FirstLine(run.err) +
           "): install the Debian package " + PackageFor(resolution);
  if (run.status != 0)
    return program + " " + what + " failed (" +
           (run.status < 0 ? std::string("ended by a signal") : "status " + std::to_string(run.status)) +
           "): " + FirstLine(run.err);
  return "";
}

}  // namespace

bool ReadDcwStates(const std::string& program, double north, double south, double west, double east,
                   std::vector<GeoLine>* lines, std::string* error) {
  lines->clear();
  // Rough boxes of the countries, degrees east positive: west, east, south, north.
  static const struct {
    const char* code;
    double w, e, s, n;
  } kCountries[] = {{"CN", 73, 135.1, 18, 53.6}, {"IN", 68, 97.5, 6.5, 35.7}, {"RU", 19.6, 180, 41.1, 82}};
  std::vector<std::string> wanted;
  for (const auto& c : kCountries)
    if (-west <= c.e && -east >= c.w && south <= c.n && north >= c.s) wanted.push_back(c.code);
  if (wanted.empty()) return true;
  ScratchDir scratch;
  const RunResult list = RunProgram({program, "coast", "-E+L"}, scratch.path());
  if (!list.started) {
    *error = "cannot run " + program + " (" + std::strerror(list.start_errno) + "): install the Debian package gmt";
    return false;
  }
  std::string codes;
  std::istringstream in(list.out + list.err);
  for (std::string line; std::getline(in, line);) {
    const std::string code = line.substr(0, line.find('\t'));
    if (code.size() > 3 && code[2] == '.' &&
        std::find(wanted.begin(), wanted.end(), code.substr(0, 2)) != wanted.end())
      codes += (codes.empty() ? "" : ",") + code;
  }
  if (codes.empty()) {
    *error = "GMT lists no states of DCW: install the Debian package gmt-dcw";
    return false;
  }
  const RunResult run = RunProgram({program, "coast", "-E" + codes, "-M"}, scratch.path());
  if (run.status != 0 || run.out.empty()) {
    *error = "GMT has no DCW state outlines (" + FirstLine(run.err) + "): install the Debian package gmt-dcw";
    return false;
  }
  const double pad = 0.1;
  // Two neighbouring states share their border, which each outline holds:
  // it is kept once, from the first outline that has it.
  std::set<std::pair<std::pair<long, long>, std::pair<long, long>>> seen;
  auto key = [](const GeoPoint& p) {
    return std::pair<long, long>{std::lround(p.lat * 1e5), std::lround(p.lon * 1e5)};
  };
  for (const GeoLine& outline : ParseMultiSegment(run.out)) {
    const bool reaches = std::any_of(outline.begin(), outline.end(), [&](const GeoPoint& p) {
      return p.lat <= north + pad && p.lat >= south - pad && p.lon <= west + pad && p.lon >= east - pad;
    });
    if (!reaches) continue;
    GeoLine piece;
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
      const auto a = key(outline[i]), b = key(outline[i + 1]);
      if (a == b) continue;
      const bool fresh = seen.insert(std::minmax(a, b)).second;
      if (fresh) {
        if (piece.empty()) piece.push_back(outline[i]);
        piece.push_back(outline[i + 1]);
      } else if (!piece.empty()) {
        if (piece.size() >= 2) lines->push_back(std::move(piece));
        piece.clear();
      }
    }
    if (piece.size() >= 2) lines->push_back(std::move(piece));
  }
  return true;
}

bool ResolutionAvailable(const std::string& program, char resolution) {
  ScratchDir scratch;
  const RunResult run =
      RunProgram({program, "coast", "-R0/1/0/1", std::string("-D") + resolution, "-W", "-M"}, scratch.path());
  return RunFailure(program, "coast", resolution, run).empty();
}

bool PointsAtSea(const std::string& program, char resolution, const std::vector<GeoPoint>& points,
                 std::vector<bool>* at_sea, std::string* error) {
  at_sea->assign(points.size(), false);
  if (points.empty()) return true;
  double north = -90, south = 90, west = -1e9, east = 1e9;
  for (const GeoPoint& p : points) {
    north = std::max(north, p.lat);
    south = std::min(south, p.lat);
    west = std::max(west, p.lon);
    east = std::min(east, p.lon);
  }
  ScratchDir scratch;
  const std::string input = (scratch.path().empty() ? std::string(".") : scratch.path()) + "/points.txt";
  {
    std::ofstream file(input);
    // Each point carries its index, which gmt select passes through.
    for (size_t i = 0; i < points.size(); ++i)
      file << NumBare(-points[i].lon) << " " << NumBare(points[i].lat) << " " << i << "\n";
    if (!file) {
      *error = "cannot write the scratch file " + input;
      return false;
    }
  }
  const std::string region = "-R" + NumBare(-west - 0.1) + "/" + NumBare(-east + 0.1) + "/" +
                             NumBare(std::max(south - 0.1, -90.0)) + "/" + NumBare(std::min(north + 0.1, 90.0));
  // -N wet/dry: keep the points at sea or in lakes.
  const RunResult run =
      RunProgram({program, "select", input, region, std::string("-D") + resolution, "-Nk/s"}, scratch.path());
  *error = RunFailure(program, "select", resolution, run);
  if (!error->empty()) return false;
  std::istringstream out(run.out);
  for (std::string line; std::getline(out, line);) {
    std::istringstream cols(line);
    double lon = 0, lat = 0, index = -1;
    if (cols >> lon >> lat >> index && index >= 0 && index < static_cast<double>(points.size()))
      (*at_sea)[static_cast<size_t>(index)] = true;
  }
  return true;
}

bool ReadLayer(const std::string& program, Layer layer, char resolution, const MapFrame& frame,
               std::vector<GeoLine>* lines, std::string* error) {
  const double lat_pad = (frame.north - frame.south) * 0.05 + 0.02;
  const double lon_pad = (frame.west - frame.east) * 0.05 + 0.02;
  const std::vector<std::string> args =
      CoastArguments(program, layer, resolution, frame.half_size, std::min(frame.north + lat_pad, 90.0),
                     std::max(frame.south - lat_pad, -90.0), frame.west + lon_pad, frame.east - lon_pad);
  ScratchDir scratch;
  const RunResult run = RunProgram(args, scratch.path());
  *error = RunFailure(program, "coast", resolution, run);
  if (!error->empty()) return false;
  *lines = ParseMultiSegment(run.out);
  for (GeoLine& line : *lines)
    for (GeoPoint& p : line) p.lon = NearLon(p.lon, frame.centre_lon);
  return true;
}

}  // namespace zolt::mkmap
