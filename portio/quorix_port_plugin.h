// SPDX-License-Identifier: GPL-2.0-or-later
/*
 * The plug-in interface for port backends: a shared library that stands in for
 * the parallel port, so other interface boxes or emulators can be used.
 *
 * Select one with the port "plugin:/path/to/lib.so" or, to hand it options,
 * "plugin:/path/to/lib.so?OPTIONS" (everything after the first '?' is passed to
 * quorix_port_open verbatim). A path without '/' is searched like any shared
 * library (LD_LIBRARY_PATH, ...), so give a path to load a particular file.
 *
 * The library exports these functions with C linkage and default visibility:
 *
 *   quorix_port_in    required. Returns the byte read at an I/O address.
 *   quorix_port_out   required. Writes a byte to an I/O address.
 *   quorix_port_open  optional. Called once after loading, before any access,
 *                     with the options (an empty string when none were given).
 *                     Returns 0 when ready; any other value means the port cannot
 *                     be used, and the program reports that value to the user.
 *   quorix_port_close optional. Called once before unloading, and only when
 *                     quorix_port_open succeeded or does not exist.
 *
 * Addresses are those of a PC parallel port: base + 0 data, base + 1 status,
 * base + 2 control, base + 0x402 extended control, with the base 0x378, 0x278
 * or 0x3BC (or any other the user types on the diagnostics page).
 *
 * The program may call from more than one thread but never at the same time:
 * calls are serialised, so the plug-in needs no locking of its own. No call
 * may throw a C++ exception.
 */
#ifndef QUORIX_PORT_PLUGIN_H
#define QUORIX_PORT_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint8_t quorix_port_in(uint16_t address);
void quorix_port_out(uint16_t address, uint8_t value);
int quorix_port_open(const char* options);
void quorix_port_close(void);

typedef uint8_t (*quorix_port_in_fn)(uint16_t address);
typedef void (*quorix_port_out_fn)(uint16_t address, uint8_t value);
typedef int (*quorix_port_open_fn)(const char* options);
typedef void (*quorix_port_close_fn)(void);

#ifdef __cplusplus
}
#endif

#endif
