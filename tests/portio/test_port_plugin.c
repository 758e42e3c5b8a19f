// SPDX-License-Identifier: GPL-2.0-or-later
/* A port plug-in for the loader's tests: 64 KiB of memory behind the I/O
   addresses. Written in C to prove the plug-in header is usable from C. */
#include <string.h>
#include "quorix_port_plugin.h"

static uint8_t memory[65536];
static int close_calls;
static char last_options[64];

/* Options: "fail" refuses to open; "fill=N" (N decimal) fills the memory. */
int quorix_port_open(const char* options) {
  strncpy(last_options, options, sizeof last_options - 1);
  if (strcmp(options, "fail") == 0) return 7;
  if (strncmp(options, "fill=", 5) == 0) {
    int fill = 0;
    for (const char* digit = options + 5; *digit >= '0' && *digit <= '9'; ++digit)
      fill = fill * 10 + (*digit - '0');
    memset(memory, fill, sizeof memory);
  }
  return 0;
}

void quorix_port_close(void) { ++close_calls; }

uint8_t quorix_port_in(uint16_t address) { return memory[address]; }

void quorix_port_out(uint16_t address, uint8_t value) { memory[address] = value; }

/* For the tests only, reached through their own handle on this library. */
int test_plugin_close_calls(void) { return close_calls; }
const char* test_plugin_last_options(void) { return last_options; }
