#pragma once
#include <QUndoCommand>
#include <functional>

#include "ListChange.h"

namespace quorix {

// One change of the channel list on the window's undo stack. It is pushed
// after the command already ran, so its first redo does nothing.
class ListChangeCommand : public QUndoCommand {
public:
  // `list` must outlive the command; `shown` redraws after undo and redo.
  ListChangeCommand(const QString& text, RowList& list, ListChange change,
                    std::function<void()> shown);

  void undo() override;
  void redo() override;

private:
  RowList& list_;
  ListChange change_;
  std::function<void()> shown_;
  bool applied_ = true;
};

}  // namespace quorix
