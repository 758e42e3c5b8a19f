#include "DiagnosticsPage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <functional>

#include "GuardSession.h"
#include "Prompts.h"
#include "UiLook.h"

namespace quorix {

namespace {

constexpr int kRepeatIntervalMs = 250;
constexpr int kPinPanelWidth = 265;
constexpr int kFieldHeight = 20;

QString qs(const std::string& text) { return QString::fromStdString(text); }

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
  QFont font = label->font();
  while (label->sizeHint().width() > width && font.pointSizeF() > 6) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
  }
  label->adjustSize();
}

QLabel* plainLabel(const QString& text, int x, int y, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

// A label that does something when clicked ("Factory hardware check").
class ClickableLabel : public QLabel {
public:
  ClickableLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
      : QLabel(text, parent), onClick_(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
  }

protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) onClick_();
    QLabel::mousePressEvent(event);
  }

private:
  std::function<void()> onClick_;
};

// The repeat toggle's glyph: a circle of two arrows, our own drawing.
QIcon repeatGlyph() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0x1f, 0x5f, 0xbf);
  painter.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
  const QRectF ring(2.5, 2.5, 11, 11);
  painter.drawArc(ring, 30 * 16, 150 * 16);
  painter.drawArc(ring, 210 * 16, 150 * 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  QPainterPath upper;  // arrowhead at the end of the upper arc, pointing down-left
  upper.moveTo(0.5, 6.5);
  upper.lineTo(5.5, 6.5);
  upper.lineTo(3.0, 10.0);
  upper.closeSubpath();
  painter.drawPath(upper);
  QPainterPath lower;  // and at the end of the lower arc, pointing up-right
  lower.moveTo(15.5, 9.5);
  lower.lineTo(10.5, 9.5);
  lower.lineTo(13.0, 6.0);
  lower.closeSubpath();
  painter.drawPath(lower);
  return QIcon(pixmap);
}

}  // namespace

DiagnosticsPage::DiagnosticsPage(DiagnosticsHost& host, QWidget* parent)
    : QWidget(parent), host_(host) {
  setFont(dialogFont());
  auto* strip = new QLabel(QStringLiteral(" Quorix - Diagnostics"), this);
  strip->setGeometry(0, 0, 694, 18);
  strip->setAutoFillBackground(true);
  QPalette look = strip->palette();
  look.setColor(QPalette::Window, QColor(0x80, 0, 0));
  look.setColor(QPalette::WindowText, Qt::white);
  strip->setPalette(look);
  QFont bold = strip->font();
  bold.setBold(true);
  strip->setFont(bold);

  buildLeftColumn();
  buildRightColumn();

  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::VLine);
  divider->setFrameShadow(QFrame::Sunken);
  divider->setGeometry(336, 24, 1, 400);

  blockTimer_.setInterval(kRepeatIntervalMs);
  blockTimer_.setSingleShot(true);
  connect(&blockTimer_, &QTimer::timeout, this, &DiagnosticsPage::repeatTick);
}

QLineEdit* DiagnosticsPage::addField(const QString& name, const QString& text, int maxLength, int x,
                                     int y, int width, QWidget* parent) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(name);
  field->setMaxLength(maxLength);
  field->setGeometry(x, y, width, kFieldHeight);
  field->setFont(monospaceFont(12));
  field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid #808080; "
                                      "padding: 0px 1px; color: black; }")
                           .arg(colourOf(ColourWord::LightGrey).name()));
  return field;
}

QPushButton* DiagnosticsPage::addButton(const QString& text, int x, int y, int width, int height,
                                        QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setGeometry(x, y, width, height);
  return button;
}

