/*
 * Puts one ListChange on Qt's undo stack: undo and redo pass the stored change to undoChange or
 * redoChange on the list, then redraw; a flag skips the redo that runs on push.
 */
#include "ListChangeCommand.h"

namespace quorix {

ListChangeCommand::ListChangeCommand(const QString& text, RowList& list, ListChange change,
                                     std::function<void()> shown)
    : QUndoCommand(text), list_(list), change_(std::move(change)), shown_(std::move(shown)) {}

void ListChangeCommand::undo() {
  undoChange(list_, change_);
  applied_ = false;
  shown_();
}

void ListChangeCommand::redo() {
  if (applied_) return;  // pushed after the command ran
  redoChange(list_, change_);
  applied_ = true;
  shown_();
}

}  // namespace quorix
