// SPDX-License-Identifier: GPL-2.0-or-later
#include "DocumentStepCommand.h"

#include "ChannelDocument.h"

namespace quorix {

DocumentStepCommand::DocumentStepCommand(const QString& text, ChannelDocument& document,
                                         std::function<void()> shown)
    : QUndoCommand(text), document_(document), shown_(std::move(shown)) {}

// Steps the document back one entry of its own history; the command stores nothing of the change
// itself.
void DocumentStepCommand::undo() {
  document_.undo();
  // Cleared so the next redo steps the document forward instead of returning early.
  applied_ = false;
  shown_();
}

void DocumentStepCommand::redo() {
  if (applied_) return;  // pushed after the document noted the step
  document_.redo();
  applied_ = true;
  shown_();
}

}  // namespace quorix