void DiagnosticsPage::buildLeftColumn() {
  boldLabel(QStringLiteral("Transmit/Receive Data (32-bit)"), 15, 32, this);
  blockMode_ = new QLabel(QStringLiteral("Block mode"), this);
  blockMode_->move(240, 32);
  blockMode_->adjustSize();
  blockMode_->hide();
  plainLabel(QStringLiteral("Address (32-bit)"), 16, 56, this);
  plainLabel(QStringLiteral("Data (32-bit)"), 128, 56, this);

  readAddress_ =
      addField(QStringLiteral("readAddress"), QStringLiteral("80000000"), 8, 16, 72, 73, this);
  readData_ =
      addField(QStringLiteral("readData"), QStringLiteral("12345678"), 8, 128, 72, 73, this);
  auto* readButton = addButton(QStringLiteral("Read"), 232, 64, 75, 25, this);
  readButton->setObjectName(QStringLiteral("readButton"));
  connect(readButton, &QPushButton::clicked, this, &DiagnosticsPage::read);
  repeat_ = new QToolButton(this);
  repeat_->setObjectName(QStringLiteral("repeatButton"));
  repeat_->setGeometry(312, 64, 23, 22);
  repeat_->setCheckable(true);
  repeat_->setIcon(repeatGlyph());
  repeat_->setToolTip(QStringLiteral("Repeat \"Read\" every 250 ms while down"));
  connect(repeat_, &QToolButton::toggled, this, &DiagnosticsPage::setRepeat);

  writeAddress_ =
      addField(QStringLiteral("writeAddress"), QStringLiteral("80000000"), 8, 16, 98, 73, this);
  writeData_ =
      addField(QStringLiteral("writeData"), QStringLiteral("12345678"), 8, 128, 98, 73, this);
  auto* writeButton = addButton(QStringLiteral("Write"), 232, 96, 75, 25, this);
  writeButton->setObjectName(QStringLiteral("writeButton"));
  connect(writeButton, &QPushButton::clicked, this, &DiagnosticsPage::write);
  swapDataBytes_ = new QCheckBox(QStringLiteral("Swap data bytes (read)"), this);
  swapDataBytes_->setGeometry(16, 128, 200, 17);

  boldLabel(QStringLiteral("Transmit/Receive byte (8-bit)"), 15, 168, this);
  plainLabel(QStringLiteral("Read:"), 16, 200, this);
  readByte_ = addField(QStringLiteral("readByte"), QStringLiteral("FF"), 2, 56, 192, 33, this);
  auto* readByteButton = addButton(QStringLiteral("Read Byte"), 232, 192, 75, 25, this);
  readByteButton->setObjectName(QStringLiteral("readByteButton"));
  connect(readByteButton, &QPushButton::clicked, this, [this] { act(DiagAction::ReadByte); });
  plainLabel(QStringLiteral("Write:"), 16, 232, this);
  writeByte_ = addField(QStringLiteral("writeByte"), QStringLiteral("FF"), 2, 56, 224, 33, this);
  auto* writeAck = addButton(QStringLiteral("Write Ack"), 144, 224, 75, 25, this);
  writeAck->setObjectName(QStringLiteral("writeAckButton"));
  connect(writeAck, &QPushButton::clicked, this, [this] { act(DiagAction::WriteAck); });
  auto* writeByteButton = addButton(QStringLiteral("Write Byte"), 232, 224, 75, 25, this);
  writeByteButton->setObjectName(QStringLiteral("writeByteButton"));
  connect(writeByteButton, &QPushButton::clicked, this, [this] { act(DiagAction::WriteByte); });

  boldLabel(QStringLiteral("Torvek-Quorix Options"), 15, 288, this);
  internalLoopback_ = new QCheckBox(QStringLiteral("Enable internal loopback"), this);
  internalLoopback_->setGeometry(16, 320, 200, 17);
  connect(internalLoopback_, &QCheckBox::clicked, this, &DiagnosticsPage::loopbackClicked);

  factoryPort_ =
      addField(QStringLiteral("factoryPort"), QStringLiteral("378"), 8, 184, 280, 73, this);
  factoryValue_ =
      addField(QStringLiteral("factoryValue"), QStringLiteral("00"), 2, 272, 280, 41, this);
  factoryReadButton_ = addButton(QStringLiteral("R"), 232, 312, 25, 25, this);
  factoryReadButton_->setObjectName(QStringLiteral("factoryReadButton"));
  connect(factoryReadButton_, &QPushButton::clicked, this, &DiagnosticsPage::factoryRead);
  factoryWriteButton_ = addButton(QStringLiteral("W"), 264, 312, 25, 25, this);
  factoryWriteButton_->setObjectName(QStringLiteral("factoryWriteButton"));
  connect(factoryWriteButton_, &QPushButton::clicked, this, &DiagnosticsPage::factoryWrite);
  for (QWidget* w : std::initializer_list<QWidget*>{factoryPort_, factoryValue_, factoryReadButton_,
                                                    factoryWriteButton_})
    w->hide();

  const struct {
    const char* text;
    const char* name;
    int x;
    DiagAction test;
  } tests[] = {{"Ack", "ackTestButton", 40, DiagAction::AckTest},
               {"Data", "dataTestButton", 80, DiagAction::DataTest},
               {"Flow", "flowTestButton", 120, DiagAction::FlowTest}};
  for (const auto& t : tests) {
    auto* button = addButton(QString::fromLatin1(t.text), t.x, 344, 33, 25, this);
    button->setObjectName(QString::fromLatin1(t.name));
    const DiagAction test = t.test;
    connect(button, &QPushButton::clicked, this, [this, test] { runLoopbackTest(test, true); });
  }
  gauge_ = new QProgressBar(this);
  gauge_->setGeometry(168, 344, 137, 25);
  gauge_->setRange(0, 100);
  gauge_->setValue(0);
  gauge_->setTextVisible(false);
  QPalette gaugeLook = gauge_->palette();
  gaugeLook.setColor(QPalette::Base, colourOf(ColourWord::LightGrey));
  gaugeLook.setColor(QPalette::Window, colourOf(ColourWord::LightGrey));
  gaugeLook.setColor(QPalette::Highlight, colourOf(ColourWord::LightGreen));
  gauge_->setPalette(gaugeLook);

  auto* factory = new ClickableLabel(
      QStringLiteral("Factory hardware check"), [this] { toggleFactoryFields(); }, this);
  factory->setObjectName(QStringLiteral("factoryLabel"));
  // The start value field follows at x = 144: the label takes a size
  // smaller where the page's font would run into it.
  QFont small = factory->font();
  while (QFontMetrics(small).horizontalAdvance(factory->text()) > 124 && small.pointSizeF() > 6)
    small.setPointSizeF(small.pointSizeF() - 0.5);
  factory->setFont(small);
  factory->move(16, 392);
  factory->adjustSize();
  startValue_ = addField(QStringLiteral("startValue"), QStringLiteral("FF"), 2, 144, 386, 33, this);
  auto* start = addButton(QStringLiteral("START"), 184, 384, 57, 25, this);
  start->setObjectName(QStringLiteral("startButton"));
  connect(start, &QPushButton::clicked, this, [this] { act(DiagAction::Start); });
  auto* stop = addButton(QStringLiteral("STOP"), 248, 384, 57, 25, this);
  stop->setObjectName(QStringLiteral("stopButton"));
  connect(stop, &QPushButton::clicked, this, [this] { host_.diagnosticsSession().requestBreak(); });
}

