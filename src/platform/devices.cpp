/*
 * Finds serial devices for the operator to choose from, and sorts and checks the device texts
 * typed in. LooksLikeDevice tells a device text from other answers and puts its scheme in lower
 * case, which the case-sensitive tests in IsSerialDevice and CheckDeviceText rely on.
 */
#include "platform/devices.h"

#include <algorithm>
#include <filesystem>

#include "platform/links/kiss_link.h"
#include "text/text.h"

namespace zolt {
namespace {

// ttyUSB10 after ttyUSB9: by the length of the name first.
bool NumberOrder(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// A folder that is missing or cannot be read gives no names and throws nothing.
std::vector<std::string> Names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

}  // namespace

// D-25: the runner's --dev folder stands for /dev; without it a run lists none.
std::vector<std::string> ListSerialDevices(const std::string& dev_dir, const std::string& shown_as) {
  std::vector<std::string> devices;
  if (dev_dir.empty()) return devices;
  const std::filesystem::path dev(dev_dir);
  std::vector<std::string> by_id = Names(dev / "serial" / "by-id");
  std::sort(by_id.begin(), by_id.end());
  for (const std::string& name : by_id) devices.push_back(shown_as + "/serial/by-id/" + name);
  const std::vector<std::string> all = Names(dev);
  for (const char* prefix : {"ttyUSB", "ttyACM", "rfcomm"}) {
    std::vector<std::string> group;
    // The bare prefix is left out: ttyUSB0 is listed, ttyUSB is not.
    for (const std::string& name : all)
      if (StartsWith(name, prefix) && name.size() > std::string(prefix).size()) group.push_back(name);
    std::sort(group.begin(), group.end(), NumberOrder);
    for (const std::string& name : group) devices.push_back(shown_as + "/" + name);
  }
  return devices;
}

bool IsSerialDevice(const std::string& device) {
  // Anything without a known form counts as a path; nothing is looked up on disk.
  return !(device == "sim" || StartsWith(device, "sim:") || StartsWith(device, "tcp:") || IsKissDevice(device));
}

bool LooksLikeDevice(const std::string& answer, std::string* device) {
  if (StartsWith(answer, "/")) {
    *device = answer;
    return true;
  }
  const std::string lower = Lower(answer);
  if (lower == "sim") {
    *device = "sim";
    return true;
  }
  for (const char* scheme : {"sim:", "tcp:", "kiss-tcp:", "kiss:"}) {
    // Only the scheme is lowered, as file names after it may depend on case: TCP:Host:8001 becomes
    // tcp:Host:8001. With no match *device is left alone.
    if (StartsWith(lower, scheme)) {
      *device = std::string(scheme) + answer.substr(std::string(scheme).size());
      return true;
    }
  }
  return false;
}

bool CheckDeviceText(const std::string& device, std::string* why) {
  if (IsKissDevice(device)) {
    KissDevice kiss;
    return ParseKissDevice(device, &kiss, why);
  }
  if (StartsWith(device, "tcp:")) {
    const std::string target = device.substr(4);
    // The last colon parts host from port, so a host may hold colons itself. tcp::8001 has no host
    // and tcp:host: no port; both are refused.
    const size_t colon = target.rfind(':');
    const std::string port = colon == std::string::npos ? "" : target.substr(colon + 1);
    if (colon == 0 || colon == std::string::npos || port.empty() ||
        port.find_first_not_of("0123456789") != std::string::npos) {
      *why = "tcp:HOST:PORT needs a host and a port number";
      return false;
    }
    return true;
  }
  if (StartsWith(device, "sim:") && device.size() == 4) {
    *why = "sim:FILE needs a scenario file";
    return false;
  }
  // Plain sim, serial paths and sim: with a name pass here without a check that the file or device
  // exists.
  return true;
}

}  // namespace zolt
