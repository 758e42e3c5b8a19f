#pragma once
#include <QString>

class QWidget;

namespace quorix {

// Every message box, question and file dialog of the main window goes through
// here, so that tests answer them without a modal box. A "\r" in a text is a
// line break.
class Prompts {
public:
  virtual ~Prompts() = default;
  // The warning icon and a single OK button.
  virtual void warning(const QString& caption, const QString& text) = 0;
  // No icon and a single OK button; an empty caption is the application's title.
  virtual void message(const QString& caption, const QString& text) { warning(caption, text); }
  // The question icon, Yes and No; true for Yes.
  virtual bool question(const QString& caption, const QString& text) = 0;
  // An empty result means the user cancelled. `filter` is "Description|*.EXT".
  virtual QString openFile(const QString& title, const QString& filter, const QString& start) = 0;
  virtual QString saveFile(const QString& title, const QString& filter, const QString& start) = 0;
};

// The real boxes and dialogs, owned by the given window.
class QtPrompts : public Prompts {
public:
  explicit QtPrompts(QWidget* owner = nullptr) : owner_(owner) {}
  void setOwner(QWidget* owner) { owner_ = owner; }
  void warning(const QString& caption, const QString& text) override;
  void message(const QString& caption, const QString& text) override;
  bool question(const QString& caption, const QString& text) override;
  QString openFile(const QString& title, const QString& filter, const QString& start) override;
  QString saveFile(const QString& title, const QString& filter, const QString& start) override;

private:
  QWidget* owner_;
};

}  // namespace quorix
