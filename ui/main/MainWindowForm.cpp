// SPDX-License-Identifier: GPL-2.0-or-later
#include "MainWindowForm.h"

#include <QActionGroup>
#include <QFrame>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "AreaTableView.h"
#include "ConsolePage.h"
#include "DiagnosticsPage.h"
#include "IconSet.h"
#include "MainWindow.h"
#include "StatusBarPanels.h"
#include "UiLook.h"

namespace quorix {

namespace {

// The strip sits between two 1-px lines at y 0 and y 38, so the pages start at y 39 (2 + 37).
constexpr int kToolBarHeight = 37;
constexpr int kStatusBarHeight = 22;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// A tool button's glyph: one of our icons, with a short badge where the
// icon alone would not tell the buttons apart.
QIcon toolGlyph(const ToolSpot& spot) {
  // A 16 x 16 transparent glyph; the badge is drawn over the icon's lower half.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  IconSet::instance().draw(painter, 0, 0, iconIndex(spot.icon));
  const QString badge = spot.badge ? text(spot.badge) : QString();
  if (!badge.isEmpty()) {
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    // One character gets an 8 x 8 box in the bottom-right quarter (x 8). Two or more, such as
    // "PG", get a 12 x 8 box from x 4, so the text fits.
    const QRect badgeRect(badge.size() > 1 ? 4 : 8, 8, badge.size() > 1 ? 12 : 8, 8);
    painter.setBrush(QColor(QRgb(spot.badgeColour)));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(badgeRect, 2, 2);
    painter.setPen(Qt::white);
    painter.drawText(badgeRect, Qt::AlignCenter, badge);
  }
  return QIcon(pixmap);
}

// The three "Set all areas" buttons have a badge but no icon, and still count as glyph buttons.
bool hasGlyph(const ToolSpot& spot) { return spot.icon != Icon::None || spot.badge; }

void horizontalLine(QWidget* parent, int y) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(0, y, MainWindow::kClientWidth, 1);
}

// Both Check and Radio rows become checkable here; radio entries only become exclusive once
// addToMenu puts them in the menu's group.
QAction* makeAction(const CommandRow& row, QMainWindow& window) {
  auto* action = new QAction(text(row.text), &window);
  action->setStatusTip(text(row.hint));  // the hint panel
  // A tool button shows this beside the pointer and in the hint panel.
  action->setToolTip(text(row.tool.hint ? row.tool.hint : row.hint));
  // An empty shortcut string means no shortcut; only "Break" has one, Esc.
  if (row.shortcut[0] != '\0') action->setShortcut(QKeySequence(text(row.shortcut)));
  if (row.mark != Mark::None) {
    action->setCheckable(true);
    action->setChecked(row.markedAtStart);
  }
  return action;
}

// The button triggers its command's action and shows the action's tool tip
// as its hint; MainWindow::refreshCommands enables it with the action.
QToolButton* makeToolButton(const CommandRow& row, QAction* action, QWidget* strip) {
  auto* button = new QToolButton(strip);
  // Fixed geometry inside the strip: x and width from the row, y 8, 22 px high.
  button->setGeometry(row.tool.x, 8, row.tool.width, 22);
  if (hasGlyph(row.tool)) {
    // The glyph is the button's alone: an icon on the action, even one hidden
    // in the menu, would widen the menu by an icon column.
    button->setIcon(toolGlyph(row.tool));
    button->setAutoRaise(true);
  } else {
    button->setText(action->text());
    QFont small = dialogFont();
    small.setPointSize(7);
    small.setBold(true);
    button->setFont(small);
  }
  button->setStatusTip(action->toolTip());  // the hint panel
  button->setToolTip(action->toolTip());    // and beside the pointer, where the eye is
  // The button only forwards clicks; checking and enabling stay with the action.
  QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
  return button;
}

class FormBuilder {
public:
  FormBuilder(QMainWindow& window, const MainWindowModels& models)
      : window_(window), models_(models) {}

  // In the order the focus goes through the controls: tool bar, pages, status bar.
  MainWindowForm build() {
    // The order matters: the strip must exist before buttons are placed in it; the actions must
    // exist before makeToolButton looks one up; the default files menu comes last so it follows
    // the Config entries.
    buildToolBarStrip();
    buildCommands();
    buildToolButtons();
    buildPagesAndStatusBar();
    buildDefaultFilesMenu();
    return form_;
  }

private:
  void buildToolBarStrip() {
    using W = MainWindow;
    form_.client = new QWidget(&window_);
    form_.client->setFixedSize(W::kClientWidth, W::kClientHeight);
    window_.setCentralWidget(form_.client);

    horizontalLine(form_.client, 0);
    strip_ = new QWidget(form_.client);
    strip_->setGeometry(0, 1, W::kClientWidth, kToolBarHeight);
    horizontalLine(form_.client, 1 + kToolBarHeight);
  }

  // From left to right.
  void buildToolButtons() {
    std::vector<const CommandRow*> onToolBar;
    for (const CommandRow& row : commandRows())
      if (row.tool.x >= 0) onToolBar.push_back(&row);
    // Widgets are created left to right, so Qt's default tab order, which follows creation, runs
    // across the tool bar in the same direction.
    std::sort(onToolBar.begin(), onToolBar.end(),
              [](const CommandRow* a, const CommandRow* b) { return a->tool.x < b->tool.x; });
    for (const CommandRow* row : onToolBar)
      form_.toolButtons[indexOf(row->id)] = makeToolButton(*row, form_.action(row->id), strip_);
  }

