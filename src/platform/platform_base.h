// What the desktop and the headless platform share: the two ports with the
// COM1:/COM2: mapping, the files, the seeded random source.
#pragma once

#include <array>
#include <memory>
#include <random>
#include <string>

#include "platform/platform.h"
#include "platform/save_writer.h"

namespace zolt {

struct PortDevices {
  std::string com1 = "/dev/ttyS0";
  std::string com2 = "/dev/ttyS1";
  // Given on the command line: the configuration's choice does not replace it.
  bool com1_given = false;
  bool com2_given = false;
  // The folder the serial devices are listed from ("" lists none).
  std::string dev_dir = "/dev";
  std::string gps;  // zolt --gps; "" for none
};

class PlatformBase : public Platform {
 public:
  PlatformBase(PortDevices devices, Files files, unsigned seed);

  Link* OpenPort(int number, const std::string& port_name, int baud, std::string* error) override;
  Link* Port(int number) override;
  void ClosePort(int number) override;
  std::string DeviceFor(const std::string& port_name) const override;
  void SetDevice(const std::string& port_name, const std::string& device, bool from_file) override;
  std::vector<std::string> SerialDevices() const override;
  std::string GpsDeviceText() const override { return devices_.gps; }
  GpsLink* OpenGps(std::string* error) override;
  // Every save asked for is made before a file is read, listed or written.
  Files& files() override;
  double Random() override;
  long FreeMemory() override;

 protected:
  // Opens the device a port name maps to; the headless platform opens its
  // own simulated devices here.
  virtual std::unique_ptr<Link> OpenDevice(int number, const std::string& device, int baud, std::string* error);
  // Any open port with bytes to read.
  bool AnyPortWaiting();
  // A port named by the wake flags (kWakeOnLink: port 1, kWakeOnNav: port 2)
  // with bytes to read. Waits test this, not AnyPortWaiting, so that the main
  // loop can leave bytes waiting on a port without being woken by them.
  bool PortsWaiting(unsigned wake);
  // The earliest time a simulated device prints by itself (infinity if none).
  double NextPortEvent() const;
  // Descriptors of the open ports that have one, for poll().
  std::vector<int> PortFds() const;
  // True when some port is down and should be given a chance to reopen.
  bool AnyPortDown() const;
  // The writer thread of the background saves, made at the first save as
  // MakeSaver makes it.
  SaveWriter& Saver();
  bool HasSaver() const { return saver_ != nullptr; }
  virtual std::unique_ptr<SaveWriter> MakeSaver();
  // Makes every save still waiting and ends the writer (for a platform that
  // must outlive it with nothing left unsaved).
  void EndSaver() { saver_.reset(); }

  PortDevices devices_;
  Files files_;
  std::array<std::unique_ptr<Link>, 3> ports_{};
  std::unique_ptr<GpsLink> gps_;

 private:
  std::mt19937 random_;
  std::unique_ptr<SaveWriter> saver_;  // after files_, which it writes through, so that it ends first
};

}  // namespace zolt