QWidget* DiagnosticsPage::addPinPanel(const QString& caption, int y, int height) {
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setGeometry(384, y, kPinPanelWidth, height);
  auto* text = new QLabel(caption, panel);
  text->setGeometry(2, 1, 124, height - 2);
  text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return panel;
}

QLabel* DiagnosticsPage::addLevelPanel(ResultControl control, const char* level,
                                       QWidget* pinPanel) {
  auto* panel = new QLabel(QString::fromLatin1(level), pinPanel);
  panel->setGeometry(128, (pinPanel->height() - 17) / 2, 33, 17);
  panel->setAlignment(Qt::AlignCenter);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setAutoFillBackground(true);
  levelPanels_[idOf(control)] = panel;
  setLevelShade(panel, ColourWord::LightGrey);
  return panel;
}

void DiagnosticsPage::buildRightColumn() {
  auto* reset = addButton(QStringLiteral("Reset Interface"), 384, 24, 89, 25, this);
  reset->setObjectName(QStringLiteral("resetInterfaceButton"));
  connect(reset, &QPushButton::clicked, this, &DiagnosticsPage::resetInterface);

  QLabel* portCaption = boldLabel(QStringLiteral("Parallel Communication port"), 383, 56, this);
  portCaption->setObjectName(QStringLiteral("portCaption"));
  fitWidth(portCaption, 560 - 6 - 383);
  portChoice_ = new QComboBox(this);
  portChoice_->setObjectName(QStringLiteral("portChoice"));
  portChoice_->setEditable(true);
  portChoice_->setInsertPolicy(QComboBox::NoInsert);
  portChoice_->addItems(
      {QStringLiteral("Port 0378"), QStringLiteral("Port 0278"), QStringLiteral("Port 03BC")});
  portChoice_->setCurrentIndex(0);
  portChoice_->setGeometry(560, 48, 89, 22);
  connect(portChoice_, &QComboBox::activated, this, &DiagnosticsPage::choosePort);
  connect(portChoice_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    // Return and then the focus leaving the field finish the same text: it
    // is chosen once.
    if (portChoice_->currentText() == chosenPortText_) return;
    // Typed text that is none of the items means the first port.
    const int item = portChoice_->findText(portChoice_->currentText());
    if (item < 0 || item != portChoice_->currentIndex()) choosePort(item);
  });

  boldLabel(QStringLiteral("Input/Output"), 383, 80, this);
  QWidget* dataPort = addPinPanel(QStringLiteral("  Datapoort (2..9)"), 96, 57);
  dataPortRead_ =
      addField(QStringLiteral("dataPortRead"), QStringLiteral("FF"), 2, 128, 6, 33, dataPort);
  auto* dataRead = addButton(QStringLiteral("R"), 226, 8, 23, 17, dataPort);
  dataRead->setObjectName(QStringLiteral("dataPortReadButton"));
  connect(dataRead, &QPushButton::clicked, this, [this] { act(DiagAction::DataPortRead); });
  dataPortWrite_ =
      addField(QStringLiteral("dataPortWrite"), QStringLiteral("FF"), 2, 128, 30, 33, dataPort);
  auto* dataWrite = addButton(QStringLiteral("W"), 226, 32, 23, 17, dataPort);
  dataWrite->setObjectName(QStringLiteral("dataPortWriteButton"));
  connect(dataWrite, &QPushButton::clicked, this, [this] { act(DiagAction::DataPortWrite); });

  boldLabel(QStringLiteral("Output"), 384, 168, this);
  const struct {
    const char* caption;
    const char* name;
    int y;
    DiagAction high, low;
    ResultControl panel;
    const char* level;
  } outputs[] = {
      {"  Read (1)", "readLine", 184, DiagAction::ReadLineHigh, DiagAction::ReadLineLow,
       ResultControl::ReadLevel, "0"},
      {"  TxAck (14)", "txAck", 217, DiagAction::TxAckHigh, DiagAction::TxAckLow,
       ResultControl::TxAckLevel, "0"},
      {"  Write (16)", "writeLine", 250, DiagAction::WriteLineHigh, DiagAction::WriteLineLow,
       ResultControl::WriteLevel, "0"},
      {"  !Reset (17)", "reset", 283, DiagAction::ResetHigh, DiagAction::ResetLow,
       ResultControl::ResetLevel, "1"},
  };
  for (const auto& line : outputs) {
    QWidget* panel = addPinPanel(QString::fromLatin1(line.caption), line.y, 33);
    addLevelPanel(line.panel, line.level, panel);
    const QString name = QString::fromLatin1(line.name);
    auto* low = addButton(QStringLiteral("0"), 202, 8, 23, 17, panel);
    low->setObjectName(name + QStringLiteral("0"));
    auto* high = addButton(QStringLiteral("1"), 226, 8, 23, 17, panel);
    high->setObjectName(name + QStringLiteral("1"));
    const DiagAction toLow = line.low, toHigh = line.high;
    connect(low, &QPushButton::clicked, this, [this, toLow] { act(toLow); });
    connect(high, &QPushButton::clicked, this, [this, toHigh] { act(toHigh); });
  }

  boldLabel(QStringLiteral("Input"), 384, 328, this);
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
  for (const auto& line : inputs) {
    QWidget* panel = addPinPanel(QString::fromLatin1(line.caption), line.y, 33);
    addLevelPanel(line.panel, "0", panel);
    auto* read = addButton(QStringLiteral("R"), 226, 8, 23, 17, panel);
    read->setObjectName(QString::fromLatin1(line.name));
    const DiagAction action = line.read;
    connect(read, &QPushButton::clicked, this, [this, action] { act(action); });
  }
}