  void buildPagesAndStatusBar() {
    using W = MainWindow;
    const int panelTop = 2 + kToolBarHeight;
    const int statusTop = W::kClientHeight - kStatusBarHeight;
    auto* panel = new QWidget(form_.client);
    // The height stops at statusTop - 1, leaving the row for the line above the status bar.
    panel->setGeometry(0, panelTop, W::kClientWidth, statusTop - 1 - panelTop);
    form_.pages = new QTabWidget(panel);
    form_.pages->setTabPosition(QTabWidget::East);
    form_.pages->setGeometry(8, 8, 721, 441);

    auto* flashroms = new QWidget;
    form_.areaTable = new AreaTableView(models_.areas, flashroms);
    form_.areaTable->move(0, 0);
    form_.pages->addTab(flashroms, QStringLiteral("Flashroms"));
    // The diagnostics and console pages are made without a parent; addTab reparents them to the
    // tab widget.
    form_.diagnostics = new DiagnosticsPage(models_.diagnosticsHost);
    form_.pages->addTab(form_.diagnostics, QStringLiteral("Diagnostics"));
    form_.console = new ConsolePage;
    form_.pages->addTab(form_.console, QStringLiteral("Quorix Guard"));

    horizontalLine(form_.client, statusTop - 1);
    form_.statusPanels = new StatusBarPanels(models_.status, form_.client);
    form_.statusPanels->setGeometry(0, statusTop, W::kClientWidth, kStatusBarHeight);
  }

  void buildCommands() {
    for (const CommandRow& row : commandRows()) {
      QAction* action = makeAction(row, window_);
      // Indexed by command, not by row position, so form_.action(id) finds the action whatever the
      // table order.
      form_.actions[indexOf(row.id)] = action;
      if (row.menu == MenuId::None)
        window_.addAction(action);  // its shortcut works anywhere in the window
      else
        addToMenu(row, action);
    }
  }

  void addToMenu(const CommandRow& row, QAction* action) {
    QMenu* menu = menuFor(row.menu);
    if (row.separatorBefore) menu->addSeparator();
    menu->addAction(action);
    // One group per menu, and a QActionGroup is exclusive by default: checking "High priority"
    // unchecks "Idle priority".
    if (row.mark == Mark::Radio) radioGroup(row.menu)->addAction(action);
  }

  // A menu is made where its first entry comes.
  QMenu* menuFor(MenuId id) {
    // A reference into form_.menus, so the assignments below fill the cache and each menu is made
    // only once.
    QMenu*& menu = form_.menus[static_cast<int>(id)];
    if (menu) return menu;
    const MenuRow& row = menuRow(id);
    if (row.parent == MenuId::None) {
      menu = window_.menuBar()->addMenu(text(row.title));
    } else {
      // Recursion makes the parent first. "Quorix Guard" is made when "Idle priority" comes, right
      // after "Reset Interface", so it sits there inside the Quorix menu, after a separator.
      QMenu* parent = menuFor(row.parent);
      if (row.separatorBefore) parent->addSeparator();
      menu = parent->addMenu(text(row.title));
    }
    // An empty hint gives an empty status tip.
    menu->menuAction()->setStatusTip(text(row.hint));
    return menu;
  }

  QActionGroup* radioGroup(MenuId id) {
    QActionGroup*& group = radioGroups_[static_cast<int>(id)];
    // Parented to the window, which owns the groups after the builder is gone.
    if (!group) group = new QActionGroup(&window_);
    return group;
  }

  void buildDefaultFilesMenu() {
    QMenu* config = menuFor(MenuId::Config);
    config->addSeparator();
    QMenu* defaults = config->addMenu(QStringLiteral("Default files ..."));
    defaults->menuAction()->setStatusTip(
        QStringLiteral("Select you favorite workfiles for automatic operations ..."));
    // One submenu per job file kind, each holding a single action that starts with empty text; the
    // actions are kept by kind index.
    for (int index = 0; index < kJobFileKinds; ++index) {
      const DefaultFileMenu& entry = defaultFileMenu(static_cast<JobFile>(index));
      QMenu* submenu = defaults->addMenu(text(entry.caption));
      submenu->menuAction()->setStatusTip(text(entry.hint));
      form_.defaultFileActions[index] = submenu->addAction(QString());
    }
  }

  QMainWindow& window_;
  // Held by reference; the builder is a temporary inside buildMainWindowForm, so the models only
  // need to outlive that call.
  const MainWindowModels& models_;
  MainWindowForm form_;
  QWidget* strip_ = nullptr;
  // Zero-initialised, so radioGroup can test each slot for null.
  std::array<QActionGroup*, kMenuCount> radioGroups_{};
};

}  // namespace

MainWindowForm buildMainWindowForm(QMainWindow& window, const MainWindowModels& models) {
  // The form comes back by value, as a set of pointers; the widgets themselves belong to the
  // window through their parents.
  return FormBuilder(window, models).build();
}

}  // namespace quorix
