// The devices a TNC may be on, as the operator chooses them: the serial
// devices the machine has, and the device texts of platform/links/link.h.
#pragma once

#include <string>
#include <vector>

namespace zolt {

// The serial devices under `dev_dir` a TNC is likely to be on, named as
// under `shown_as` (the folder `dev_dir` stands for, normally /dev itself):
// the stable names in serial/by-id first, then ttyUSB*, ttyACM* and
// rfcomm*, each group in the order of their numbers.
std::vector<std::string> ListSerialDevices(const std::string& dev_dir, const std::string& shown_as = "/dev");

// True for a device text that is a serial device path (the baud rate
// applies), false for sim, tcp:, kiss-tcp: and kiss: texts.
bool IsSerialDevice(const std::string& device);

// Whether an answer is meant as a device text (a path, sim, or one of the
// tcp:, kiss-tcp:, kiss: forms); its scheme word in lower case in *device.
bool LooksLikeDevice(const std::string& answer, std::string* device);
// False, with the reason, for a device text that cannot name a device
// ("tcp:HOST:PORT needs a host and a port").
bool CheckDeviceText(const std::string& device, std::string* why);

}  // namespace zolt
