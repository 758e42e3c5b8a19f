// Stand-in for the File Editor until it arrives: a window that names the
// file it was asked to open.
#include <QLabel>
#include <QWidget>

#include "EditorWindows.h"

namespace quorix {

QWidget* createFileEditorWindow(QWidget* owner, const QString& file) {
  auto* window = new QWidget(owner, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QStringLiteral("File Editor"));
  window->setObjectName(QStringLiteral("FileEditor"));
  window->setProperty("file", file);
  auto* label = new QLabel(
      file.isEmpty() ? QStringLiteral("No file opened.") : QStringLiteral("File: %1").arg(file),
      window);
  label->setGeometry(8, 8, 464, 20);
  window->setFixedSize(480, 36);
  return window;
}

}  // namespace quorix
