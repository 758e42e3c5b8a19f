// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "Prompts.h"

namespace quorix {

// Answers every box and dialog at once and remembers what was asked, so a
// test can look at the boxes a job showed without a modal loop.
class ScriptedPrompts : public Prompts {
public:
  struct Shown {
    QString kind;  // "warning", "information", "message", "question", "open", "save", "number"
    QString caption;
    QString text;
    QString filter = {};  // of a file dialog
    QString start = {};   // where a file dialog starts
  };

  void warning(const QString& caption, const QString& text) override {
    shown.push_back({QStringLiteral("warning"), caption, text});
  }
  void information(const QString& caption, const QString& text) override {
    shown.push_back({QStringLiteral("information"), caption, text});
  }
  void message(const QString& caption, const QString& text) override {
    shown.push_back({QStringLiteral("message"), caption, text});
  }
  bool question(const QString& caption, const QString& text) override {
    shown.push_back({QStringLiteral("question"), caption, text});
    if (whileAsking) whileAsking();
    if (answers.empty()) return defaultAnswer;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  QString openFile(const QString& title, const QString& filter, const QString& start) override {
    shown.push_back({QStringLiteral("open"), title, {}, filter, start});
    return nextFile();
  }
  QString saveFile(const QString& title, const QString& filter, const QString& start) override {
    shown.push_back({QStringLiteral("save"), title, {}, filter, start});
    return nextFile();
  }

  std::optional<int> number(const QString& caption, const QString& label, int value, int min,
                            int max) override {
    shown.push_back({QStringLiteral("number"), caption,
                     QStringLiteral("%1 (%2 to %3, %4 proposed)").arg(label).arg(min).arg(max).arg(value)});
    if (numbers.empty()) return std::nullopt;
    const int number = numbers.front();
    numbers.pop_front();
    return number;
  }

  int count(const QString& caption) const {
    int n = 0;
    for (const Shown& s : shown) n += s.caption == caption;
    return n;
  }
  const Shown* last() const { return shown.empty() ? nullptr : &shown.back(); }
  QStringList captions() const {
    QStringList list;
    for (const Shown& s : shown) list << s.caption + QStringLiteral(": ") + s.text;
    return list;
  }

  std::vector<Shown> shown;
  std::deque<bool> answers;
  bool defaultAnswer = false;
  // Runs while a question is open, before its answer: a test that leaves the
  // question up for a while.
  std::function<void()> whileAsking;
  std::deque<QString> files;  // answers of the file dialogs; empty means cancel
  std::deque<int> numbers;    // answers of the number questions; none means cancel

private:
  QString nextFile() {
    if (files.empty()) return {};
    QString file = files.front();
    files.pop_front();
    return file;
  }
};

}  // namespace quorix
