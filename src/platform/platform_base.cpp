#include "platform/platform_base.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/devices.h"
#include "text/text.h"

namespace zolt {

PlatformBase::PlatformBase(PortDevices devices, Files files, unsigned seed)
    : devices_(std::move(devices)), files_(std::move(files)), random_(seed) {}

std::string PlatformBase::DeviceFor(const std::string& port_name) const {
  const std::string name = Upper(Trim(port_name));
  if (StartsWith(name, "COM2")) return devices_.com2;
  if (StartsWith(name, "COM1")) return devices_.com1;
  return port_name;
}

void PlatformBase::SetDevice(const std::string& port_name, const std::string& device, bool from_file) {
  const std::string name = Upper(Trim(port_name));
  const bool com2 = StartsWith(name, "COM2");
  if (!com2 && !StartsWith(name, "COM1")) return;
  if (from_file && (com2 ? devices_.com2_given : devices_.com1_given)) return;
  (com2 ? devices_.com2 : devices_.com1) = device;
}

std::vector<std::string> PlatformBase::SerialDevices() const { return ListSerialDevices(devices_.dev_dir); }

std::unique_ptr<Link> PlatformBase::OpenDevice(int, const std::string& device, int baud, std::string* error) {
  return OpenLink(
      device, baud, [this] { return Monotonic(); }, error, [this] { return LocalEpochSeconds(DateText(), Clock()); });
}

Link* PlatformBase::OpenPort(int number, const std::string& port_name, int baud, std::string* error) {
  if (number < 1 || number > 2) {
    if (error) *error = "no such port number";
    return nullptr;
  }
  ports_[static_cast<size_t>(number)].reset();
  std::unique_ptr<Link> link = OpenDevice(number, DeviceFor(port_name), baud, error);
  ports_[static_cast<size_t>(number)] = std::move(link);
  return ports_[static_cast<size_t>(number)].get();
}

GpsLink* PlatformBase::OpenGps(std::string* error) {
  if (devices_.gps.empty()) return nullptr;
  gps_ = OpenGpsLink(devices_.gps, [this] { return Monotonic(); }, error);
  return gps_.get();
}

Link* PlatformBase::Port(int number) {
  if (number < 1 || number > 2) return nullptr;
  return ports_[static_cast<size_t>(number)].get();
}

void PlatformBase::ClosePort(int number) {
  if (number >= 1 && number <= 2) ports_[static_cast<size_t>(number)].reset();
}

double PlatformBase::Random() { return static_cast<double>(random_()) / 4294967296.0; }

Files& PlatformBase::files() {
  if (saver_) saver_->WaitAll();
  return files_;
}

SaveWriter& PlatformBase::Saver() {
  if (!saver_) saver_ = MakeSaver();
  return *saver_;
}

std::unique_ptr<SaveWriter> PlatformBase::MakeSaver() { return std::make_unique<SaveWriter>(files_); }

long PlatformBase::FreeMemory() {
  // D-99
  // The bytes the allocator holds free in the program's heap, the nearest
  // thing to the free text space the help page reports.
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>(info.fordblks);
}

bool PlatformBase::AnyPortWaiting() {
  for (auto& port : ports_)
    if (port && port->BytesWaiting() > 0) return true;
  return false;
}

bool PlatformBase::PortsWaiting(unsigned wake) {
  if ((wake & kWakeOnLink) && ports_[1] && ports_[1]->BytesWaiting() > 0) return true;
  if ((wake & kWakeOnNav) && ports_[2] && ports_[2]->BytesWaiting() > 0) return true;
  return false;
}

double PlatformBase::NextPortEvent() const {
  double next = std::numeric_limits<double>::infinity();
  for (const auto& port : ports_)
    if (port) next = std::min(next, port->NextEventTime());
  return next;
}

std::vector<int> PlatformBase::PortFds() const {
  std::vector<int> fds;
  for (const auto& port : ports_)
    if (port && port->PollFd() >= 0) fds.push_back(port->PollFd());
  return fds;
}

bool PlatformBase::AnyPortDown() const {
  for (const auto& port : ports_)
    if (port && !port->IsUp()) return true;
  return false;
}

}  // namespace zolt
