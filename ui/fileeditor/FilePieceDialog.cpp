// SPDX-License-Identifier: GPL-2.0-or-later
#include "FilePieceDialog.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>

#include "EditorGlyphs.h"
#include "HexFieldEdit.h"
#include "PiecePreview.h"
#include "UiLook.h"

namespace quorix {

namespace {

const QColor kLightGrey(0xE0, 0xE0, 0xE0);
const QColor kLightBlue(0xC0, 0xE0, 0xF0);

// Sets both the Window and Base roles, so the colour shows on labels (Window) and on line edits
// and combo boxes (Base); autoFillBackground makes the widget paint it at all.
void paintBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::Base, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// A fixed-geometry label framed as a panel: sunken when `lowered`, raised otherwise, with text
// left-aligned and vertically centred.
QLabel* panel(QWidget* parent, const QRect& rect, const QString& text, bool lowered) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(rect);
  label->setFrameStyle(QFrame::Panel | (lowered ? QFrame::Sunken : QFrame::Raised));
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

}  // namespace

PiecePreviewForm::PiecePreviewForm(QWidget* parent, const QString& file, const QString& base,
                                   const QString& offset, const QString& length)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Preview"));
  setFixedSize(379, 297);
  setFont(dialogFont());
  info_ = panel(this, QRect(16, 16, 345, 33), QString(), true);
  const char* names[] = {"   Base address", "   Offset", "   Start Address", "   Length",
                         "   End Address"};
  // Rows sit 32 pixels apart from y 64, so the fifth row spans 192 to 217 and stays clear of the
  // separator at 244.
  for (int row = 0; row < 5; ++row) {
    const int top = 64 + 32 * row;
    captions_[row] = panel(this, QRect(32, top, 185, 25), QString::fromLatin1(names[row]), false);
    values_[row] = panel(this, QRect(232, top, 113, 25), QString(), true);
    values_[row]->setFont(monospaceFont(13));
  }
  auto* line = new QFrame(this);
  line->setGeometry(8, 244, 361, 2);
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setGeometry(160, 256, 75, 25);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // With no file named, `size` stays empty and `previewPiece` gets no size at all; otherwise it
  // gets the file's size in bytes as QFileInfo reports it.
  std::optional<std::uint64_t> size;
  if (!file.isEmpty()) size = static_cast<std::uint64_t>(QFileInfo(file).size());
  const PiecePreview p =
      previewPiece(size, base.toStdString(), offset.toStdString(), length.toStdString());
  // On a missing file only the error line is set: the value boxes stay blank and no row is
  // coloured.
  if (!p.fileFound) {
    info_->setText(QStringLiteral("Error:  FILE NOT FOUND"));
    return;
  }
  info_->setText(file);
  // The order must match `names` above: base, offset, start, length, end.
  const std::uint32_t shown[] = {p.base, p.offset, p.start, p.length, p.end};
  for (int row = 0; row < 5; ++row)
    values_[row]->setText(QString::fromStdString(previewValueText(shown[row])));
  // Grey marks the base and offset captions with the start value, and blue marks the start and
  // length captions with the end value.
  for (QLabel* grey : {captions_[0], captions_[1], values_[2]}) paintBackground(grey, kLightGrey);
  for (QLabel* blue : {captions_[2], captions_[3], values_[4]}) paintBackground(blue, kLightBlue);
}