// --- the guard's answers ---

QLineEdit* DiagnosticsPage::field(ResultControl control) const {
  switch (control) {
    case ResultControl::ReadData: return readData_;
    case ResultControl::ReadByte: return readByte_;
    case ResultControl::DataPortRead: return dataPortRead_;
    default: return nullptr;
  }
}

QLabel* DiagnosticsPage::levelPanel(ResultControl control) const {
  const uint32_t id = idOf(control);
  return id < levelPanels_.size() ? levelPanels_[id] : nullptr;
}

void DiagnosticsPage::showValue(uint32_t controlId, uint32_t value, int32_t digits) {
  if (resultKindOf(controlId) != ResultKind::EditField) return;
  QLineEdit* target = field(static_cast<ResultControl>(controlId));
  if (target) target->setText(qs(diagValueText(value, digits, swapDataBytes_->isChecked())));
}

void DiagnosticsPage::showLevel(uint32_t controlId, uint32_t value) {
  if (resultKindOf(controlId) != ResultKind::LevelPanel) return;
  QLabel* panel = levelPanel(static_cast<ResultControl>(controlId));
  if (panel) panel->setText(qs(levelText(value)));
}

void DiagnosticsPage::showLoopbackProgress(uint32_t round) {
  gauge_->setValue(static_cast<int>(std::min<uint32_t>(round, 100)));
  const bool idle = round == 0;
  internalLoopback_->setEnabled(idle);
  if (loopbackMenuEntry_) loopbackMenuEntry_->setEnabled(idle);
}

