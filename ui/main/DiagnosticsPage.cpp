#include "DiagnosticsPage.h"

#include "UiLook.h"

namespace quorix {

namespace {
QLabel* boldLabel(const QString& text, int x, int y, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->move(x, y);
  label->adjustSize();
  return label;
}
}  // namespace

DiagnosticsPage::DiagnosticsPage(QWidget* parent) : QWidget(parent) {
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

  boldLabel(QStringLiteral("Transmit/Receive Data (32-bit)"), 15, 32, this);
  blockMode_ = new QLabel(QStringLiteral("Block mode"), this);
  blockMode_->move(240, 32);
  blockMode_->adjustSize();
  blockMode_->hide();
  swapDataBytes_ = new QCheckBox(QStringLiteral("Swap data bytes (read)"), this);
  swapDataBytes_->setGeometry(16, 128, 200, 17);

  boldLabel(QStringLiteral("Torvek-Quorix Options"), 15, 288, this);
  internalLoopback_ = new QCheckBox(QStringLiteral("Enable internal loopback"), this);
  internalLoopback_->setGeometry(16, 320, 200, 17);
  gauge_ = new QProgressBar(this);
  gauge_->setGeometry(168, 344, 137, 25);
  gauge_->setRange(0, 100);
  gauge_->setValue(0);
  gauge_->setTextVisible(false);
  QPalette gaugeLook = gauge_->palette();
  gaugeLook.setColor(QPalette::Base, colourOf(ColourWord::LightGrey));
  gaugeLook.setColor(QPalette::Highlight, colourOf(ColourWord::LightGreen));
  gauge_->setPalette(gaugeLook);

  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::VLine);
  divider->setGeometry(336, 24, 1, 400);
}

}  // namespace quorix
