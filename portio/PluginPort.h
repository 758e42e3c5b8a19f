// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include "PortIO.h"
#include "quorix_port_plugin.h"

namespace quorix {

// A port backend in a shared library (ABI in quorix_port_plugin.h). Loaded and
// opened on construction, closed and unloaded on destruction. Calls into the
// library are serialised.
class PluginPort : public PortIO {
public:
  // Throws PortAccessError naming the library and the reason when it cannot
  // be loaded, lacks a required function, or refuses to open.
  PluginPort(const std::string& path, const std::string& options);
  ~PluginPort() override;
  PluginPort(const PluginPort&) = delete;
  PluginPort& operator=(const PluginPort&) = delete;

  uint8_t in(uint16_t address) override;
  void out(uint16_t address, uint8_t value) override;

private:
  struct Library {
    void operator()(void* handle) const;
  };

  void* symbol(const char* name) const;

  std::string path_;
  std::unique_ptr<void, Library> library_;
  quorix_port_in_fn in_ = nullptr;
  quorix_port_out_fn out_ = nullptr;
  quorix_port_close_fn close_ = nullptr;
  std::mutex mutex_;
};

}  // namespace quorix
