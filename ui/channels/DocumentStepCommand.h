// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QUndoCommand>
#include <functional>

namespace quorix {

class ChannelDocument;

// One step of a ChannelDocument's history on the window's undo stack, so
// that the window's Undo and Redo entries (their texts, their enabled state)
// follow the document. The history itself is the document's: this only
// steps it. It is pushed after the document noted the step, so its first
// redo does nothing.
class DocumentStepCommand : public QUndoCommand {
public:
  // `document` must outlive the command; `shown` redraws after undo and redo.
  DocumentStepCommand(const QString& text, ChannelDocument& document,
                      std::function<void()> shown);

  void undo() override;
  void redo() override;

private:
  ChannelDocument& document_;
  std::function<void()> shown_;
  bool applied_ = true;
};

}  // namespace quorix
