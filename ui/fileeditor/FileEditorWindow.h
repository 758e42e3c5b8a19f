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
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "HexPage.h"
#include "PatternSearch.h"
#include "SearchResults.h"
#include "Workspace.h"

namespace quorix {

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
  static constexpr int kResultRowHeight = 15;
  static constexpr int kHistoryRowHeight = 17;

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
  void cancelLongRun() { cancel_ = true; }
  // True when closing may go on (nothing unsaved, or the user let it go).
  bool confirmDiscard();

  // --- what tests and the screenshots read back ---
  bool busy() const { return worker_ != nullptr; }
  Workspace& workspace() { return workspace_; }
  HexPage& page() { return page_; }
  HexGrid* grid() const { return grid_; }
  QTabWidget* pages() const { return pages_; }
  QLineEdit* baseEdit() const { return baseEdit_; }
  QLineEdit* jumpEdit() const { return jumpEdit_; }
  QLabel* fileOffsetPanel() const { return fileOffset_; }
  QComboBox* patternBox() const { return patternBox_; }
  QLabel* patternModeLabel() const { return patternModeLabel_; }
  QLabel* searchModeLabel() const { return searchModeLabel_; }
  QToolButton* previousButton() const { return previousButton_; }
  QToolButton* nextButton() const { return nextButton_; }
  QToolButton* saveButton() const { return saveButton_; }
  QListView* resultsView() const { return resultsView_; }
  ResultsModel* results() const { return results_; }
  QListWidget* historyList() const { return history_; }
  QFrame* fillPanel() const { return fillPanel_; }
  QLineEdit* fillStart() const { return fillStart_; }
  QLineEdit* fillEnd() const { return fillEnd_; }
  QLineEdit* fillValue() const { return fillValue_; }
  QLabel* statusLine() const { return status_; }
  QToolButton* autoScrollButton() const { return autoScroll_; }
  QScrollBar* scrollBar() const { return scrollBar_; }
  const ResultNavigation& navigation() const { return navigation_; }

signals:
  void longRunFinished();

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildEditorTab(QWidget* tab);
  void buildResultsTab(QWidget* tab);
  void buildHistoryTab(QWidget* tab);
  void buildFillPanel(QWidget* parent);
  // Ctrl+O, Ctrl+S, Ctrl+F (the pattern box), F3 (next result), Ctrl+G ("Jump to:").
  void addShortcuts();
  QToolButton* toolButton(QWidget* parent, int left, int top, int glyph, const QString& tip);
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
  void lockControlsForLongRun();
  void unlockControlsAfterLongRun();
  void jumpTo(std::uint64_t fileOffset);
  void afterFill(const Outcome<>& filled);

  Prompts* prompts_;
  Workspace workspace_;
  HexPage page_;
  PatternMode mode_ = PatternMode::Text;
  ResultNavigation navigation_;
  std::vector<std::string> patternHistory_;

  QTabWidget* pages_ = nullptr;
  HexGrid* grid_ = nullptr;
  QScrollBar* scrollBar_ = nullptr;
  QToolButton* saveButton_ = nullptr;
  QToolButton* openButton_ = nullptr;
  std::array<QToolButton*, 3> modeButtons_{};
  std::array<QToolButton*, 4> viewButtons_{};
  QToolButton* autoScroll_ = nullptr;
  QLabel* fileOffset_ = nullptr;
  QLineEdit* baseEdit_ = nullptr;
  QLineEdit* jumpEdit_ = nullptr;
  QLabel* patternModeLabel_ = nullptr;
  QLabel* searchModeLabel_ = nullptr;
  QComboBox* patternBox_ = nullptr;
  QToolButton* previousButton_ = nullptr;
  QToolButton* searchButton_ = nullptr;
  QToolButton* nextButton_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QListView* resultsView_ = nullptr;
  ResultsModel* results_ = nullptr;
  QListWidget* history_ = nullptr;
  QFrame* fillPanel_ = nullptr;
  QLineEdit* fillStart_ = nullptr;
  QLineEdit* fillEnd_ = nullptr;
  QLineEdit* fillValue_ = nullptr;
  QTimer autoScrollTimer_;
  QTimer progressTimer_;

  QThread* worker_ = nullptr;
  std::vector<QPointer<QWidget>> lockedForLongRun_;  // controls the running worker turned off
  std::atomic<bool> cancel_{false};
  std::atomic<std::uint64_t> progressDone_{0};
  std::atomic<std::uint64_t> progressTotal_{0};
};

}  // namespace quorix
