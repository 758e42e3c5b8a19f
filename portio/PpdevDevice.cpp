#include "PpdevDevice.h"
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace quorix {

namespace {

bool exists(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0;
}

}  // namespace

PpdevDevice::PpdevDevice(std::string path) : path_(std::move(path)) {
  access_.load();
  access_.start();
  if (!access_.accessEnabled()) {
    const std::string why = access_.problem();
    stopAndRemove();  // the destructor will not run for a half-built object
    throw PortAccessError(why);
  }
}

PpdevDevice::~PpdevDevice() { access_.end(); }

std::string PpdevDevice::openDevice() {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ >= 0) return {};
  switch (errno) {
    case ENOENT: return path_ + " does not exist.";
    case EACCES:
    case EPERM:
      return "No permission to open " + path_ +
             " (add the user to the group that owns it, usually lp, or run as root).";
    case ENXIO:
    case ENODEV: return "There is no parallel port behind " + path_ + ".";
    default: return "Cannot open " + path_ + ": " + std::strerror(errno) + ".";
  }
}

// Loading kernel modules is the administrator's business: this only finds out
// which part is missing so the message can say what to do.
std::string PpdevDevice::installAndStart() {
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
  if (claimed_) ::ioctl(fd_, PPRELEASE);
  claimed_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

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
  int direction = reverse ? 1 : 0;
  request(PPDATADIR, &direction, "setting the data direction");
}

}  // namespace quorix
