// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <array>

#include "Prompts.h"

namespace quorix {

// The preview of a file piece: where it starts and ends.
class PiecePreviewForm : public QDialog {
public:
  // `file` empty: the dialog names no existing file.
  PiecePreviewForm(QWidget* parent, const QString& file, const QString& base, const QString& offset,
                   const QString& length);
  QLabel* info() const { return info_; }
  // Base address, offset, start, length, end: "   " and eight digits.
  QLabel* value(int row) const { return values_[static_cast<std::size_t>(row)]; }
  QLabel* caption(int row) const { return captions_[static_cast<std::size_t>(row)]; }

private:
  QLabel* info_;
  std::array<QLabel*, 5> captions_{};
  std::array<QLabel*, 5> values_{};
};

// The strip below the file dialog's own controls.
class FilePieceStrip : public QWidget {
public:
  explicit FilePieceStrip(QWidget* parent);
  QLineEdit* baseEdit() const { return base_; }
  QLineEdit* offsetEdit() const { return offset_; }
  QLineEdit* lengthEdit() const { return length_; }
  QComboBox* preferences() const { return preferences_; }
  QToolButton* previewButton() const { return preview_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QLineEdit* base_;
  QLineEdit* offset_;
  QLineEdit* length_;
  QComboBox* preferences_;
  QToolButton* preview_;
};

// Qt's own file dialog (never the desktop's: the strip must fit in) with the
// piece strip added below its controls.
class FilePieceDialog : public QFileDialog {
public:
  FilePieceDialog(QWidget* owner, const FilePieceQuestion& question, const QString& qtFilter,
                  bool save);
  FilePieceStrip* strip() const { return strip_; }
  // The preview form for what the dialog holds now (not shown).
  PiecePreviewForm* makePreview();
  FilePieceAnswer answer() const;

private:
  QString namedFile() const;
  FilePieceStrip* strip_;
};

// Shows the dialog modally and returns what the user chose.
FilePieceAnswer askForFilePiece(QWidget* owner, const FilePieceQuestion& question,
                                const QString& qtFilter, bool save);

// The real boxes and dialogs, with the File Editor's Open and Save dialogs
// for file pieces.
class QtFilePiecePrompts : public QtPrompts {
public:
  using QtPrompts::QtPrompts;
  FilePieceAnswer openFilePiece(const FilePieceQuestion& question) override {
    return askForFilePiece(owner(), question, qtDialogFilter(question.filter), false);
  }
  FilePieceAnswer saveFilePiece(const FilePieceQuestion& question) override {
    return askForFilePiece(owner(), question, qtDialogFilter(question.filter), true);
  }
};

}  // namespace quorix
