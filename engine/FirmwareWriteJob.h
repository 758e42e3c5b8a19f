// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DifferenceConfirmation.h"
#include "FastProgramming.h"
#include "FileByteSource.h"
#include "FlashAreas.h"
#include "FlashProgramming.h"
#include "FlashSectors.h"
#include "GuardCore.h"
#include "Signature.h"
#include "TargetSetup.h"
#include "TemporaryImage.h"

namespace quorix {

// WRITE FIRMWARE and PREVIEW FIRMWARE: a check pass finds, area by area,
// whether the flash already holds the wanted content (the programming file for
// PGM areas, erased flash for CLR areas), reading the flash only where the
// temporary image does not hold it yet. The preview stops there; the write
// then erases and programs the areas that need it. Where the chips' sectors
// are larger than some areas (top-boot chips), an erase clears whole sectors:
// the areas sharing one are written together, or not at all.
class FirmwareWriteJob {
public:
  explicit FirmwareWriteJob(GuardCore& core);
  // Programs `programmingFile` instead of the window's first file (Restore).
  FirmwareWriteJob(GuardCore& core, std::string programmingFile);

  void run(bool preview);
  // Check pass, backup and write pass without the job's end, for Restore:
  // the number of areas that failed. Nothing when the job ended before it
  // wrote anything (the check or the backup failed); that end is reported.
  std::optional<int> writeWithoutEnding();

private:
  // FirmwareCheck.cpp
  bool prepare();
  void reportProgrammingFileSize();
  bool checkPass();
  void checkArea(int area);
  bool anySectorProtected(int area);
  bool readIntoImage(int area);
  bool areaHoldsWantedContent(int area);
  bool passGoesOn() const;
  bool fileCovers(int area);
  void reportAreasBeyondFile();
  void confirmBySecondRead(int area);
  bool linkUnreliable() const { return confirmation_.linkUnreliable(); }
  void markNeedsUpdate(int area);
  void reportCheckAborted();
  void reportAborted();

  // FirmwareWrite.cpp
  bool refuseBackupAsProgrammingFile();
  void planSharedSectorErases();
  std::vector<int> areasTheWriteErases();
  std::vector<int> areasToKeep(int area, const std::vector<int>& erasedWith);
  void finishPreview();
  void writePass();
  int writeAreas();
  int updateArea(int area, FlashProgramming& flash);
  bool eraseSectorsOf(int area, FlashProgramming& flash);
  int programWithChosenAlgorithm(int area, const std::vector<uint8_t>& wanted,
                                 FlashProgramming& flash);
  int programArea(int area, const std::vector<uint8_t>& wanted, WordProgrammer& flash);
  void reportAreasLeftErased();
  void reportWriteResult(int errors, double elapsedSeconds);

  // The programming file's bytes for the area; nothing when the file ends
  // before the area does (or cannot be read): those bytes are unknown.
  std::optional<std::vector<uint8_t>> wantedContent(int area);
  // Erased flash for a CLR area, the programming file's bytes otherwise.
  std::optional<std::vector<uint8_t>> wantedOrErased(int area);
  void finishJob(const std::string& text, uint32_t style);

  GuardCore& core_;
  FlashAreas areas_;
  Target target_;
  FileByteSource image_;
  FileByteSource programming_;
  std::string programmingName_;
  // A verified check-pass read met a word whose readings never agreed.
  bool readsDisagree_ = false;
  // Differences of the check pass are confirmed by re-reads before they count.
  DifferenceConfirmation confirmation_;
  // Read when the job starts: the chips' sector layout and unlock bypass.
  SignatureNames chips_;
  std::optional<FlashSectors> sectors_;
  // Areas not erased because their sector holds an area the write must keep.
  std::vector<bool> sectorHoldsKeptArea_;
  // Sectors the write pass has erased: a later area inside one is only programmed.
  std::set<uint32_t> erasedSectors_;
  // Sectors whose erase failed in this pass: never tried again.
  std::set<uint32_t> failedSectors_;
  // Areas an erase (or an erase that failed) cleared and no programming has
  // completed since: neither the old content nor the new.
  std::set<int> leftErased_;
  // PGM areas the programming file ends before: never touched.
  std::vector<int> beyondFile_;
  // What the end box adds when areas were left erased (starts with "\r\r").
  std::string endBoxAddition_;
  // Set for the write pass when fast programming is on and the chips have it.
  const UnlockBypass* unlockBypass_ = nullptr;
};

}  // namespace quorix
