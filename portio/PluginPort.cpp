// SPDX-License-Identifier: GPL-2.0-or-later
#include "PluginPort.h"
#include <dlfcn.h>

namespace quorix {

void PluginPort::Library::operator()(void* handle) const { ::dlclose(handle); }

PluginPort::PluginPort(const std::string& path, const std::string& options) : path_(path) {
  library_.reset(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!library_)
    throw PortAccessError("plugin:" + path_ + ": cannot load it (" + ::dlerror() + ").");
  in_ = reinterpret_cast<quorix_port_in_fn>(symbol("quorix_port_in"));
  out_ = reinterpret_cast<quorix_port_out_fn>(symbol("quorix_port_out"));
  if (!in_ || !out_)
    throw PortAccessError("plugin:" + path_ +
                          " is not a port plug-in: it must export quorix_port_in and "
                          "quorix_port_out.");
  const auto open = reinterpret_cast<quorix_port_open_fn>(symbol("quorix_port_open"));
  if (open) {
    const int result = open(options.c_str());
    if (result != 0)
      throw PortAccessError("plugin:" + path_ + " refused to open (quorix_port_open returned " +
                            std::to_string(result) + ").");
  }
  close_ = reinterpret_cast<quorix_port_close_fn>(symbol("quorix_port_close"));
}

PluginPort::~PluginPort() {
  if (close_) close_();
}

void* PluginPort::symbol(const char* name) const { return ::dlsym(library_.get(), name); }

uint8_t PluginPort::in(uint16_t address) {
  const std::lock_guard lock(mutex_);
  return in_(address);
}

void PluginPort::out(uint16_t address, uint8_t value) {
  const std::lock_guard lock(mutex_);
  out_(address, value);
}

}  // namespace quorix
