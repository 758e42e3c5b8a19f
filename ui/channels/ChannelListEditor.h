// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "ChannelDocument.h"
#include "ChannelListEditorForm.h"
#include "EditorWindowRules.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QHeaderView;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTimer;
class QToolButton;
class QUndoStack;

namespace quorix {

class EditorListView;
class Prompts;
class RowListModel;

// The Channel List Editor: the channels and transponders of one firmware
// image as two lists, with the control panel, the edit panel and both popup
// menus. The list, the image, the held file and the history are a
// ChannelDocument; this window maps mouse, keys and menus onto it and draws
// the result. Its undo stack only steps the document's history.
class ChannelListEditor : public QWidget {
  Q_OBJECT
public:
  static constexpr int kClientWidth = 800;
  static constexpr int kClientHeight = 377;
  enum PageIndex { ChannelsPage = 0, TranspondersPage = 1 };

  // `prompts` (not owned) answers every box and dialog; without one the
  // window shows real ones.
  ChannelListEditor(NumberMode mode, Prompts* prompts, QWidget* parent = nullptr);
  ~ChannelListEditor() override;

  // Reads the tables of `path` into both lists; an empty path leaves them
  // empty without a message.
  void load(const QString& path);

  // --- what the user can do besides the menus ---
  void chooseAndLoad();
  void setAdvancedMode(bool on);
  void alignEditor();
  void runSearch();
  void pickSearchResult(int index);
  void setControlPanelVisible(bool visible);
  void setEditPanelVisible(bool visible);
  // The edit panel's "OK": its fields become the focused channel's.
  void applyEditPanel();
  // "Write firmware to disk": the image with the edited list, saved where
  // the user says.
  void writeFirmware();
  // Both lists to CSV files; a channel CSV read back as edits.
  void exportCsv();
  void importCsv();

  // The list holds changes that were not written to disk.
  bool hasUnwrittenChanges() const;
  // True when nothing unwritten would go, or the user agrees to drop it
  // (asked in front of this window).
  bool mayDropChanges();
  // Closes without asking: the program ends by a signal, or the user has
  // already agreed to drop what is unwritten.
  void closeWithoutQuestions();

  // The screen the mode switch measures; the window's own screen unless set.
  void setScreenArea(const QRect& area) { screenArea_ = area; }

  // --- what tests and the screenshots read back ---
  ChannelEditor& core() { return document_.editor(); }
  const ChannelEditor& core() const { return document_.editor(); }
  const ChannelDocument& document() const { return document_; }
  NumberMode numberMode() const { return document_.mode(); }
  // The file the editor holds: the one loaded, or the last one written.
  QString fileName() const;
  bool advancedMode() const { return advanced_; }
  const ChannelListEditorForm& form() const { return form_; }
  // The list the main window's tests look at.
  EditorListView* channelView() const { return form_.channelView; }
  QMenu* channelMenu() const { return channelMenu_; }
  QMenu* transponderMenu() const { return transponderMenu_; }
  QUndoStack* undoStack() const { return undoStack_; }
  // The entry of either popup menu with this text ("&&" as in the menu).
  QAction* channelAction(const QString& text) const;
  QAction* transponderAction(const QString& text) const;
  // Both popup menus as they would open now.
  void prepareMenus();

  // Mirrors the core's lists, selection, page and search box in the widgets.
  void showCore();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Asks before changes not written to disk go with the window.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void connectControlPanel();
  void buildTransponderTableActions();
  void connectPages();
  void connectEditPanel();
  void buildMenus();
  void buildOrderEntries();
  // "Apply order from...": another image the user picks orders this list.
  void applyOrderFromFile();
  // "Add channel": a new channel after the focused one, named next.
  void addChannel();
  // "Move to position...": the selection to a position the user types.
  void moveToTypedPosition();
  void layoutClient();
  void refreshEditPanel();
  void showMessage(const MaybeMessage& message);
  void onPageShown(int index);
  void onChannelSelectionChanged();
  void onDrop(int row);
  void onDragOver();
  void autoScrollTick();
  void applyPlace(const WindowRect& place);
  QRect screenArea() const;
  WindowRect framePlace() const;
  // Runs a command of the core and shows what it changed.
  template <class Command>
  void run(Command command);
  // The same for a command that may change the channel list: what it
  // changed is a step of the document's history named `text`.
  template <class Command>
  void runRecorded(const QString& text, Command command);
  // Notes what changed since `before` and puts the step on the undo stack.
  void noteChange(const QString& text, const std::vector<ListRow>& before);
  // Puts the document's newest step on the undo stack, if it noted one
  // since it had `stepsBefore` steps done.
  void pushNewStep(std::size_t stepsBefore);
  void showCaption();
  void showStatus(const QString& text);
  // The edit panel's three check boxes.
  FlagFilter panelFlags() const;

  ChannelDocument document_;
  bool advanced_ = true;
  bool syncing_ = false;
  bool controlPanelVisible_ = true;
  bool editPanelVisible_ = true;
  bool closeAgreed_ = false;
  Prompts* prompts_;
  std::unique_ptr<Prompts> ownPrompts_;
  std::optional<QRect> screenArea_;
  DragAutoScroll autoScroll_;

  ChannelListEditorForm form_;
  QUndoStack* undoStack_ = nullptr;
  QAction* expandAllAction_ = nullptr;
  QAction* collapseAllAction_ = nullptr;
  RowListModel* channelModel_ = nullptr;
  RowListModel* transponderModel_ = nullptr;

  QMenu* channelMenu_ = nullptr;
  QMenu* transponderMenu_ = nullptr;
  QAction* advancedDragAction_ = nullptr;
  QAction* jumpToTransponderAction_ = nullptr;
  QAction* viewFamilyAction_ = nullptr;
  QAction* selectTpAction_ = nullptr;
  QAction* viewTpAction_ = nullptr;
  QAction* jumpToChannelAction_ = nullptr;
  std::array<QAction*, 2> controlPanelEntries_{};
  std::array<QAction*, 2> editPanelEntries_{};
  QTimer* autoScrollTimer_ = nullptr;
};

// Opens a new editor window on `imagePath` (the last read firmware file; may
// be empty) in the given number mode, shows it and brings it to the front.
// The window deletes itself when closed.
ChannelListEditor* openChannelListEditor(QWidget* parent, const QString& imagePath, NumberMode mode,
                                         Prompts* prompts = nullptr);

}  // namespace quorix
