/*
 * Checks that isFailureLine takes each listed guard error wording as a failure, and does not take
 * harmless lines that merely contain words like ERROR or OK.
 */
#include <gtest/gtest.h>

#include "CliSession.h"

namespace quorix {

TEST(FailureLines, GuardFailureWordingIsRecognised) {
  // The failure wordings span programming, EEPROM reads and saves, file writes, aborts, a broken
  // link and unknown commands.
  for (const char* line : {"*** EXCEPTION ON PROGRAMMING FILE x.bin", "ERROR PROGRAMMING AREA 3",
                           "EEPROM READ ERROR (0EE1B001) @ 12", "EESaveToFile - r.bin - ERROR",
                           "Write Error: out.bin", "Operation aborted.",
                           "Communication with Quorix broken.", "UNKNOWN DIAGNOSTIC COMMAND",
                           "ERROR - UNKNOWN COMMAND SEND \"x\""})
    EXPECT_TRUE(isFailureLine(line)) << line;
  // "ENABLE STOP ON ERROR" contains ERROR yet must not count, so recognition cannot rest on that
  // word alone.
  for (const char* line : {"ENABLE STOP ON ERROR", "DISABLE STOP ON ERROR", "EEPROM READ - OK",
                           "Read Firmware function completed successful.", "EMI Initialization OK"})
    EXPECT_FALSE(isFailureLine(line)) << line;
}

}  // namespace quorix
