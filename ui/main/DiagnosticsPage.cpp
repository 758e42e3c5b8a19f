// SPDX-License-Identifier: GPL-2.0-or-later
#include "DiagnosticsPage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <exception>

#include "GuardSession.h"
#include "Prompts.h"
#include "UiLook.h"

namespace quorix {

namespace {

// Pause between repeated reads; the repeat button's tooltip states the same 250 ms.
constexpr int kRepeatIntervalMs = 250;

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The form is built in the initializer list with the page as parent, so every control exists
// before connectControls() runs. The timer is single-shot: repeatTick restarts it by hand, so a
// new read is scheduled only after the previous tick's post has returned.
DiagnosticsPage::DiagnosticsPage(DiagnosticsHost& host, QWidget* parent)
    : QWidget(parent), host_(host), form_(buildDiagnosticsForm(*this)) {
  connectControls();
  blockTimer_.setInterval(kRepeatIntervalMs);
  blockTimer_.setSingleShot(true);
  connect(&blockTimer_, &QTimer::timeout, this, &DiagnosticsPage::repeatTick);
}

void DiagnosticsPage::connectControls() {
  connect(form_.readButton, &QPushButton::clicked, this, &DiagnosticsPage::read);
  connect(form_.writeButton, &QPushButton::clicked, this, &DiagnosticsPage::write);
  connect(form_.repeat, &QToolButton::toggled, this, &DiagnosticsPage::setRepeat);
  // Each action is copied into its lambda through an init-capture, so every button keeps its own
  // action.
  for (const auto& [button, action] : form_.actionButtons)
    connect(button, &QPushButton::clicked, this, [this, action = action] { act(action); });
  for (const auto& [button, test] : form_.loopbackTestButtons)
    connect(button, &QPushButton::clicked, this,
            [this, test = test] { runLoopbackTest(test, true); });
  // clicked, unlike toggled, is emitted only by the user. The menu entry sets the box with
  // setChecked and then calls loopbackClicked itself, so this choice keeps one user action from
  // posting twice.
  connect(form_.internalLoopback, &QCheckBox::clicked, this, &DiagnosticsPage::loopbackClicked);
  connect(form_.factoryLabel, &ClickableLabel::clicked, this,
          &DiagnosticsPage::toggleFactoryFields);
  connect(form_.factoryReadButton, &QPushButton::clicked, this, &DiagnosticsPage::factoryRead);
  connect(form_.factoryWriteButton, &QPushButton::clicked, this, &DiagnosticsPage::factoryWrite);
  // STOP only asks the session for a break; it posts no DIAG command.
  connect(form_.stopButton, &QPushButton::clicked, this,
          [this] { host_.diagnosticsSession().requestBreak(); });
  connect(form_.resetButton, &QPushButton::clicked, this, &DiagnosticsPage::resetInterface);
  // activated fires only when the user picks an item, not when the index is set in code.
  connect(form_.portChoice, &QComboBox::activated, this, &DiagnosticsPage::choosePort);
  QComboBox* ports = form_.portChoice;
  connect(ports->lineEdit(), &QLineEdit::editingFinished, this, [this, ports] {
    // Return and then the focus leaving the field finish the same text: it
    // is chosen once.
    if (ports->currentText() == chosenPortText_) return;
    // Typed text that is none of the items means the first port.
    const int item = ports->findText(ports->currentText());
    // For example, typed "Port 9999" gives -1 and posts a choice for -1; text naming an item other
    // than the current one posts that item. Text matching the current item posts nothing here.
    if (item < 0 || item != ports->currentIndex()) choosePort(item);
  });
}

// --- the guard's answers ---

void DiagnosticsPage::showValue(uint32_t controlId, uint32_t value, int32_t digits) {
  // An id meant for a level panel is ignored here, and the reverse holds in showLevel.
  if (resultKindOf(controlId) != ResultKind::EditField) return;
  QLineEdit* target = form_.resultField(static_cast<ResultControl>(controlId));
  // The swap box is read now, so ticking it changes only how later answers are shown.
  if (target) target->setText(qs(diagValueText(value, digits, form_.swapDataBytes->isChecked())));
}

void DiagnosticsPage::showLevel(uint32_t controlId, uint32_t value) {
  if (resultKindOf(controlId) != ResultKind::LevelPanel) return;
  QLabel* panel = form_.levelPanel(static_cast<ResultControl>(controlId));
  if (panel) panel->setText(qs(levelText(value)));
}

void DiagnosticsPage::showLoopbackProgress(uint32_t round) {
  // A round of 250 shows as 100. The clamp keeps the cast to int and the gauge's range safe.
  form_.gauge->setValue(static_cast<int>(std::min<uint32_t>(round, 100)));
  // Round 0 means no test runs; the check box is enabled only then, and loopbackIdle() reports
  // that state.
  const bool idle = round == 0;
  form_.internalLoopback->setEnabled(idle);  // the window's menu entry follows (loopbackIdle)
}

void DiagnosticsPage::toggleBlockMode() { form_.blockModeLabel->setVisible(!blockMode()); }

// isVisibleTo(this) asks about the label relative to this page, so the mode reads the same even
// while the page itself is hidden.
bool DiagnosticsPage::blockMode() const { return form_.blockModeLabel->isVisibleTo(this); }

void DiagnosticsPage::setLevelShade(QLabel* panel, uint32_t colourWord) {
  QPalette look = panel->palette();
  look.setColor(QPalette::Window, colourOf(colourWord));
  look.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(look);
}

// --- the user's actions ---

DiagInputs DiagnosticsPage::inputs() const {
  // A snapshot of the fields as text; checking them is left to diagnosticFor.
  DiagInputs in;
  in.readAddress = form_.readAddress->text().toStdString();
  in.writeAddress = form_.writeAddress->text().toStdString();
  in.writeData = form_.writeData->text().toStdString();
  in.writeByte = form_.writeByte->text().toStdString();
  in.dataPortWrite = form_.dataPortWrite->text().toStdString();
  in.startValue = form_.startValue->text().toStdString();
  // Typed text that names no item gives -1 here.
  const int item = form_.portChoice->findText(form_.portChoice->currentText());
  in.portChoice = item;
  in.loopbackTicked = form_.internalLoopback->isChecked();
  return in;
}

void DiagnosticsPage::fail(const QString& caption, const std::string& message) {
  host_.diagnosticsPrompts().warning(caption, qs(message));
}

// An invalid request only raises a warning with the message diagnosticFor gave; nothing is posted.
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
    if (QLabel* panel = form_.levelPanel(static_cast<ResultControl>(request.command->control)))
      setLevelShade(panel, ColourWord::LightGrey);
  }
  // The session's answer is not used here.
  post(*request.command);
}

