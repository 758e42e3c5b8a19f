// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QListView>

class QMimeData;

namespace quorix {

// The editor's owner-drawn lists: fixed 18-pixel rows, scrolled a row at a
// time (so the scroll bar's value is the top row), no type-to-find. The
// channel list also drags its rows and takes drops, but leaves what a drop
// does to the window: it reports where the rows landed.
class EditorListView : public QListView {
  Q_OBJECT
public:
  explicit EditorListView(bool dragsRows, QWidget* parent = nullptr);

  int topRow() const;
  void setTopRow(int row);
  // Rows fully visible at once.
  int pageRows() const;
  // A drag started here runs.
  bool dragging() const { return dragging_; }
  // What a drag of this list's rows carries (the rows stay in the core).
  QMimeData* dragData() const;

signals:
  // `row` is the row under the pointer, -1 below the last row.
  void rowsDropped(int row);
  void draggedOver();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyboardSearch(const QString&) override {}
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  bool acceptsDrag(const QDropEvent* event) const;
  QByteArray dragIdentity() const;
  bool dragging_ = false;
};

}  // namespace quorix
