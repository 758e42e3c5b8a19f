// SPDX-License-Identifier: GPL-2.0-or-later
#include "ConsolePage.h"

#include <QScrollBar>
#include <QValidator>

#include "Logbook.h"
#include "UiLook.h"

namespace quorix {

namespace {
// Every letter typed (or pasted) into the command field becomes upper case.
class UpperCaseValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    // The validator rewrites the input in place and never rejects it, so setMaxLength is the only
    // limit on the field.
    input = input.toUpper();
    return Acceptable;
  }
};
}  // namespace

ConsolePage::ConsolePage(QWidget* parent) : QWidget(parent) {
  setFont(dialogFont());
  label_ = new ClickableLabel(QStringLiteral("Quorix Command:"), this);
  label_->setGeometry(8, 16, 100, 16);
  label_->setStatusTip(QStringLiteral("Click to write the console to the logbook and empty it."));
  // Empty: a first Enter must not stop the guard.
  command_ = new QLineEdit(this);
  command_->setGeometry(112, 8, 393, 21);
  command_->setValidator(new UpperCaseValidator(command_));
  command_->setMaxLength(100);
  send_ = new QPushButton(QStringLiteral("Send"), this);
  send_->setGeometry(520, 8, 81, 25);
  restart_ = new QPushButton(QStringLiteral("Restart"), this);
  restart_->setGeometry(613, 8, 75, 25);
  // Restart starts disabled.
  restart_->setEnabled(false);

  console_ = new QPlainTextEdit(this);
  console_->setGeometry(0, 41, 696, 392);
  console_->setFont(monospaceFont(13));
  // Long lines wrap at the widget's width, and the scroll bar is always shown.
  console_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  console_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette look = console_->palette();
  look.setColor(QPalette::Base, colourOf(ColourWord::LightGrey));
  look.setColor(QPalette::Text, Qt::black);
  // The selection stays visible when the console loses the focus.
  look.setColor(QPalette::Inactive, QPalette::Highlight,
                look.color(QPalette::Active, QPalette::Highlight));
  look.setColor(QPalette::Inactive, QPalette::HighlightedText,
                look.color(QPalette::Active, QPalette::HighlightedText));
  console_->setPalette(look);

  connect(label_, &ClickableLabel::clicked, this, &ConsolePage::logbookRequested);
  // Enter sends the command and then empties the field. The Send button sends without clearing, so
  // the same command can be sent again.
  connect(command_, &QLineEdit::returnPressed, this, [this] {
    sendField();
    command_->clear();
  });
  connect(send_, &QPushButton::clicked, this, &ConsolePage::sendField);
  connect(restart_, &QPushButton::clicked, this, &ConsolePage::restartRequested);
}

void ConsolePage::sendField() { emit sendRequested(command_->text()); }

void ConsolePage::addLine(const QString& text) {
  // After each appended line the console scrolls to the bottom, so the newest line stays in view.
  console_->appendPlainText(QString::fromStdString(stampedConsoleLine(text.toStdString())));
  console_->verticalScrollBar()->setValue(console_->verticalScrollBar()->maximum());
}

QStringList ConsolePage::lines() const {
  const QString text = console_->toPlainText();
  // An empty console gives an empty list. Splitting an empty string would give one empty line.
  if (text.isEmpty()) return {};
  return text.split(QLatin1Char('\n'));
}

void ConsolePage::clear() { console_->clear(); }

}  // namespace quorix
