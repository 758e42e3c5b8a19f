// SPDX-License-Identifier: GPL-2.0-or-later
#include "PpdevDevice.h"
#include <fcntl.h>
#include <grp.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quorix {

namespace {

// Only existence matters here: any stat failure, including a permission error on a parent
// directory, counts as absent.
bool exists(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0;
}

std::string groupName(gid_t id) {
  // 16384 bytes for the group record; if getgrgid_r fails (a larger record gives ERANGE) or finds
  // no entry, the numeric id is shown instead, e.g. "1001".
  std::vector<char> buffer(16384);
  group entry;
  group* found = nullptr;
  if (::getgrgid_r(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->gr_name;
  return std::to_string(id);
}

}  // namespace

std::string noPermissionText(const std::string& path) {
  struct stat node;
  if (::stat(path.c_str(), &node) != 0)
    return "No permission to open " + path + " (run as root or ask the administrator).";
  const std::string group = groupName(node.st_gid);
  // Both group bits are required: mode 0660 passes, while 0640 (group read only) fails, because
  // the port must be opened for reading and writing.
  const bool groupMayUseIt = (node.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
  // Joining root's group, or a group the node does not let read and write,
  // would not help: say what the node allows instead of a fix that fails.
  if (node.st_gid == 0 || !groupMayUseIt) {
    char mode[8];
    // 07777 keeps the permission, setuid, setgid and sticky bits; "%04o" gives four digits, e.g.
    // "0660", which with the terminator fits the 8-byte buffer.
    std::snprintf(mode, sizeof mode, "%04o", unsigned(node.st_mode & 07777));
    return "No permission to open " + path + " (group " + group + ", mode " + mode +
           "): joining its group would not help; run as root or ask the administrator.";
  }
  return "No permission to open " + path + ": it belongs to the group " + group +
         ". Add your user to that group with: sudo usermod -aG " + group +
         " $USER, then log out and in again.";
}

PpdevDevice::PpdevDevice(std::string path) : path_(std::move(path)) {
  access_.load();
  access_.start();
  // The problem text is copied before stopAndRemove so the thrown message does not depend on state
  // that the cleanup touches.
  if (!access_.accessEnabled()) {
    const std::string why = access_.problem();
    stopAndRemove();  // the destructor will not run for a half-built object
    throw PortAccessError(why);
  }
}

PpdevDevice::~PpdevDevice() { access_.end(); }

std::string PpdevDevice::openDevice() {
  // An empty return means success; any text is the reason the port cannot be used. O_CLOEXEC keeps
  // the descriptor out of programs started with exec.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ >= 0) return {};
  // errno is read straight after open, before anything else can overwrite it.
  switch (errno) {
    case ENOENT: return path_ + " does not exist.";
    case EACCES:
    case EPERM: return noPermissionText(path_);
    case ENXIO:
    case ENODEV: return "There is no parallel port behind " + path_ + ".";
    default: return "Cannot open " + path_ + ": " + std::strerror(errno) + ".";
  }
}

// Loading kernel modules is the administrator's business: this only finds out
// which part is missing so the message can say what to do.
std::string PpdevDevice::installAndStart() {
  // Nothing is loaded here; a present node means there is nothing to install. The ppdev class
  // directory in sysfs serves as the sign that the driver is loaded.
  if (exists(path_.c_str())) return {};
  if (!exists("/sys/class/ppdev"))
    return path_ +
           " does not exist: the ppdev driver is not loaded (as root: modprobe ppdev)"
           " or the machine has no parallel port.";
  return path_ + " does not exist: the machine has no parallel port with that number.";
}

std::string PpdevDevice::enable() {
  // Exclusive, so no other driver (lp) can take the port between our accesses.
  if (::ioctl(fd_, PPEXCL) == 0 && ::ioctl(fd_, PPCLAIM) == 0) {
    // Recorded so stopAndRemove releases only a port that was really claimed.
    claimed_ = true;
    return {};
  }
  switch (errno) {
    case ENOTTY:
    case EINVAL: return path_ + " is not a parallel port device (ppdev).";
    case ENXIO:
    case EBUSY:
      return "Cannot claim " + path_ +
             ": the port is gone or another driver holds it (e.g. the printer driver lp).";
    default: return "Cannot claim " + path_ + ": " + std::strerror(errno) + ".";
  }
}

void PpdevDevice::stopAndRemove() {
  // The port is released before its descriptor is closed. Resetting claimed_ and fd_ makes a
  // second call do nothing.
  if (claimed_) ::ioctl(fd_, PPRELEASE);
  claimed_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Every line operation goes through here, so each failed ioctl becomes a PortAccessError naming
// the device, the action and the system's reason.
void PpdevDevice::request(unsigned long code, void* argument, const char* what) {
  if (::ioctl(fd_, code, argument) != 0)
    throw PortAccessError(path_ + ": " + what + " failed: " + std::strerror(errno) + ".");
}

uint8_t PpdevDevice::readByte(unsigned long code, const char* what) {
  unsigned char value = 0;
  request(code, &value, what);
  return value;
}

uint8_t PpdevDevice::readData() { return readByte(PPRDATA, "reading the data lines"); }

void PpdevDevice::writeData(uint8_t value) {
  // The ioctl reads its byte through a pointer, so the value is placed in a local unsigned char
  // first.
  unsigned char byte = value;
  request(PPWDATA, &byte, "writing the data lines");
}

uint8_t PpdevDevice::readStatus() { return readByte(PPRSTATUS, "reading the status lines"); }

uint8_t PpdevDevice::readControl() { return readByte(PPRCONTROL, "reading the control lines"); }

void PpdevDevice::writeControl(uint8_t lowBits) {
  unsigned char byte = lowBits;
  request(PPWCONTROL, &byte, "writing the control lines");
}

void PpdevDevice::setDataReverse(bool reverse) {
  // PPDATADIR takes an int: nonzero turns the data lines around for input, zero drives them.
  int direction = reverse ? 1 : 0;
  request(PPDATADIR, &direction, "setting the data direction");
}

}  // namespace quorix
