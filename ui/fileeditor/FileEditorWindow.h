// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "FileEditorForm.h"
#include "FileEditorSession.h"
#include "HexPage.h"
#include "PatternSearch.h"
#include "SearchResults.h"
#include "Workspace.h"

namespace quorix {

class ComparePanel;
class HexGrid;
class Prompts;
class ResultsModel;

struct FileEditorSetup {
  // The working copy: "<files folder>/quorix.TBF".
  QString workingCopy;
  // Not owned; every box and dialog goes through it.
  Prompts* prompts = nullptr;
};

// The File Editor: a hex view and editor over a workspace (a working copy
// of the opened file), with search, fill, reload and the integrity check.
// Long scans run on a worker thread with a progress bar and Cancel.
class FileEditorWindow : public QWidget {
  Q_OBJECT
public:
  static constexpr int kClientWidth = 676;
  static constexpr int kClientHeight = 456;
  // An undo or redo of more bytes than this runs on the worker thread.
  static constexpr std::uint64_t kStepInPlace = 1u << 20;

  explicit FileEditorWindow(const FileEditorSetup& setup, QWidget* parent = nullptr);
  ~FileEditorWindow() override;

  // --- what the user (and the main window) can do ---
  // Starts opening `name` (the copy to the working copy runs on the worker
  // thread; busy() tells when it is done).
  void openWorkspaceFile(const QString& name);
  void openClicked();
  void saveClicked();
  void setPatternMode(PatternMode mode);
  void searchClicked();
  void previousResult();
  void nextResult();
  void jumpToResult();
  void deleteResults();
  void clearResults();
  void showFillPanel();
  void fillClicked(bool reload);
  void hideFillPanel();
  void integrityCheck();
  void applyBaseClicked();
  void jumpClicked();
  void setGroupBytes(int bytes);
  void setAutoScroll(bool on);
  void cancelLongRun() { session_.cancelWork(); }
  // Ctrl+Z and Ctrl+Y (Ctrl+Shift+Z) and the buttons beside the tabs.
  void undoClicked();
  void redoClicked();
  void setJournalSettings(const JournalSettings& settings);
  // The clipboard. Ctrl+C puts the selection there as raw bytes and as hex
  // text at once; the grid's menu offers each form alone and the C array.
  enum class CopyForm { BytesAndHexText, Bytes, HexText, CArray };
  void copySelection(CopyForm form);
  // Ctrl+V: raw bytes when the clipboard has them, else its text read as
  // hex bytes, over the working copy at the cursor (or after its end).
  void pasteClipboard(FileEditorSession::PastePlace place);
  // A file opened beside the workspace in a grid of its own that scrolls
  // with the editor's; F8 and Shift+F8 step to the next and previous
  // difference. The compare button asks for the file, or stops comparing.
  void compareButtonClicked();
  void openCompared(const QString& name);
  void closeCompared();
  void stepToDifference(bool forward);
  ComparePanel* comparePanel() const { return comparePanel_; }
  // The value inspector beside the grid (Ctrl+I); the window widens for it.
  void setInspectorShown(bool shown);
  // A value typed into the inspector's row `row`: written at the cursor,
  // as one undo step.
  void inspectorValueTyped(int row, const QString& text);
  // True when closing may go on (nothing unsaved, or the user let it go).
  bool confirmDiscard();

  // --- what tests and the screenshots read back ---
  // A long operation holds the session, or its ending has not run yet.
  bool busy() const { return session_.busy() || afterLongRun_ != nullptr; }
  FileEditorSession& session() { return session_; }
  // The workspace as the session shows it (as it was when the worker started, while it runs).
  WorkspaceView workspace() const { return session_.view(); }
  HexPage& page() { return page_; }
  const FileEditorForm& form() const { return form_; }
  ResultsModel* results() const { return results_; }
  const ResultNavigation& navigation() const { return navigation_; }
  // The controls the main window's screenshots drive.
  HexGrid* grid() const { return form_.grid; }
  QTabWidget* pages() const { return form_.pages; }
  QLineEdit* baseEdit() const { return form_.baseEdit; }
  QComboBox* patternBox() const { return form_.patternBox; }
  QLineEdit* fillEnd() const { return form_.fillEnd; }
  QLineEdit* fillValue() const { return form_.fillValue; }

signals:
  void longRunFinished();

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void connectEditorTab();
  void connectFillPanel();
  void connectListTabs();
  // Ctrl+O, Ctrl+S, Ctrl+F (the pattern box), F3 (next result), Ctrl+G ("Jump to:").
  void addShortcuts();
  void pageChanged();
  void refreshPage();
  void showHistory();
  void warn(const QString& caption, const std::string& text);
  // A refusal, in the box with the "Error" caption.
  void warnError(const std::string& text);
  Outcome<> jumpToTypedAddress();
  void plainMessage(const std::string& text);
  QString captionText() const;
  void selectResult(int row);
  void updateNavigationButtons();
  // Runs `work` on a worker thread with the progress bar and Cancel shown;
  // `done` runs on this thread afterwards.
  void runLong(const QString& what, std::function<void(const LongRun&)> work,
               std::function<void()> done);
  void longRunEnded();
  void lockControlsForLongRun();
  void unlockControlsAfterLongRun();
  void jumpTo(std::uint64_t fileOffset);
  void afterFill(const Outcome<>& filled);
  // Whether a change of `length` bytes may go ahead, and with its undo
  // step: one too large for the journal is asked about first (nothing when
  // the technician says no).
  std::optional<Journaling> journalingFor(const std::string& what, std::uint64_t length);
  void stepJournal(bool undoing);
  void afterJournalStep(const Outcome<std::uint64_t>& step);
  void updateUndoButtons();
  void updateInspector();
  void showGridMenu(const QPoint& at);
  // Widens the window for the inspector and the compare panel shown.
  void layoutSidePanels();
  void showDifferenceCount(const Outcome<DifferenceCount>& counted);
  void buildJournalMenu();

  Prompts* prompts_;
  FileEditorSession session_;
  HexPage& page_;
  PatternMode mode_ = PatternMode::Text;
  ResultNavigation navigation_;
  std::vector<std::string> patternHistory_;

  FileEditorForm form_;
  ResultsModel* results_ = nullptr;
  ComparePanel* comparePanel_ = nullptr;
  QTimer autoScrollTimer_;
  QTimer progressTimer_;

  std::vector<QPointer<QWidget>> lockedForLongRun_;  // controls the running worker turned off
  std::function<void()> afterLongRun_;               // what runs here when the worker is done
};

}  // namespace quorix
