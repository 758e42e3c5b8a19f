// SPDX-License-Identifier: GPL-2.0-or-later
#include "DiagnosticsForm.h"

#include <QFontMetrics>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>

#include "UiLook.h"

namespace quorix {

namespace {

// Width of every pin panel in the right column: placed at x = 384, a panel ends at 649, the same
// right edge as the port choice (560 + 89).
constexpr int kPinPanelWidth = 265;
// Every edit field built by addField gets this height, on the page and inside the pin panels
// alike.
constexpr int kFieldHeight = 20;

// Creates a caption with the given parent, so it is deleted with the page. There is no layout, so
// the label is placed only by move() and sized to its text by adjustSize().
QLabel* boldLabel(const QString& text, int x, int y, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->move(x, y);
  label->adjustSize();
  return label;
}

// Our bold sans is wider than the font the page's places were measured
// for: a caption that would run into the control beside it is set a little
// smaller instead of moving the control.
void fitWidth(QLabel* label, int width) {
  // The label's font starts as the page's dialog font. It is set on the label before each new
  // sizeHint() is taken, so the width being tested always reflects the size just chosen.
  QFont font = label->font();
  // Shrinks in half-point steps until the caption fits or the size reaches 6 points; at 6 the loop
  // stops even if the text is still too wide.
  while (label->sizeHint().width() > width && font.pointSizeF() > 6) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
  }
  // Resizes the label to whatever font the loop left, so its geometry matches the smaller text.
  label->adjustSize();
}

// Same as boldLabel, but keeps the page's regular font.
QLabel* plainLabel(const QString& text, int x, int y, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

// The name becomes the widget's objectName. maxLength caps typed input: 8 characters for the
// 32-bit fields and the factory port, 2 for the byte fields. Coordinates are relative to the
// parent, which may be a pin panel.
QLineEdit* addField(const QString& name, const QString& text, int maxLength, int x, int y,
                    int width, QWidget* parent) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(name);
  field->setMaxLength(maxLength);
  field->setGeometry(x, y, width, kFieldHeight);
  // The style sheet pins background, border and text colour, so the field looks the same whatever
  // the widget style draws; %1 becomes the LightGrey colour's name() string.
  field->setFont(monospaceFont(12));
  field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid #808080; "
                                      "padding: 0px 1px; color: black; }")
                           .arg(colourOf(ColourWord::LightGrey).name()));
  return field;
}

// The name comes as a C string and is read as Latin-1. As with fields, x and y are relative to the
// given parent.
QPushButton* addButton(const QString& text, const char* name, int x, int y, int width, int height,
                       QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, width, height);
  return button;
}

