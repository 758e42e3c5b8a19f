// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "ClickableLabel.h"

namespace quorix {

// The page "Quorix Guard": the guard's console with its command field.
class ConsolePage : public QWidget {
  Q_OBJECT
public:
  explicit ConsolePage(QWidget* parent = nullptr);

  // Appends one time-stamped line.
  void addLine(const QString& text);
  QStringList lines() const;
  void clear();

  QLineEdit* commandField() const { return command_; }
  QPushButton* sendButton() const { return send_; }
  QPushButton* restartButton() const { return restart_; }
  QLabel* logbookLabel() const { return label_; }
  QPlainTextEdit* console() const { return console_; }

signals:
  // The command field's text, on Send or Enter.
  void sendRequested(const QString& text);
  void restartRequested();
  void logbookRequested();

private:
  void sendField();

  ClickableLabel* label_;
  QLineEdit* command_;
  QPushButton* send_;
  QPushButton* restart_;
  QPlainTextEdit* console_;
};

}  // namespace quorix