// The host first shows the running state; the DIAG message then carries the command's pid,
// address, value and control id. Returns whatever the session's post returns.
bool DiagnosticsPage::post(const DiagCommand& command) {
  host_.showDiagnosticRunning();
  GuardMessage message = GuardMessage::withText("DIAG");
  message.param = command.pid;
  message.address = command.address;
  message.value = command.value;
  message.control = command.control;
  return host_.diagnosticsSession().post(message);
}

// Drops the result; only repeatTick needs it.
void DiagnosticsPage::read() { readOrBlockRead(); }

bool DiagnosticsPage::readOrBlockRead() {
  // In block mode a read becomes a file transfer rather than a single word.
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
  // Pending events are handled before the fields are read.
  QCoreApplication::processEvents();
  // The fields are checked before the file dialog: a wrong address should
  // not cost the technician a file choice first.
  const BlockRequest request = reading ? blockTransferFor(form_.readAddress->text().toStdString(),
                                                          form_.readData->text().toStdString())
                                       : blockTransferFor(form_.writeAddress->text().toStdString(),
                                                          form_.writeData->text().toStdString());
  if (!request.error.empty()) {
    fail(QStringLiteral("Error"), request.error);
    return false;
  }
  // Reading asks for a file to save to, writing for a file to open, each starting where the host
  // says.
  Prompts& prompts = host_.diagnosticsPrompts();
  const QString filter = QStringLiteral("Binary files|*.bin");
  const QString file =
      reading ? prompts.saveFile(QStringLiteral("Save as ..."), filter, host_.blockReadStart())
              : prompts.openFile(QStringLiteral("Use file ..."), filter, host_.blockWriteStart());
  // An empty name means the dialog was cancelled: nothing is posted, and a repeating read then
  // stops.
  if (file.isEmpty()) return false;
  GuardSession& session = host_.diagnosticsSession();
  // The session gets the job file before the RBB/WBB command is posted.
  session.setJobFile(reading ? "RBB" : "WBB", file.toStdString());
  host_.clearAreaDisplay();
  GuardMessage command = GuardMessage::withText(reading ? "RBB" : "WBB");
  command.address = request.address;
  // For block transfers the message's value field carries the length.
  command.value = request.length;
  session.post(command);
  host_.showFlashromsPage();
  QCoreApplication::processEvents();
  return true;
}

void DiagnosticsPage::setRepeat(bool on) {
  // setChecked emits toggled, which calls this method again with the same value; that second call
  // finds the button already matching and does not recurse.
  if (form_.repeat->isChecked() != on)
    form_.repeat->setChecked(on);  // runs this again through toggled
  if (on) {
    // Not started while a tick is running, since repeatTick restarts the timer itself when it
    // finishes.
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
    // Still toggled on: try again after another interval.
    if (form_.repeat->isChecked()) blockTimer_.start();
    return;
  }
  // Set while the read runs, so repeating() stays true and setRepeat does not start a second timer
  // if the button is toggled during a file dialog.
  repeatRunning_ = true;
  const bool posted = readOrBlockRead();
  repeatRunning_ = false;
  // A wrong field or a cancelled file choice would come back every 250 ms:
  // the toggle lets go instead.
  if (!posted) {
    // Unchecking emits toggled, and setRepeat(false) stops the timer.
    form_.repeat->setChecked(false);
    return;
  }
  if (form_.repeat->isChecked()) blockTimer_.start();
}