// The repeat toggle's glyph: a circle of two arrows, our own drawing.
QIcon repeatGlyph() {
  // Transparent fill, so only the strokes and arrowheads show on the tool button.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0x1f, 0x5f, 0xbf);
  painter.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
  const QRectF ring(2.5, 2.5, 11, 11);
  // Qt arc angles are in 1/16 degree: this arc runs from 30° through 150° to 180°. The next one
  // runs from 210° to 360°, leaving gaps at the left (180–210°) and right (0–30°) where the
  // arrowheads sit.
  painter.drawArc(ring, 30 * 16, 150 * 16);
  painter.drawArc(ring, 210 * 16, 150 * 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  QPainterPath upper;  // arrowhead at the end of the upper arc, pointing down-left
  // Triangle at the left gap, x 0.5..5.5.
  upper.moveTo(0.5, 6.5);
  upper.lineTo(5.5, 6.5);
  upper.lineTo(3.0, 10.0);
  upper.closeSubpath();
  painter.drawPath(upper);
  QPainterPath lower;  // and at the end of the lower arc, pointing up-right
  // Mirror of the upper arrowhead at the right gap, x 10.5..15.5.
  lower.moveTo(15.5, 9.5);
  lower.lineTo(10.5, 9.5);
  lower.lineTo(13.0, 6.0);
  lower.closeSubpath();
  painter.drawPath(lower);
  return QIcon(pixmap);
}

// Gives a level panel its starting grey background with black text. The Window colour only shows
// because addLevelPanel sets autoFillBackground first.
void setGreyShade(QLabel* panel) {
  QPalette look = panel->palette();
  look.setColor(QPalette::Window, colourOf(ColourWord::LightGrey));
  look.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(look);
}

// Fills form_ section by section on the given page and hands out a copy of it. The copy holds only
// pointers to widgets the page owns, so it is valid only while the page lives.
class DiagnosticsFormBuilder {
public:
  explicit DiagnosticsFormBuilder(QWidget& page) : page_(page) {}

  DiagnosticsForm build() {
    // Set before any child exists, so every later label inherits the dialog font; boldLabel and
    // fitWidth start from it and measure with it.
    page_.setFont(dialogFont());
    buildTitleStrip();
    buildWordAndByteFields();
    buildOptions();
    buildLoopbackAndStart();
    buildPortChoice();
    buildPinPanels();
    // A sunken vertical line at x = 336, just right of the repeat button's edge (312 + 23 = 335)
    // and left of the right column at 383/384.
    auto* divider = new QFrame(&page_);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setGeometry(336, 24, 1, 400);
    return form_;
  }

private:
  void buildTitleStrip() {
    auto* strip = new QLabel(QStringLiteral(" Quorix - Diagnostics"), &page_);
    strip->setGeometry(0, 0, 694, 18);
    // Without autoFillBackground the Window colour in the palette would not be painted behind the
    // strip's text.
    strip->setAutoFillBackground(true);
    QPalette look = strip->palette();
    look.setColor(QPalette::Window, QColor(0x80, 0, 0));
    look.setColor(QPalette::WindowText, Qt::white);
    strip->setPalette(look);
    QFont bold = strip->font();
    bold.setBold(true);
    strip->setFont(bold);
  }

  void buildWordAndByteFields() {
    QWidget* page = &page_;
    boldLabel(QStringLiteral("Transmit/Receive Data (32-bit)"), 15, 32, page);
    // Starts hidden: toggleBlockMode flips this label and blockMode() reads its visibility, so
    // hiding it here makes the page start outside block mode.
    form_.blockModeLabel = new QLabel(QStringLiteral("Block mode"), page);
    form_.blockModeLabel->move(240, 32);
    form_.blockModeLabel->adjustSize();
    form_.blockModeLabel->hide();
    plainLabel(QStringLiteral("Address (32-bit)"), 16, 56, page);
    plainLabel(QStringLiteral("Data (32-bit)"), 128, 56, page);

    form_.readAddress =
        addField(QStringLiteral("readAddress"), QStringLiteral("80000000"), 8, 16, 72, 73, page);
    form_.readData =
        addField(QStringLiteral("readData"), QStringLiteral("12345678"), 8, 128, 72, 73, page);
    form_.readButton = addButton(QStringLiteral("Read"), "readButton", 232, 64, 75, 25, page);
    // Checkable, so its toggled signal carries the on/off state to the page's setRepeat. The
    // tooltip's 250 ms must stay equal to the page's kRepeatIntervalMs.
    form_.repeat = new QToolButton(page);
    form_.repeat->setObjectName(QStringLiteral("repeatButton"));
    form_.repeat->setGeometry(312, 64, 23, 22);
    form_.repeat->setCheckable(true);
    form_.repeat->setIcon(repeatGlyph());
    form_.repeat->setToolTip(QStringLiteral("Repeat \"Read\" every 250 ms while down"));

    form_.writeAddress =
        addField(QStringLiteral("writeAddress"), QStringLiteral("80000000"), 8, 16, 98, 73, page);
    form_.writeData =
        addField(QStringLiteral("writeData"), QStringLiteral("12345678"), 8, 128, 98, 73, page);
    form_.writeButton = addButton(QStringLiteral("Write"), "writeButton", 232, 96, 75, 25, page);
    // Read by the page each time an answer is shown, not when a request is posted.
    form_.swapDataBytes = new QCheckBox(QStringLiteral("Swap data bytes (read)"), page);
    form_.swapDataBytes->setGeometry(16, 128, 200, 17);

    boldLabel(QStringLiteral("Transmit/Receive byte (8-bit)"), 15, 168, page);
    plainLabel(QStringLiteral("Read:"), 16, 200, page);
    form_.readByte =
        addField(QStringLiteral("readByte"), QStringLiteral("FF"), 2, 56, 192, 33, page);
    // Buttons made through actionButton land in form_.actionButtons and are wired by the page to
    // one DiagAction each. Buttons kept in their own members (readButton, writeButton, stopButton
    // and others) are wired one by one instead.
    actionButton(QStringLiteral("Read Byte"), "readByteButton", 232, 192, 75, 25, page,
                 DiagAction::ReadByte);
    plainLabel(QStringLiteral("Write:"), 16, 232, page);
    form_.writeByte =
        addField(QStringLiteral("writeByte"), QStringLiteral("FF"), 2, 56, 224, 33, page);
    actionButton(QStringLiteral("Write Ack"), "writeAckButton", 144, 224, 75, 25, page,
                 DiagAction::WriteAck);
    actionButton(QStringLiteral("Write Byte"), "writeByteButton", 232, 224, 75, 25, page,
                 DiagAction::WriteByte);
  }

  void buildOptions() {
    QWidget* page = &page_;
    boldLabel(QStringLiteral("Torvek-Quorix Options"), 15, 288, page);
    form_.internalLoopback = new QCheckBox(QStringLiteral("Enable internal loopback"), page);
    form_.internalLoopback->setGeometry(16, 320, 200, 17);

    // The four factory controls are built visible, then hidden together at the end of this method;
    // toggleFactoryFields shows or hides them all.
    form_.factoryPort =
        addField(QStringLiteral("factoryPort"), QStringLiteral("378"), 8, 184, 280, 73, page);
    form_.factoryValue =
        addField(QStringLiteral("factoryValue"), QStringLiteral("00"), 2, 272, 280, 41, page);
    form_.factoryReadButton =
        addButton(QStringLiteral("R"), "factoryReadButton", 232, 312, 25, 25, page);
    form_.factoryWriteButton =
        addButton(QStringLiteral("W"), "factoryWriteButton", 264, 312, 25, 25, page);
    // factoryFields() must list the same four controls built here, or one would stay hidden.
    for (QWidget* field : form_.factoryFields()) field->hide();
  }

  void buildLoopbackAndStart() {
    QWidget* page = &page_;
    // Loopback tests are kept apart from actionButtons because the page wires them to
    // runLoopbackTest as the long test. Buttons at x 40, 80 and 120 are 33 wide, leaving 7 px
    // between them.
    const struct {
      const char* text;
      const char* name;
      int x;
      DiagAction test;
    } tests[] = {{"Ack", "ackTestButton", 40, DiagAction::AckTest},
                 {"Data", "dataTestButton", 80, DiagAction::DataTest},
                 {"Flow", "flowTestButton", 120, DiagAction::FlowTest}};
    for (const auto& t : tests)
      form_.loopbackTestButtons.emplace_back(
          addButton(QString::fromLatin1(t.text), t.name, t.x, 344, 33, 25, page), t.test);
    form_.gauge = new QProgressBar(page);
    form_.gauge->setGeometry(168, 344, 137, 25);
    // The page clamps each loopback round to 100 before setting it, so the gauge never exceeds
    // this range.
    form_.gauge->setRange(0, 100);
    form_.gauge->setValue(0);
    form_.gauge->setTextVisible(false);
    QPalette gaugeLook = form_.gauge->palette();
    gaugeLook.setColor(QPalette::Base, colourOf(ColourWord::LightGrey));
    gaugeLook.setColor(QPalette::Window, colourOf(ColourWord::LightGrey));
    gaugeLook.setColor(QPalette::Highlight, colourOf(ColourWord::LightGreen));
    form_.gauge->setPalette(gaugeLook);

    form_.factoryLabel = new ClickableLabel(QStringLiteral("Factory hardware check"), page);
    form_.factoryLabel->setObjectName(QStringLiteral("factoryLabel"));
    form_.factoryLabel->setCursor(Qt::PointingHandCursor);
    // The start value field follows at x = 144: the label takes a size
    // smaller where the page's font would run into it.
    QFont small = form_.factoryLabel->font();
    // The value field starts at x = 144 and the label at x = 16, so 124 leaves a 4 px gap (144 -
    // 16 - 4). Sizes drop by 0.5 points, but never below 6.
    while (QFontMetrics(small).horizontalAdvance(form_.factoryLabel->text()) > 124 &&
           small.pointSizeF() > 6)
      small.setPointSizeF(small.pointSizeF() - 0.5);
    form_.factoryLabel->setFont(small);
    form_.factoryLabel->move(16, 392);
    form_.factoryLabel->adjustSize();
    form_.startValue =
        addField(QStringLiteral("startValue"), QStringLiteral("FF"), 2, 144, 386, 33, page);
    actionButton(QStringLiteral("START"), "startButton", 184, 384, 57, 25, page, DiagAction::Start);
    form_.stopButton = addButton(QStringLiteral("STOP"), "stopButton", 248, 384, 57, 25, page);
  }

  void buildPortChoice() {
    QWidget* page = &page_;
    form_.resetButton =
        addButton(QStringLiteral("Reset Interface"), "resetInterfaceButton", 384, 24, 89, 25, page);
    QLabel* portCaption = boldLabel(QStringLiteral("Parallel Communication port"), 383, 56, page);
    portCaption->setObjectName(QStringLiteral("portCaption"));
    // The limit is 560 - 6 - 383 = 171 px: from the caption's x to 6 px before the port choice at
    // x = 560.
    fitWidth(portCaption, 560 - 6 - 383);
    form_.portChoice = new QComboBox(page);
    form_.portChoice->setObjectName(QStringLiteral("portChoice"));
    // Editable, but typed text is never added as an item. The page looks typed text up with
    // findText, which gives -1 when it names no item.
    form_.portChoice->setEditable(true);
    form_.portChoice->setInsertPolicy(QComboBox::NoInsert);
    form_.portChoice->addItems(
        {QStringLiteral("Port 0378"), QStringLiteral("Port 0278"), QStringLiteral("Port 03BC")});
    form_.portChoice->setCurrentIndex(0);
    form_.portChoice->setGeometry(560, 48, 89, 22);
  }

  // A raised frame at x = 384 on the page. The caption takes the panel's first 124 px, so level
  // panels, fields and buttons start at x = 128 or later inside it.
  QWidget* addPinPanel(const QString& caption, int y, int height) {
    auto* panel = new QFrame(&page_);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(384, y, kPinPanelWidth, height);
    auto* text = new QLabel(caption, panel);
    text->setGeometry(2, 1, 124, height - 2);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return panel;
  }

  void addLevelPanel(ResultControl control, const char* level, QWidget* pinPanel) {
    auto* panel = new QLabel(QString::fromLatin1(level), pinPanel);
    // Centres the 17 px panel vertically: in a 33 px pin panel, (33 - 17) / 2 = 8, the same y as
    // the row's buttons.
    panel->setGeometry(128, (pinPanel->height() - 17) / 2, 33, 17);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    setGreyShade(panel);
    // Stored by control id. levelPanels starts all null, so ids without a panel keep answering
    // null through levelPanel().
    form_.levelPanels[idOf(control)] = panel;
  }

  void buildPinPanels() {
    boldLabel(QStringLiteral("Input/Output"), 383, 80, &page_);
    // This panel is 57 tall, to hold two rows: read at y 6 and write at y 30.
    QWidget* dataPort = addPinPanel(QStringLiteral("  Datapoort (2..9)"), 96, 57);
    form_.dataPortRead =
        addField(QStringLiteral("dataPortRead"), QStringLiteral("FF"), 2, 128, 6, 33, dataPort);
    actionButton(QStringLiteral("R"), "dataPortReadButton", 226, 8, 23, 17, dataPort,
                 DiagAction::DataPortRead);
    form_.dataPortWrite =
        addField(QStringLiteral("dataPortWrite"), QStringLiteral("FF"), 2, 128, 30, 33, dataPort);
    actionButton(QStringLiteral("W"), "dataPortWriteButton", 226, 32, 23, 17, dataPort,
                 DiagAction::DataPortWrite);

    boldLabel(QStringLiteral("Output"), 384, 168, &page_);
    // In each row the "0" button posts line.low and the "1" button posts line.high. !Reset starts
    // at level "1", the others at "0", the same values the page's resetInterface restores.
    const struct {
      const char* caption;
      const char* lowName;
      const char* highName;
      int y;
      DiagAction high, low;
      ResultControl panel;
      const char* level;
    } outputs[] = {
        {"  Read (1)", "readLine0", "readLine1", 184, DiagAction::ReadLineHigh,
         DiagAction::ReadLineLow, ResultControl::ReadLevel, "0"},
        {"  TxAck (14)", "txAck0", "txAck1", 217, DiagAction::TxAckHigh, DiagAction::TxAckLow,
         ResultControl::TxAckLevel, "0"},
        {"  Write (16)", "writeLine0", "writeLine1", 250, DiagAction::WriteLineHigh,
         DiagAction::WriteLineLow, ResultControl::WriteLevel, "0"},
        {"  !Reset (17)", "reset0", "reset1", 283, DiagAction::ResetHigh, DiagAction::ResetLow,
         ResultControl::ResetLevel, "1"},
    };
    // Output rows are 33 px tall and placed 33 px apart (184, 217, 250, 283).
    for (const auto& line : outputs) {
      QWidget* panel = addPinPanel(QString::fromLatin1(line.caption), line.y, 33);
      addLevelPanel(line.panel, line.level, panel);
      // The "0" button spans 202..224 and the "1" button 226..248, both inside the 265 px panel.
      actionButton(QStringLiteral("0"), line.lowName, 202, 8, 23, 17, panel, line.low);
      actionButton(QStringLiteral("1"), line.highName, 226, 8, 23, 17, panel, line.high);
    }

    boldLabel(QStringLiteral("Input"), 384, 328, &page_);
    const struct {
      const char* caption;
      const char* name;
      int y;
      DiagAction read;
      ResultControl panel;
    } inputs[] = {
        {"  DataValid (15)", "dataValidRead", 344, DiagAction::DataValidRead,
         ResultControl::DataValidLevel},
        {"  RxAck (13)", "rxAckRead", 377, DiagAction::RxAckRead, ResultControl::RxAckLevel},
    };
    // Input rows show only a level and an "R" button; both levels start at "0".
    for (const auto& line : inputs) {
      QWidget* panel = addPinPanel(QString::fromLatin1(line.caption), line.y, 33);
      addLevelPanel(line.panel, "0", panel);
      actionButton(QStringLiteral("R"), line.name, 226, 8, 23, 17, panel, line.read);
    }
  }

  // Every button built here is added with its action, so connectControls covers it without further
  // code.
  void actionButton(const QString& text, const char* name, int x, int y, int width, int height,
                    QWidget* parent, DiagAction action) {
    form_.actionButtons.emplace_back(addButton(text, name, x, y, width, height, parent), action);
  }

  // The page being filled; widgets are parented to it or to its pin panels.
  QWidget& page_;
  DiagnosticsForm form_;
};

}  // namespace

// Only three controls answer into an edit field; any other id gives null, and showValue then does
// nothing.
QLineEdit* DiagnosticsForm::resultField(ResultControl control) const {
  switch (control) {
    case ResultControl::ReadData: return readData;
    case ResultControl::ReadByte: return readByte;
    case ResultControl::DataPortRead: return dataPortRead;
    default: return nullptr;
  }
}

// Ids at or past the array size give null instead of reading out of range.
QLabel* DiagnosticsForm::levelPanel(ResultControl control) const {
  const uint32_t id = idOf(control);
  return id < levelPanels.size() ? levelPanels[id] : nullptr;
}

// The builder is a temporary; only the form it fills, a set of pointers into the page, is
// returned.
DiagnosticsForm buildDiagnosticsForm(QWidget& page) { return DiagnosticsFormBuilder(page).build(); }

}  // namespace quorix