void DiagnosticsPage::toggleBlockMode() { blockMode_->setVisible(!blockMode()); }

bool DiagnosticsPage::blockMode() const { return blockMode_->isVisibleTo(this); }

void DiagnosticsPage::setLevelShade(QLabel* panel, uint32_t colourWord) {
  QPalette look = panel->palette();
  look.setColor(QPalette::Window, colourOf(colourWord));
  look.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(look);
}

// --- the user's actions ---

DiagInputs DiagnosticsPage::inputs() const {
  DiagInputs in;
  in.readAddress = readAddress_->text().toStdString();
  in.writeAddress = writeAddress_->text().toStdString();
  in.writeData = writeData_->text().toStdString();
  in.writeByte = writeByte_->text().toStdString();
  in.dataPortWrite = dataPortWrite_->text().toStdString();
  in.startValue = startValue_->text().toStdString();
  const int item = portChoice_->findText(portChoice_->currentText());
  in.portChoice = item;
  in.loopbackTicked = internalLoopback_->isChecked();
  return in;
}

void DiagnosticsPage::fail(const QString& caption, const std::string& message) {
  host_.diagnosticsPrompts().warning(caption, qs(message));
}

void DiagnosticsPage::act(DiagAction action) {
  DiagInputs in = inputs();
  const DiagRequest request = diagnosticFor(action, in);
  if (!request.command) {
    fail(QStringLiteral("Error"), request.error);
    return;
  }
  if (action == DiagAction::DataValidRead || action == DiagAction::RxAckRead) {
    // Grey until the guard's answer arrives, so an old level is not taken
    // for the new one.
    if (QLabel* panel = levelPanel(static_cast<ResultControl>(request.command->control)))
      setLevelShade(panel, ColourWord::LightGrey);
  }
  post(*request.command);
}

