// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include "DriverAccess.h"
#include "PpdevPort.h"

namespace quorix {

// What to do about a device node this user may not open: the node's group and
// the command that adds the user to it, when joining that group would help.
std::string noPermissionText(const std::string& path);

// A parallel port reached through the Linux ppdev driver (/dev/parportN). The
// device is opened and claimed exclusively through the driver-access life
// cycle when constructed, and released and closed when destroyed. The port
// stays in compatibility mode throughout.
class PpdevDevice : public PpdevLines, private DriverOs {
public:
  // Throws PortAccessError saying which device and why (missing, permission,
  // held by another driver, not a parallel port) when the port cannot be had.
  explicit PpdevDevice(std::string path);
  ~PpdevDevice() override;
  PpdevDevice(const PpdevDevice&) = delete;
  PpdevDevice& operator=(const PpdevDevice&) = delete;

  uint8_t readData() override;
  void writeData(uint8_t value) override;
  uint8_t readStatus() override;
  uint8_t readControl() override;
  void writeControl(uint8_t lowBits) override;
  void setDataReverse(bool reverse) override;

private:
  bool platformNeedsDriver() override { return true; }
  std::string openDevice() override;
  std::string installAndStart() override;
  std::string enable() override;
  void stopAndRemove() override;

  void request(unsigned long code, void* argument, const char* what);
  uint8_t readByte(unsigned long code, const char* what);

  std::string path_;
  int fd_ = -1;
  bool claimed_ = false;
  DriverAccess access_{*this};
};

}  // namespace quorix
