// SPDX-License-Identifier: GPL-2.0-or-later
// The Channel List Editor's files: the image kept whole for writing back,
// "Write firmware to disk", and the lists as CSV.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QUndoStack>

#include "ChannelCsv.h"
#include "ChannelListEditor.h"
#include "FileSave.h"
#include "Prompts.h"

namespace quorix {

namespace {

// The captions and filters are used by every dialog and box below; each filter is one
// "description|pattern" string handed to prompts_ unchanged.
const QString kWriteCaption = QStringLiteral("Write firmware to disk");
const QString kExportCaption = QStringLiteral("Export both lists to CSV");
const QString kImportCaption = QStringLiteral("Import channels from CSV");
const QString kFirmwareFilter = QStringLiteral("Binary firmware files|*.BIN");
const QString kCsvFilter = QStringLiteral("CSV files|*.csv");

// The document's file calls take byte strings. These two convert with Qt's file-system encoding,
// so a path with non-ASCII characters comes back the same after a round trip.
std::string fileSystemName(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString fromFileSystem(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// canonicalFilePath is empty for a file that does not exist, so two missing files would compare
// equal. Canonical paths are used only when both exist, which lets a link or "dir/../x.BIN" match
// the real file. Otherwise absolute paths are compared.
bool sameFile(const QString& a, const QString& b) {
  const QFileInfo first(a), second(b);
  if (first.exists() && second.exists())
    return first.canonicalFilePath() == second.canonicalFilePath();
  return first.absoluteFilePath() == second.absoluteFilePath();
}

// The text's bytes go to saveFile as they are, with no encoding step, so the CSV is written
// exactly as the document built it.
IoStatus saveText(const QString& path, const std::string& text) {
  return saveFile(fileSystemName(path),
                  {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace

// The steps run cheapest first, and the dialog opens only for an image that can be written: the
// standing write problem, then the built image, then the file dialog, then the overwrite question,
// then the write itself. The caption and the clean mark change only after a write that succeeded.
void ChannelListEditor::writeFirmware() {
  if (!document_.writeProblem().empty()) {
    prompts_->warning(kWriteCaption, QString::fromStdString(document_.writeProblem()));
    return;
  }
  // Checked before the dialog: a list that does not fit says so at once.
  if (const Outcome<WrittenImage> written = document_.writtenImage(); !written) {
    prompts_->warning(kWriteCaption, QString::fromStdString(written.message()) +
                                         QStringLiteral("\rNothing was written."));
    return;
  }
  // The proposed name comes from editedImageName of the loaded file, so it is not the loaded file
  // itself.
  const QString path = prompts_->saveFile(kWriteCaption, kFirmwareFilter,
                                          fromFileSystem(editedImageName(document_.loadedFile())));
  if (path.isEmpty()) return;
  // The question is asked only when the target is the file the editor holds, which may be the one
  // loaded or the last one written.
  if (sameFile(path, fileName()) &&
      !prompts_->question(kWriteCaption, QStringLiteral("Write over ") + path +
                                             QStringLiteral(", the image the editor holds?\r"
                                                            "What it holds now is lost.")))
    return;
  const Outcome<WriteReport> written = document_.write(fileSystemName(path));
  if (!written) {
    prompts_->warning(kWriteCaption, QString::fromStdString(written.message()));
    return;
  }
  // For example, 3 changed records and 2 recounted transponders give "Written to X.BIN: 3 channel
  // record(s) changed. 2 transponder channel count(s) updated."; a count of zero leaves out its
  // sentence.
  QString status = QStringLiteral("Written to %1: %2 channel record(s) changed.")
                       .arg(QFileInfo(path).fileName())
                       .arg(written->changedRecords);
  if (written->recountedTransponders > 0)
    status += QStringLiteral(" %1 transponder channel count(s) updated.")
                  .arg(written->recountedTransponders);
  if (written->emptyRowsLeftOut > 0)
    status += QStringLiteral(" %1 empty row(s) past the table's end left out.")
                  .arg(written->emptyRowsLeftOut);
  showCaption();
  // The stack's clean index marks the state now on disk. Undoing or redoing away from it counts as
  // changed again.
  undoStack_->setClean();
  showStatus(status);
}

void ChannelListEditor::applyOrderFromFile() {
  const QString caption = QStringLiteral("Apply order from");
  const QString start =
      fileName().isEmpty() ? QDir::homePath() : QFileInfo(fileName()).absolutePath();
  const QString path = prompts_->openFile(caption, kFirmwareFilter, start);
  if (path.isEmpty()) return;
  // The step count is taken before applying. pushNewStep then adds to the undo stack only a step
  // the document noted in this call, and a failed apply pushes nothing.
  const std::size_t steps = document_.stepsDone();
  const Outcome<std::vector<std::string>> unmatched =
      document_.applyOrderFrom(fileSystemName(path));
  if (!unmatched) {
    prompts_->warning(caption, QString::fromStdString(unmatched.message()) +
                                   QStringLiteral("\rThe order was not changed."));
    return;
  }
  pushNewStep(steps);
  showCore();
  const QString from = QFileInfo(path).fileName();
  if (unmatched->empty()) {
    showStatus(QStringLiteral("Order applied from %1.").arg(from));
    return;
  }
  // Long lists are cut: the box must fit on the screen.
  constexpr std::size_t kNamesShown = 20;
  QStringList names;
  // With 23 unmatched names, the first 20 are listed and then "... and 3 more".
  for (std::size_t i = 0; i < std::min(unmatched->size(), kNamesShown); ++i)
    names << QString::fromStdString((*unmatched)[i]);
  if (unmatched->size() > kNamesShown)
    names << QStringLiteral("... and %1 more").arg(unmatched->size() - kNamesShown);
  showStatus(QStringLiteral("Order applied from %1; %2 of its channel(s) not found here.")
                 .arg(from)
                 .arg(unmatched->size()));
  prompts_->warning(caption, QStringLiteral("%1 channel(s) of %2 were not found in this list:\r")
                                 .arg(unmatched->size())
                                 .arg(from) +
                                 names.join(QLatin1Char('\r')));
}

void ChannelListEditor::exportCsv() {
  const QFileInfo image(fileName());
  // For a held "/fw/box.v2.BIN" the proposal is "/fw/box.v2.csv", because completeBaseName drops
  // only the last suffix. Without a held file it is "channels.csv" in the home folder.
  const QString proposal = fileName().isEmpty()
                               ? QDir::homePath() + QStringLiteral("/channels.csv")
                               : image.absolutePath() + '/' + image.completeBaseName() + ".csv";
  const QString path = prompts_->saveFile(kExportCaption, kCsvFilter, proposal);
  if (path.isEmpty()) return;
  const QString transponderPath = fromFileSystem(transpondersCsvName(fileSystemName(path)));
  // The channel file is written first. A failure stops the loop, so when the transponder file
  // fails the channel file is already on disk.
  for (const auto& [file, text] :
       {std::pair{path, document_.channelsCsv()},
        std::pair{transponderPath, document_.transpondersCsv()}}) {
    if (const IoStatus saved = saveText(file, text); !saved) {
      prompts_->warning(kExportCaption, QStringLiteral("Cannot write ") + file +
                                            QStringLiteral(": ") +
                                            QString::fromStdString(saved.message()));
      return;
    }
  }
  showStatus(QStringLiteral("Channels written to %1, transponders to %2.")
                 .arg(QFileInfo(path).fileName(), QFileInfo(transponderPath).fileName()));
}

void ChannelListEditor::importCsv() {
  const QString start =
      fileName().isEmpty() ? QDir::homePath() : QFileInfo(fileName()).absolutePath();
  const QString path = prompts_->openFile(kImportCaption, kCsvFilter, start);
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    prompts_->warning(kImportCaption, QStringLiteral("Cannot read ") + path + QStringLiteral(": ") +
                                          file.errorString());
    return;
  }
  // The whole file is read as raw bytes and handed over undecoded. The string_view points into
  // `text`, which outlives the call.
  const QByteArray text = file.readAll();
  const std::size_t steps = document_.stepsDone();
  const Outcome<int> changed =
      document_.importChannelsCsv(std::string_view(text.constData(), std::size_t(text.size())));
  if (!changed) {
    prompts_->warning(kImportCaption, QFileInfo(path).fileName() + QStringLiteral(": ") +
                                          QString::fromStdString(changed.message()) +
                                          QStringLiteral("\rNothing was applied."));
    return;
  }
  pushNewStep(steps);
  showCore();
  showStatus(
      QStringLiteral("%1 channel(s) changed, added or deleted from %2.").arg(*changed).arg(QFileInfo(path).fileName()));
}

}  // namespace quorix