FilePieceStrip::FilePieceStrip(QWidget* parent) : QWidget(parent) {
  paintBackground(this, kLightBlue);
  setFixedHeight(52);
  setMinimumWidth(420);
  auto* line = new QFrame(this);
  line->setGeometry(1, 1, 160, 2);
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  // Each caption sits 6 pixels from the top and is sized to its text; the fields below start at y
  // 23.
  auto label = [this](const char* text, int left) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->move(left, 6);
    l->adjustSize();
  };
  label("Base:", 8);
  label("Offset:", 88);
  label("Length:", 168);
  label("Preferences:", 248);
  base_ = new QLineEdit(this);
  base_->setGeometry(8, 23, 70, 21);
  // The base is shown but not editable or focusable, and is painted in the button colour to set it
  // apart from the editable grey fields.
  base_->setReadOnly(true);
  base_->setFocusPolicy(Qt::NoFocus);
  base_->setMaxLength(8);
  paintBackground(base_, palette().color(QPalette::Button));
  offset_ = new QLineEdit(QStringLiteral("0"), this);
  offset_->setGeometry(88, 23, 70, 21);
  length_ = new QLineEdit(this);
  length_->setGeometry(168, 23, 70, 21);
  // Offset and length both take up to 8 hex digits.
  for (QLineEdit* edit : {offset_, length_}) {
    makeHexField(edit, 8, true);
    paintBackground(edit, kLightGrey);
  }
  preferences_ = new QComboBox(this);
  preferences_->setGeometry(248, 23, 130, 21);
  preferences_->setEditable(true);
  preferences_->setEnabled(false);
  // Light grey, disabled or not: the box and the edit inside it.
  paintBackground(preferences_, kLightGrey);
  // An editable combo box draws its text through an inner line edit, so that edit needs the grey
  // as well as the box.
  paintBackground(preferences_->lineEdit(), kLightGrey);
  preview_ = new QToolButton(this);
  preview_->setIcon(editorGlyph(EditorGlyph::Preview));
  preview_->setToolTip(QStringLiteral("Preview"));
  preview_->setAutoRaise(true);
  // This position only holds until the first resize, where resizeEvent moves the button to the
  // right edge.
  preview_->setGeometry(77, 8, 23, 22);
}

void FilePieceStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The preview button keeps 8 pixels to the strip's right edge.
  preview_->move(width() - 8 - preview_->width(), 20);
}

FilePieceDialog::FilePieceDialog(QWidget* owner, const FilePieceQuestion& q,
                                 const QString& qtFilter, bool save)
    : QFileDialog(owner, q.title) {
  // Qt's own dialog is forced so that layout() is a Qt layout the strip can be added to.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  setNameFilter(qtFilter);
  if (!q.folder.isEmpty()) setDirectory(q.folder);
  if (!q.fileName.isEmpty()) selectFile(q.fileName);
  strip_ = new FilePieceStrip(this);
  strip_->baseEdit()->setText(q.baseAddress);
  strip_->offsetEdit()->setText(q.offset);
  strip_->lengthEdit()->setText(q.length);
  strip_->preferences()->addItems(q.preferences);
  // An out-of-range option leaves the box's own current index: the first item, or -1 when the list
  // is empty.
  if (q.option >= 0 && q.option < q.preferences.size())
    strip_->preferences()->setCurrentIndex(q.option);
  // The strip goes in a new bottom row spanning every column; if the layout is not a grid, the
  // strip is left unplaced as a plain child.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(strip_, grid->rowCount(), 0, 1, grid->columnCount());
  // A fresh preview is built on each click from the current fields, shown modally, then deleted.
  connect(strip_->previewButton(), &QToolButton::clicked, this, [this] {
    PiecePreviewForm* form = makePreview();
    form->exec();
    delete form;
  });
}

// Empty unless the first selected path is an existing regular file, so a typed name that does not
// exist yet gives an empty string.
QString FilePieceDialog::namedFile() const {
  const QStringList files = selectedFiles();
  if (files.isEmpty()) return {};
  const QFileInfo info(files.first());
  return info.isFile() ? info.absoluteFilePath() : QString();
}

PiecePreviewForm* FilePieceDialog::makePreview() {
  return new PiecePreviewForm(this, namedFile(), strip_->baseEdit()->text(),
                              strip_->offsetEdit()->text(), strip_->lengthEdit()->text());
}

// Unlike namedFile, the file is taken as selected, existing or not, so a save can name a new file.
FilePieceAnswer FilePieceDialog::answer() const {
  FilePieceAnswer a;
  const QStringList files = selectedFiles();
  a.file = files.value(0);
  a.offset = strip_->offsetEdit()->text();
  a.length = strip_->lengthEdit()->text();
  a.baseAddress = strip_->baseEdit()->text();
  a.option = strip_->preferences()->currentIndex();
  // A negative index means no listed item is current, so the box's text is returned as a new
  // option.
  if (a.option < 0) a.newOption = strip_->preferences()->currentText();
  return a;
}

// A cancelled dialog yields a default-constructed answer.
FilePieceAnswer askForFilePiece(QWidget* owner, const FilePieceQuestion& question,
                                const QString& qtFilter, bool save) {
  FilePieceDialog dialog(owner, question, qtFilter, save);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.answer();
}

}  // namespace quorix