// The QPointer becomes null if the action is deleted, and a null entry is accepted; the entry
// starts from the check box's state.
void DiagnosticsPage::mirrorLoopbackMenuEntry(QAction* entry) {
  loopbackMenuEntry_ = entry;
  if (!entry) return;
  entry->setCheckable(true);
  entry->setChecked(form_.internalLoopback->isChecked());
  // Sets the box without emitting clicked, then runs the same handler the box uses, so the switch
  // is posted once.
  connect(entry, &QAction::triggered, this, [this](bool checked) {
    form_.internalLoopback->setChecked(checked);
    loopbackClicked();
  });
}

void DiagnosticsPage::loopbackClicked() {
  // Keeps the menu entry in step when the click came from the box.
  if (loopbackMenuEntry_) loopbackMenuEntry_->setChecked(form_.internalLoopback->isChecked());
  act(DiagAction::LoopbackSwitch);
}

// An invalid request is dropped without a warning, unlike act().
void DiagnosticsPage::runLoopbackTest(DiagAction test, bool fromPage) {
  DiagInputs in = inputs();
  in.longLoopbackTest = fromPage;
  const DiagRequest request = diagnosticFor(test, in);
  if (request.command) post(*request.command);
}

void DiagnosticsPage::choosePort(int item) {
  // Recorded before posting, so the editingFinished handler ignores the same text when focus
  // leaves the field after Return.
  chosenPortText_ = form_.portChoice->currentText();
  DiagInputs in = inputs();
  // The passed item replaces the one inputs() found; it is -1 for typed text that names no item.
  in.portChoice = item;
  const DiagRequest request = diagnosticFor(DiagAction::ChoosePort, in);
  if (request.command) post(*request.command);
}

void DiagnosticsPage::resetInterface() {
  host_.resetInterface();
  // Puts the output levels back to the values the form was built with: 0 for Read, TxAck and
  // Write, and 1 for !Reset.
  for (ResultControl control :
       {ResultControl::ReadLevel, ResultControl::TxAckLevel, ResultControl::WriteLevel})
    form_.levelPanel(control)->setText(QStringLiteral("0"));
  form_.levelPanel(ResultControl::ResetLevel)->setText(QStringLiteral("1"));
}

void DiagnosticsPage::refreshLivePins() {
  uint8_t status = 0;
  try {
    status = host_.diagnosticsSession().guard().readStatusLines();
  } catch (const std::exception&) {
    return;  // a port that cannot be used: said at start and by the first job
  }
  // The two entries come in DataValid, RxAck order, the same order as the panels array below.
  const auto pins = livePins_.tick(status);
  const ResultControl panels[] = {ResultControl::DataValidLevel, ResultControl::RxAckLevel};
  for (int i = 0; i < 2; ++i) {
    QLabel* panel = form_.levelPanel(panels[i]);
    panel->setText(pins[i].level ? QStringLiteral("1") : QStringLiteral("0"));
    // Any other shade leaves the panel's colour as it was.
    if (pins[i].shade == LivePins::Shade::Unchanged)
      setLevelShade(panel, ColourWord::LightGrey);
    else if (pins[i].shade == LivePins::Shade::Changed)
      setLevelShade(panel, ColourWord::LightGreen);
  }
}

// --- factory hardware check ---

bool DiagnosticsPage::factoryFieldsShown() const { return form_.factoryPort->isVisibleTo(this); }

void DiagnosticsPage::toggleFactoryFields() {
  // The first factory field's visibility stands for all four.
  const bool show = !factoryFieldsShown();
  for (QWidget* field : form_.factoryFields()) field->setVisible(show);
}

void DiagnosticsPage::factoryRead() {
  // An error from factoryReadFor is shown and the port is not touched.
  const FactoryPortAccess access = factoryReadFor(form_.factoryPort->text().toStdString());
  if (!access.error.empty()) {
    fail(QStringLiteral("Error"), access.error);
    return;
  }
  try {
    const uint8_t value = host_.diagnosticsSession().guard().readPortDirect(access.port);
    // Formats as two zero-padded upper-case digits: 10 shows as "0A".
    form_.factoryValue->setText(QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper());
  } catch (const std::exception& error) {
    fail(QStringLiteral("Error"), error.what());
  }
}

void DiagnosticsPage::factoryWrite() {
  const FactoryPortAccess access = factoryWriteFor(form_.factoryPort->text().toStdString(),
                                                   form_.factoryValue->text().toStdString());
  if (!access.error.empty()) {
    fail(QStringLiteral("Error"), access.error);
    return;
  }
  try {
    // A failing write is reported from the exception's text; the fields are left as typed.
    host_.diagnosticsSession().guard().writePortDirect(access.port, access.value);
  } catch (const std::exception& error) {
    fail(QStringLiteral("Error"), error.what());
  }
}

}  // namespace quorix
