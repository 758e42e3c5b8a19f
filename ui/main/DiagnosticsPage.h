#pragma once
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace quorix {

// The page "Diagnostics". This holds the controls the guard's notifications
// already reach (the block-mode label, the loopback switch and gauge, the
// byte-swap option); the buttons and fields of the page come with its own
// commands.
class DiagnosticsPage : public QWidget {
  Q_OBJECT
public:
  explicit DiagnosticsPage(QWidget* parent = nullptr);

  QLabel* blockModeLabel() const { return blockMode_; }
  QCheckBox* internalLoopback() const { return internalLoopback_; }
  QCheckBox* swapDataBytes() const { return swapDataBytes_; }
  QProgressBar* gauge() const { return gauge_; }

private:
  QLabel* blockMode_;
  QCheckBox* internalLoopback_;
  QCheckBox* swapDataBytes_;
  QProgressBar* gauge_;
};

}  // namespace quorix
