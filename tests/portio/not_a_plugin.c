// SPDX-License-Identifier: GPL-2.0-or-later
/* A shared library that lacks the port functions. */
int not_a_port(void) { return 0; }
