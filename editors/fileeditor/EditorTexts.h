// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quorix {

// The File Editor's own texts, word for word as the user knows them. A "\r"
// is a line break in a message box.
namespace editor_text {
inline constexpr const char* kCaption = "File Editor";
inline constexpr const char* kError = "Error";
inline constexpr const char* kInfo = "Info";
inline constexpr const char* kNoWorkspace = "No assigned workspace available !";
// While the worker owns the workspace, everything else that would reach it.
inline constexpr const char* kBusy =
    "The File Editor is busy with a long operation: wait for it to end or cancel it.";
inline constexpr const char* kInvalidOffset = "Invalid value specified for offset.";
inline constexpr const char* kInvalidLength = "Invalid value specified for length.";
inline constexpr const char* kOpenNegative = "Invalid value found for offset or length.";
inline constexpr const char* kSaveNegative = "Invalid value specified for offset or length.";
inline constexpr const char* kInvalidBase = "Invalid base address specified !";
inline constexpr const char* kInvalidJump = "Invalid jump address specified !";
inline constexpr const char* kJumpBelowBase =
    "Invalid jump address.\rJump address must be higher or equal to base address !";
inline constexpr const char* kJumpOutOfRange = "Invalid jump address.\rJump address out of range !";
inline constexpr const char* kNotImplemented = "Not yet implemented !";
inline constexpr const char* kBufferFull = "Repeat operation, buffer was full !";
inline constexpr const char* kMultipleJump =
    "Cannot jump to multiple addresses.\rPlease select one item and try again.";
inline constexpr const char* kStatusLineJump =
    "Cannot jump, you selected a status line.\rPlease select another item and try again.";
inline constexpr const char* kInvalidFillValue = "Invalid fill value !";
inline constexpr const char* kInvalidStart = "Invalid Start address !";
inline constexpr const char* kInvalidEnd = "Invalid End address !";
inline constexpr const char* kStartBelowBase =
    "Start address must be higher or equal to Base address !";
inline constexpr const char* kStartAboveEnd =
    "Start address can not be higher than End address !\rNow end address is interpreted as "
    "decimal length. Try again.";
inline constexpr const char* kEndBeyondWorkspace =
    "End address must be lower or equal than maximum workspace size !";
inline constexpr const char* kFillFailed = "Fill operation failed !";
inline constexpr const char* kIntegrityDone = "Integrity Check Done";
inline constexpr const char* kUnsavedChanges =
    "The working copy has unsaved changes. Discard them?";
inline constexpr const char* kPastTheEnd =
    "Past the end of the working copy: typing here would lengthen the file, so it is refused.";
}  // namespace editor_text

// "File (NAME) not found."
std::string fileNotFoundText(std::string_view name);
// "Temporary file (NAME) not created."
std::string workingCopyNotCreatedText(std::string_view workingCopy);
// "Read Error 4096 903": the integrity check's end when the files end apart.
std::string readErrorText(std::uint64_t referenceCount, std::uint64_t workingCount);

// A number of bytes as a technician reads it: "512 bytes", "64 KiB",
// "1.5 GiB".
std::string byteCountText(std::uint64_t bytes);
// The question before a change the undo journal cannot hold: `what` is
// "This fill", "This load", ...
std::string undoLimitText(std::string_view what, std::uint64_t length, std::uint64_t limit);

// "%4d  %8.8X  %8.8X  %8.8X  %s": one line of the workspace history.
std::string historyLine(int item, std::uint32_t start, std::uint32_t length,
                        std::string_view fileName);

}  // namespace quorix
