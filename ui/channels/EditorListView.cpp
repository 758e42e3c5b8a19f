// SPDX-License-Identifier: GPL-2.0-or-later
#include "EditorListView.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

#include "RowDelegates.h"
#include "RowListModel.h"

namespace quorix {

// Only a list built with dragsRows gets extended selection and drag and drop; its drop indicator
// stays off because the window, not the view, places dropped rows.
EditorListView::EditorListView(bool dragsRows, QWidget* parent) : QListView(parent) {
  setUniformItemSizes(true);
  // Per-item scrolling makes the vertical scroll bar count rows, which topRow and setTopRow rely
  // on.
  setVerticalScrollMode(ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setSelectionMode(dragsRows ? ExtendedSelection : SingleSelection);
  setEditTriggers(NoEditTriggers);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setFrameShape(QFrame::NoFrame);
  setAutoScroll(false);  // the window scrolls while dragging, after a rest
  setMouseTracking(false);
  if (dragsRows) {
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
  }
}

int EditorListView::topRow() const { return verticalScrollBar()->value(); }

void EditorListView::setTopRow(int row) { verticalScrollBar()->setValue(row); }

int EditorListView::pageRows() const {
  // A 100-pixel viewport gives 100 / 18 = 5 rows; the floor of 1 covers a viewport shorter than
  // one row.
  return std::max(1, viewport()->height() / kEditorRowHeight);
}

// Character keys do nothing in these lists; navigation keys and shortcuts
// work as usual.
void EditorListView::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // A key counts as a character when its text starts with a printable character and neither Ctrl
  // nor Alt is held; ignoring it passes it on to the parent widget.
  const bool character = !text.isEmpty() && text.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (character) {
    event->ignore();
    return;
  }
  QListView::keyPressEvent(event);
}

QMimeData* EditorListView::dragData() const {
  auto* data = new QMimeData;
  data->setData(RowListModel::kDragType, dragIdentity());
  return data;
}

void EditorListView::startDrag(Qt::DropActions actions) {
  const QModelIndexList rows = selectedIndexes();
  if (rows.isEmpty() || !model()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(dragData());
  dragging_ = true;
  // exec runs its own event loop until the drop or cancel, so dragging_ is true just for that
  // span.
  drag->exec(actions, Qt::MoveAction);
  dragging_ = false;
}

// Only rows of this very list are taken: the drag names the list it left.
bool EditorListView::acceptsDrag(const QDropEvent* event) const {
  return event->mimeData()->data(RowListModel::kDragType) == dragIdentity();
}

QByteArray EditorListView::dragIdentity() const {
  // The process id and this view's address in hex, so a drag from another list, or from another
  // running copy of the program, never matches.
  return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
         QByteArray::number(reinterpret_cast<quintptr>(this), 16);
}

void EditorListView::dragEnterEvent(QDragEnterEvent* event) {
  if (!acceptsDrag(event)) return event->ignore();
  event->acceptProposedAction();
  emit draggedOver();
}

void EditorListView::dragMoveEvent(QDragMoveEvent* event) {
  if (!acceptsDrag(event)) return event->ignore();
  event->acceptProposedAction();
  emit draggedOver();
}

void EditorListView::dropEvent(QDropEvent* event) {
  if (!acceptsDrag(event)) return event->ignore();
  // The rows are rearranged by the window; the view must not move any itself.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  const QModelIndex at = indexAt(event->position().toPoint());
  emit rowsDropped(at.isValid() ? at.row() : -1);
}

}  // namespace quorix
