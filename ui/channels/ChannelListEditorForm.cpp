// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelListEditorForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include "EditorIcons.h"
#include "EditorListView.h"
#include "RowDelegates.h"
#include "UiLook.h"

namespace quorix {

namespace {

using Form = ChannelListEditorForm;

// The header has no view of its own. Its empty model only carries the column titles and any
// smaller per-column font. Each pair is a title and that column's fixed width in pixels.
QHeaderView* makeHeader(QWidget* parent,
                        std::initializer_list<std::pair<const char*, int>> sections) {
  auto* model = new QStandardItemModel(0, int(sections.size()), parent);
  int column = 0;
  for (const auto& [title, width] : sections) {
    model->setHeaderData(column, Qt::Horizontal, QString::fromLatin1(title));
    ++column;
  }
  auto* header = new QHeaderView(Qt::Horizontal, parent);
  header->setModel(model);
  header->setDefaultAlignment(Qt::AlignCenter);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setHighlightSections(false);
  header->setSectionsClickable(true);
  header->setFont(dialogFont());
  // A heading wider than its fixed section is set smaller: the header would
  // otherwise cut it.
  const int margins =
      2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
  column = 0;
  for (const auto& [title, width] : sections) {
    QFont font = header->font();
    const QString text = QString::fromLatin1(title);
    // The font shrinks in 0.5-point steps until the title fits or the size reaches 6 points. For
    // example, a title 8 pixels too wide for its section is stepped down until it fits, and at 6
    // points it is left as it is, even if still too wide.
    while (QFontMetrics(font).horizontalAdvance(text) + margins > width && font.pointSizeF() > 6)
      font.setPointSizeF(font.pointSizeF() - 0.5);
    // Only a shrunk column gets its own FontRole. The others keep the header's dialog font.
    if (font != header->font()) model->setHeaderData(column, Qt::Horizontal, font, Qt::FontRole);
    header->resizeSection(column++, width);
  }
  // The last section takes up whatever width is left over. The transponder header turns this off
  // again after it is built.
  header->setStretchLastSection(true);
  return header;
}

// The core's selection, focus and top row into the view. The selection
// model repaints the rows whose selection changed; the rest of the view is
// laid out and drawn again only when rows came or went.
void buildControlPanel(Form& form, QWidget* window, int clientWidth) {
  QFrame* panel = form.controlPanel = new QFrame(window);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Raised);
  // Every button is 23 by 22 pixels at y 9. Buttons in a group are 24 pixels apart, and a larger
  // step such as 32 at x 248 to 280 separates the groups.
  auto button = [panel](int x, EditorIcon icon, const char* hint) {
    auto* b = new QToolButton(panel);
    b->setGeometry(x, 9, 23, 22);
    b->setIcon(editorIcon(icon));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(QString::fromLatin1(hint));
    b->setAutoRaise(true);
    return b;
  };
  form.loadButton = button(8, EditorIcon::LoadFirmware, "Load firmware from disk");
  form.writeButton = button(32, EditorIcon::WriteFirmware, "Write firmware to disk");
  form.searchBox = new QComboBox(panel);
  form.searchBox->setEditable(true);
  // With NoInsert, pressing Enter in the search box does not add the typed text as a new entry.
  form.searchBox->setInsertPolicy(QComboBox::NoInsert);
  form.searchBox->setFont(monospaceFont(13));
  form.searchBox->setGeometry(64, 9, 185, 23);
  form.searchButton = button(248, EditorIcon::Search, "Search for information");
  form.expandButton = button(280, EditorIcon::ExpandTable, "Expand transponder table");
  form.collapseButton = button(304, EditorIcon::CollapseTable, "Collapse transponder table");
  form.advancedButton = button(336, EditorIcon::AdvancedMode, "Switch to advanced mode");
  form.advancedButton->setCheckable(true);
  // The button starts checked, which matches the window's default of advanced_ being true.
  form.advancedButton->setChecked(true);
  form.alignButton = button(360, EditorIcon::AlignEditor, "Align editor");
  form.clearAllButton = button(384, EditorIcon::ClearAll, "Clear all channels in table");
  form.exportButton = button(416, EditorIcon::ExportCsv, "Export both lists to CSV");
  form.importButton = button(440, EditorIcon::ImportCsv, "Import channels from CSV");
  form.statusLine = new QLabel(panel);
  // Two lines fit the panel; the whole text is in the tool tip too.
  form.statusLine->setGeometry(472, 2, clientWidth - 478, Form::kControlPanelHeight - 4);
  form.statusLine->setTextFormat(Qt::PlainText);
  form.statusLine->setWordWrap(true);
}

void buildEditPanel(Form& form, QWidget* page) {
  QFrame* panel = form.editPanel = new QFrame(page);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setAutoFillBackground(true);

  auto* nameLabel = new QLabel(QStringLiteral("Channel name:"), panel);
  nameLabel->setGeometry(48, 5, 145, 16);
  form.nameField = new QLineEdit(panel);
  form.nameField->setGeometry(48, 22, 145, 22);
  form.favouriteBox = new QCheckBox(QStringLiteral("Favorite"), panel);
  form.favouriteBox->setGeometry(208, 3, 105, 19);
  form.parentalBox = new QCheckBox(QStringLiteral("Parental block"), panel);
  form.parentalBox->setGeometry(208, 23, 105, 19);
  form.activeBox = new QCheckBox(QStringLiteral("Active"), panel);
  form.activeBox->setGeometry(208, 43, 105, 19);
  static constexpr const char* kLabels[] = {
      "TP (index):", "SID:", "VPID:", "APID:", "VECM:", "AECM:", "PCR:"};
  for (int i = 0; i < 7; ++i) {
    // Field i sits at 320 + 64·i. The last one (i = 6) starts at 704, and at 57 wide it ends at
    // 761.
    const int x = 320 + 64 * i;
    form.fieldLabels[i] = new QLabel(QString::fromLatin1(kLabels[i]), panel);
    form.fieldLabels[i]->setGeometry(x, 5, 62, 16);
    form.fields[i] = new QLineEdit(panel);
    form.fields[i]->setGeometry(x, 22, 57, 22);
  }
  form.okButton = new QPushButton(QStringLiteral("OK"), panel);
  // The OK button sits left of the name field, yet the tab order below still puts it last.
  form.okButton->setGeometry(16, 22, 28, 22);

  QWidget* order[] = {form.nameField, form.favouriteBox, form.parentalBox, form.activeBox,
                      form.fields[0], form.fields[1],    form.fields[2],   form.fields[3],
                      form.fields[4], form.fields[5],    form.fields[6],   form.okButton};
  // Twelve widgets give eleven links. The test i + 1 < size stops before the last widget, which
  // has nothing after it.
  for (std::size_t i = 0; i + 1 < std::size(order); ++i)
    QWidget::setTabOrder(order[i], order[i + 1]);
}

void buildPages(Form& form, QWidget* window) {
  form.pages = new QTabWidget(window);
  // The pages are made without a parent, and addTab reparents each one into the tab widget, which
  // then owns it.
  form.pages->setTabPosition(QTabWidget::East);
  form.channelPage = new QWidget;
  form.transponderPage = new QWidget;
  form.pages->addTab(form.channelPage, QStringLiteral("Channels"));
  form.pages->addTab(form.transponderPage, QStringLiteral("Transponders"));

  // The channel header has thirteen sections. The last one is a 10-pixel column with no title, and
  // it stretches to fill the rest of the width.
  form.channelHeader = makeHeader(form.channelPage, {{"Item", 50},
                                                     {"Channel Name", 170},
                                                     {"Favorite", 50},
                                                     {"Parental", 60},
                                                     {"Active", 45},
                                                     {"TP", 50},
                                                     {"SID", 55},
                                                     {"VPID", 55},
                                                     {"APID", 55},
                                                     {"VECM", 55},
                                                     {"AECM", 55},
                                                     {"PCR", 55},
                                                     {"", 10}});
  form.transponderHeader = makeHeader(form.transponderPage, {{"Item TP", 50},
                                                             {"Transponder freqency (Mhz)", 153},
                                                             {"Transponder ID", 90},
                                                             {"Network ID", 65},
                                                             {"Channels", 60},
                                                             {"Symbolrate", 70},
                                                             {"FEC", 50},
                                                             {"22 Khz", 70},
                                                             {"Pol.", 30},
                                                             {"Band", 38},
                                                             {"LNB", 50},
                                                             {"Extra", 50}});
  form.transponderHeader->setStretchLastSection(false);

  form.channelView = new EditorListView(true, form.channelPage);
  form.channelView->setItemDelegate(new ChannelRowDelegate(form.channelView));
  form.channelView->setFont(monospaceFont(13));
  QPalette listPalette = form.channelView->palette();
  // The lists take the button colour as their background. The same palette is then given to the
  // transponder list, so both look alike.
  listPalette.setColor(QPalette::Base, listPalette.color(QPalette::Button));
  form.channelView->setPalette(listPalette);

  form.transponderView = new EditorListView(false, form.transponderPage);
  form.transponderView->setItemDelegate(new TransponderRowDelegate(form.transponderView));
  form.transponderView->setFont(monospaceFont(13));
  form.transponderView->setPalette(listPalette);

  buildEditPanel(form, form.channelPage);
  // The label sits on the transponder page in the place that the edit panel takes on the channel
  // page.
  form.lockedPanel = new QLabel(QStringLiteral("At this moment this table can not be edited"),
                                form.transponderPage);
  form.lockedPanel->setAlignment(Qt::AlignCenter);
  form.lockedPanel->setFrameShape(QFrame::StyledPanel);
  form.lockedPanel->setAutoFillBackground(true);
}

}  // namespace

ChannelListEditorForm buildChannelListEditorForm(QWidget* window, int clientWidth) {
  // The form holds only pointers. Every widget it names is owned through its Qt parent chain, from
  // `window` down. The control panel is built before the pages.
  ChannelListEditorForm form;
  buildControlPanel(form, window, clientWidth);
  buildPages(form, window);
  return form;
}

}  // namespace quorix
