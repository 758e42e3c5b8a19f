// SPDX-License-Identifier: GPL-2.0-or-later
// The editors the main window opens: one File Editor at a time, Channel
// List Editors as many as the user likes.
#include <QCoreApplication>

#include "ChannelListEditor.h"
#include "ConsolePage.h"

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

// Every editor is asked before any closes, so that a "No" in the last one
// still finds the others as they were. After a signal nobody may be there to
// answer: the editors go unwritten, and the logbook says which held changes.
bool MainWindow::closeChannelListEditors() {
  QList<ChannelListEditor*> open;
  for (ChannelListEditor* editor : findChildren<ChannelListEditor*>(Qt::FindDirectChildrenOnly))
    if (editor->isVisible()) open << editor;
  for (ChannelListEditor* editor : open) {
    if (!editor->hasUnwrittenChanges()) continue;
    if (quitWithoutQuestions_)
      form_.console->addLine(editor->windowTitle() +
                             QStringLiteral(": changes not written to disk were dropped"));
    else if (!editor->mayDropChanges())
      return false;
  }
  for (ChannelListEditor* editor : open) editor->closeWithoutQuestions();
  return true;
}

}  // namespace quorix