bool DiagnosticsPage::post(const DiagCommand& command) {
  host_.showDiagnosticRunning();
  GuardMessage message = GuardMessage::withText("DIAG");
  message.param = command.pid;
  message.address = command.address;
  message.value = command.value;
  message.control = command.control;
  return host_.diagnosticsSession().post(message);
}

void DiagnosticsPage::read() { readOrBlockRead(); }

bool DiagnosticsPage::readOrBlockRead() {
  if (blockMode()) return blockTransfer(true);
  const DiagRequest request = diagnosticFor(DiagAction::Read, inputs());
  if (!request.command) {
    fail(QStringLiteral("Error"), request.error);
    return false;
  }
  post(*request.command);
  return true;
}

void DiagnosticsPage::write() {
  if (blockMode())
    blockTransfer(false);
  else
    act(DiagAction::Write);
}

bool DiagnosticsPage::blockTransfer(bool reading) {
  QCoreApplication::processEvents();
  // The fields are checked before the file dialog: a wrong address should
  // not cost the technician a file choice first.
  const BlockRequest request =
      reading
          ? blockTransferFor(readAddress_->text().toStdString(), readData_->text().toStdString())
          : blockTransferFor(writeAddress_->text().toStdString(), writeData_->text().toStdString());
  if (!request.error.empty()) {
    fail(QStringLiteral("Error"), request.error);
    return false;
  }
  Prompts& prompts = host_.diagnosticsPrompts();
  const QString filter = QStringLiteral("Binary files|*.bin");
  const QString file =
      reading ? prompts.saveFile(QStringLiteral("Save as ..."), filter, host_.blockReadStart())
              : prompts.openFile(QStringLiteral("Use file ..."), filter, host_.blockWriteStart());
  if (file.isEmpty()) return false;
  GuardSession& session = host_.diagnosticsSession();
  session.setJobFile(reading ? "RBB" : "WBB", file.toStdString());
  host_.clearAreaDisplay();
  GuardMessage command = GuardMessage::withText(reading ? "RBB" : "WBB");
  command.address = request.address;
  command.value = request.length;
  session.post(command);
  host_.showFlashromsPage();
  QCoreApplication::processEvents();
  return true;
}

void DiagnosticsPage::setRepeat(bool on) {
  if (repeat_->isChecked() != on) repeat_->setChecked(on);  // runs this again through toggled
  if (on) {
    if (!blockTimer_.isActive() && !repeatRunning_) blockTimer_.start();
  } else {
    blockTimer_.stop();
  }
}

void DiagnosticsPage::repeatTick() {
  blockTimer_.stop();
  GuardSession& session = host_.diagnosticsSession();
  // The next read waits for the guard: a busy guard would only reject it.
  if (session.commandRunning() || session.guard().state() == GuardState::Busy) {
    if (repeat_->isChecked()) blockTimer_.start();
    return;
  }
  repeatRunning_ = true;
  const bool posted = readOrBlockRead();
  repeatRunning_ = false;
  // A wrong field or a cancelled file choice would come back every 250 ms:
  // the toggle lets go instead.
  if (!posted) {
    repeat_->setChecked(false);
    return;
  }
  if (repeat_->isChecked()) blockTimer_.start();
}

