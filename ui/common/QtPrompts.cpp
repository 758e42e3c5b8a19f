// SPDX-License-Identifier: GPL-2.0-or-later
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "Prompts.h"

namespace quorix {

namespace {
QString withLineBreaks(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }
}  // namespace

// "Binary firmware files (*.bin)|*.BIN" -> "Binary firmware files (*.bin) (*.BIN *.bin)":
// Linux file names are case-sensitive, so both spellings of the pattern count.
QString qtDialogFilter(const QString& filter) {
  const qsizetype bar = filter.indexOf(QLatin1Char('|'));
  if (bar < 0) return filter;
  const QString pattern = filter.mid(bar + 1);
  return filter.left(bar) + QStringLiteral(" (") + pattern + QLatin1Char(' ') + pattern.toLower() +
         QLatin1Char(')');
}

void QtPrompts::warning(const QString& caption, const QString& text) {
  QMessageBox::warning(owner_, caption, withLineBreaks(text), QMessageBox::Ok);
}

void QtPrompts::information(const QString& caption, const QString& text) {
  QMessageBox::information(owner_, caption, withLineBreaks(text), QMessageBox::Ok);
}

void QtPrompts::message(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon,
                  caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption,
                  withLineBreaks(text), QMessageBox::Ok, owner_);
  box.exec();
}

bool QtPrompts::question(const QString& caption, const QString& text) {
  return QMessageBox::question(owner_, caption, withLineBreaks(text),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

QString QtPrompts::openFile(const QString& title, const QString& filter, const QString& start) {
  // As the program's open dialog always was: a typed name need not exist
  // yet (a default file to be written, or a missing file the command then
  // reports itself).
  QFileDialog dialog(owner_, title, start, qtDialogFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString QtPrompts::saveFile(const QString& title, const QString& filter, const QString& start) {
  return QFileDialog::getSaveFileName(owner_, title, start, qtDialogFilter(filter));
}

std::optional<int> QtPrompts::number(const QString& caption, const QString& label, int value,
                                     int min, int max) {
  bool ok = false;
  const int chosen = QInputDialog::getInt(owner_, caption, label, value, min, max, 1, &ok);
  if (!ok) return std::nullopt;
  return chosen;
}

}  // namespace quorix
