// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace quorix {

// The File Editor's Open and Save dialogs: a file dialog with a strip below
// it for the piece of the file (base address, offset, length, preferences).
// The numbers travel as the hexadecimal texts of the strip.
struct FilePieceQuestion {
  QString title;
  QString filter;  // "Description|*.EXT"
  QString folder;
  QString fileName;
  QString baseAddress;
  QString offset;
  QString length;
  QStringList preferences;
  int option = 0;
};

struct FilePieceAnswer {
  QString file;  // empty: cancelled
  QString offset;
  QString length;
  QString baseAddress;
  int option = -1;
  QString newOption;  // the typed preference when none was chosen
};

// Every message box, question and file dialog of the main window goes through
// here, so that tests answer them without a modal box. A "\r" in a text is a
// line break.
class Prompts {
public:
  virtual ~Prompts() = default;
  // The warning icon and a single OK button.
  virtual void warning(const QString& caption, const QString& text) = 0;
  // The information icon and a single OK button: a success or plain news.
  virtual void information(const QString& caption, const QString& text) { warning(caption, text); }
  // No icon and a single OK button; an empty caption is the application's title.
  virtual void message(const QString& caption, const QString& text) { warning(caption, text); }
  // The question icon, Yes and No; true for Yes.
  virtual bool question(const QString& caption, const QString& text) = 0;
  // An empty result means the user cancelled. `filter` is "Description|*.EXT".
  virtual QString openFile(const QString& title, const QString& filter, const QString& start) = 0;
  virtual QString saveFile(const QString& title, const QString& filter, const QString& start) = 0;
  // A whole number from `min` to `max`, `value` proposed; nothing when the
  // user cancelled. Windows that never ask for one need not answer.
  virtual std::optional<int> number(const QString& caption, const QString& label, int value,
                                    int min, int max) {
    (void)caption, (void)label, (void)value, (void)min, (void)max;
    return std::nullopt;
  }

  // By default the plain dialogs, with the strip's texts handed back as given.
  virtual FilePieceAnswer openFilePiece(const FilePieceQuestion& question) {
    return pieceAnswer(question, openFile(question.title, question.filter, startOf(question)));
  }
  virtual FilePieceAnswer saveFilePiece(const FilePieceQuestion& question) {
    return pieceAnswer(question, saveFile(question.title, question.filter, startOf(question)));
  }

private:
  static QString startOf(const FilePieceQuestion& q) {
    return q.folder.isEmpty() ? q.fileName : q.folder + QStringLiteral("/") + q.fileName;
  }
  static FilePieceAnswer pieceAnswer(const FilePieceQuestion& q, const QString& file) {
    return {file, q.offset, q.length, q.baseAddress, q.option, {}};
  }
};

// The real boxes and dialogs, owned by the given window.
class QtPrompts : public Prompts {
public:
  explicit QtPrompts(QWidget* owner = nullptr) : owner_(owner) {}
  void setOwner(QWidget* owner) { owner_ = owner; }
  void warning(const QString& caption, const QString& text) override;
  void information(const QString& caption, const QString& text) override;
  void message(const QString& caption, const QString& text) override;
  bool question(const QString& caption, const QString& text) override;
  QString openFile(const QString& title, const QString& filter, const QString& start) override;
  QString saveFile(const QString& title, const QString& filter, const QString& start) override;
  std::optional<int> number(const QString& caption, const QString& label, int value, int min,
                            int max) override;

protected:
  QWidget* owner() const { return owner_; }

private:
  QWidget* owner_;
};

// "Binary firmware files (*.bin)|*.BIN" as a Qt file dialog filter.
QString qtDialogFilter(const QString& filter);

}  // namespace quorix