void DiagnosticsPage::mirrorLoopbackMenuEntry(QAction* entry) {
  loopbackMenuEntry_ = entry;
  if (!entry) return;
  entry->setCheckable(true);
  entry->setChecked(internalLoopback_->isChecked());
  connect(entry, &QAction::triggered, this, [this](bool checked) {
    internalLoopback_->setChecked(checked);
    loopbackClicked();
  });
}

void DiagnosticsPage::loopbackClicked() {
  if (loopbackMenuEntry_) loopbackMenuEntry_->setChecked(internalLoopback_->isChecked());
  act(DiagAction::LoopbackSwitch);
}

void DiagnosticsPage::runLoopbackTest(DiagAction test, bool fromPage) {
  DiagInputs in = inputs();
  in.longLoopbackTest = fromPage;
  const DiagRequest request = diagnosticFor(test, in);
  if (request.command) post(*request.command);
}

void DiagnosticsPage::choosePort(int item) {
  chosenPortText_ = portChoice_->currentText();
  DiagInputs in = inputs();
  in.portChoice = item;
  const DiagRequest request = diagnosticFor(DiagAction::ChoosePort, in);
  if (request.command) post(*request.command);
}

void DiagnosticsPage::resetInterface() {
  host_.resetInterface();
  for (ResultControl control :
       {ResultControl::ReadLevel, ResultControl::TxAckLevel, ResultControl::WriteLevel})
    levelPanel(control)->setText(QStringLiteral("0"));
  levelPanel(ResultControl::ResetLevel)->setText(QStringLiteral("1"));
}

void DiagnosticsPage::refreshLivePins() {
  uint8_t status = 0;
  try {
    status = host_.diagnosticsSession().guard().readStatusLines();
  } catch (const std::exception&) {
    return;  // a port that cannot be used: said at start and by the first job
  }
  const auto pins = livePins_.tick(status);
  const ResultControl panels[] = {ResultControl::DataValidLevel, ResultControl::RxAckLevel};
  for (int i = 0; i < 2; ++i) {
    QLabel* panel = levelPanel(panels[i]);
    panel->setText(pins[i].level ? QStringLiteral("1") : QStringLiteral("0"));
    if (pins[i].shade == LivePins::Shade::Unchanged)
      setLevelShade(panel, ColourWord::LightGrey);
    else if (pins[i].shade == LivePins::Shade::Changed)
      setLevelShade(panel, ColourWord::LightGreen);
  }
}

// --- factory hardware check ---

bool DiagnosticsPage::factoryFieldsShown() const { return factoryPort_->isVisibleTo(this); }

void DiagnosticsPage::toggleFactoryFields() {
  const bool show = !factoryFieldsShown();
  for (QWidget* w : std::initializer_list<QWidget*>{factoryPort_, factoryValue_, factoryReadButton_,
                                                    factoryWriteButton_})
    w->setVisible(show);
}

void DiagnosticsPage::factoryRead() {
  const FactoryPortAccess access = factoryReadFor(factoryPort_->text().toStdString());
  if (!access.error.empty()) {
    fail(QStringLiteral("Error"), access.error);
    return;
  }
  try {
    const uint8_t value = host_.diagnosticsSession().guard().readPortDirect(access.port);
    factoryValue_->setText(QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper());
  } catch (const std::exception& error) {
    fail(QStringLiteral("Error"), error.what());
  }
}

void DiagnosticsPage::factoryWrite() {
  const FactoryPortAccess access =
      factoryWriteFor(factoryPort_->text().toStdString(), factoryValue_->text().toStdString());
  if (!access.error.empty()) {
    fail(QStringLiteral("Error"), access.error);
    return;
  }
  try {
    host_.diagnosticsSession().guard().writePortDirect(access.port, access.value);
  } catch (const std::exception& error) {
    fail(QStringLiteral("Error"), error.what());
  }
}

}  // namespace quorix
