// The editors the main window opens: one File Editor at a time.
#include <QCoreApplication>

#include "FileEditorWindow.h"
#include "MainWindow.h"
#include "UiLook.h"

namespace quorix {

void MainWindow::openHexEditor() { openFileEditor(firstFile_); }

FileEditorWindow* MainWindow::fileEditor() const { return fileEditor_.data(); }

FileEditorWindow* MainWindow::openFileEditor(const QString& file) {
  // The open editor goes first; it keeps itself open when the user does not
  // want to lose its unsaved changes, and then nothing else opens.
  if (fileEditor_ && !fileEditor_->close()) return nullptr;
  delete fileEditor_.data();
  QCoreApplication::processEvents();
  auto* editor = new FileEditorWindow({workingCopyPath_, prompts_}, this);
  editor->setAttribute(Qt::WA_DeleteOnClose);
  fileEditor_ = editor;
  centreOnScreen(editor);
  editor->show();
  if (!file.isEmpty()) editor->openWorkspaceFile(file);
  editor->raise();
  editor->activateWindow();
  return editor;
}

}  // namespace quorix
