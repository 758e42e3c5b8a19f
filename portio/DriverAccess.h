// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

namespace quorix {

// What the operating system offers for getting port access through a driver.
// Each operation returns an empty string on success, otherwise a sentence that
// says what went wrong (it ends up in front of the user).
class DriverOs {
public:
  virtual ~DriverOs() = default;
  // False where a process reaches the port without any driver.
  virtual bool platformNeedsDriver() = 0;
  virtual std::string openDevice() = 0;
  // Makes sure the driver is there to serve the device. Never loads or unloads
  // anything on Linux; it only finds out why the device is missing.
  virtual std::string installAndStart() = 0;
  // Grants this process the port (on Linux: claims it).
  virtual std::string enable() = 0;
  // Gives the port back at program end (on Linux: releases it and closes the device).
  virtual void stopAndRemove() = 0;
};

// The driver's life cycle over a program run: load() before anything touches
// the port, start() once this instance knows it will run, end() at exit.
// Nothing here throws or stops the program; the outcome is kept for the port
// to report on its first access.
class DriverAccess {
public:
  explicit DriverAccess(DriverOs& os) : os_(os) {}

  void load();
  void start();
  void end();

  bool driverReady() const { return ready_; }
  bool accessEnabled() const { return enabled_; }
  // Why the driver is not ready or access not enabled; empty when all went well.
  const std::string& problem() const { return problem_; }

private:
  DriverOs& os_;
  bool needsDriver_ = true;
  bool ready_ = false;
  bool enabled_ = false;
  std::string problem_;
};

}  // namespace quorix
