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

const QString kWriteCaption = QStringLiteral("Write firmware to disk");
const QString kExportCaption = QStringLiteral("Export both lists to CSV");
const QString kImportCaption = QStringLiteral("Import channels from CSV");
const QString kFirmwareFilter = QStringLiteral("Binary firmware files|*.BIN");
const QString kCsvFilter = QStringLiteral("CSV files|*.csv");

std::string fileSystemName(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString fromFileSystem(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

bool sameFile(const QString& a, const QString& b) {
  const QFileInfo first(a), second(b);
  if (first.exists() && second.exists())
    return first.canonicalFilePath() == second.canonicalFilePath();
  return first.absoluteFilePath() == second.absoluteFilePath();
}

IoStatus saveText(const QString& path, const std::string& text) {
  return saveFile(fileSystemName(path),
                  {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// The records in which two images of the same layout differ.
int changedRecords(const ChannelImage& layout, const std::vector<std::uint8_t>& a,
                   const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return layout.slotCount();
  int changed = 0;
  for (int slot = 0; slot < layout.slotCount(); ++slot) {
    const auto from = a.begin() + layout.slotOffset(slot);
    changed += !std::equal(from, from + kChannelRecordSize, b.begin() + layout.slotOffset(slot));
  }
  return changed;
}

}  // namespace

ChannelTables ChannelListEditor::readTables(const QString& path) {
  const std::string name = fileSystemName(path);
  Outcome<ChannelImage> read = readChannelImage(name, mode_);
  if (!read) {
    // Listed as far as the reader gets, but nothing can be written back.
    imageProblem_ = QString::fromStdString(read.message());
    return loadChannelTables(name, mode_);
  }
  image_ = std::move(read).value();
  heldBytes_ = image_->bytes();
  imageProblem_.clear();
  return image_->load();
}

const ChannelImage& ChannelListEditor::editImage() const { return image_ ? *image_ : linesOnly_; }

void ChannelListEditor::writeFirmware() {
  if (!image_) {
    prompts_->warning(kWriteCaption, imageProblem_);
    return;
  }
  Outcome<WrittenImage> written = image_->writeBack(core_.channels.rows);
  if (!written) {
    prompts_->warning(kWriteCaption, QString::fromStdString(written.message()) +
                                         QStringLiteral("\rNothing was written."));
    return;
  }
  WrittenImage result = std::move(written).value();
  const QString path = prompts_->saveFile(
      kWriteCaption, kFirmwareFilter, fromFileSystem(editedImageName(fileSystemName(loadedFile_))));
  if (path.isEmpty()) return;
  if (sameFile(path, fileName_) &&
      !prompts_->question(kWriteCaption, QStringLiteral("Write over ") + path +
                                             QStringLiteral(", the image the editor holds?\r"
                                                            "What it holds now is lost.")))
    return;
  if (const IoStatus saved = saveFile(fileSystemName(path), result.image); !saved) {
    prompts_->warning(kWriteCaption, QStringLiteral("Cannot write ") + path + QStringLiteral(": ") +
                                         QString::fromStdString(saved.message()));
    return;
  }
  const int changed = changedRecords(*image_, heldBytes_, result.image);
  QString status = QStringLiteral("Written to %1: %2 channel record(s) changed.")
                       .arg(QFileInfo(path).fileName())
                       .arg(changed);
  if (result.emptyRowsLeftOut > 0)
    status += QStringLiteral(" %1 empty row(s) past the table's end left out.")
                  .arg(result.emptyRowsLeftOut);
  holdWrittenImage(path, std::move(result.image));
  undoStack_->setClean();
  showStatus(status);
}

// The editor now holds the written file. The rows still stand for records
// of the image first loaded (writing them again gives the same bytes), so
// the undo history stays good.
void ChannelListEditor::holdWrittenImage(const QString& path, std::vector<std::uint8_t> bytes) {
  heldBytes_ = std::move(bytes);
  fileName_ = path;
  setWindowTitle(QStringLiteral("Channel List Editor - [") + path + QLatin1Char(']'));
}

void ChannelListEditor::exportCsv() {
  const QFileInfo image(fileName_);
  const QString proposal = fileName_.isEmpty()
                               ? QDir::homePath() + QStringLiteral("/channels.csv")
                               : image.absolutePath() + '/' + image.completeBaseName() + ".csv";
  const QString path = prompts_->saveFile(kExportCaption, kCsvFilter, proposal);
  if (path.isEmpty()) return;
  const QString transponderPath = fromFileSystem(transpondersCsvName(fileSystemName(path)));
  for (const auto& [file, text] :
       {std::pair{path, channelsCsv(core_.channels.rows, editImage())},
        std::pair{transponderPath, transpondersCsv(core_.transponders.rows, editImage())}}) {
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
      fileName_.isEmpty() ? QDir::homePath() : QFileInfo(fileName_).absolutePath();
  const QString path = prompts_->openFile(kImportCaption, kCsvFilter, start);
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    prompts_->warning(kImportCaption, QStringLiteral("Cannot read ") + path + QStringLiteral(": ") +
                                          file.errorString());
    return;
  }
  const QByteArray text = file.readAll();
  const Outcome<ImportedChannels> read = importChannelsCsv(
      std::string_view(text.constData(), std::size_t(text.size())), core_.channels.rows,
      editImage(), transponderCount(core_.transponders.rows));
  if (!read) {
    prompts_->warning(kImportCaption, QFileInfo(path).fileName() + QStringLiteral(": ") +
                                          QString::fromStdString(read.message()) +
                                          QStringLiteral("\rNothing was applied."));
    return;
  }
  const ImportedChannels& imported = *read;
  ListChange change = listChange(core_.channels.rows, imported.rows);
  // Only the run that changed is written, with the rows' selection as it was.
  const auto run = imported.rows.begin() + change.at;
  core_.channels.replaceRun(change.at, static_cast<int>(change.before.size()),
                            {run, run + static_cast<std::ptrdiff_t>(change.after.size())});
  pushChange(QStringLiteral("Import CSV"), std::move(change));
  showCore();
  showStatus(QStringLiteral("%1 channel(s) changed from %2.")
                 .arg(imported.changedRows)
                 .arg(QFileInfo(path).fileName()));
}

}  // namespace quorix
