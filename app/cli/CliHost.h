#pragma once
#include <functional>

#include "ConsoleOutput.h"
#include "GuardHost.h"

namespace quorix {

class TQuorixThread;

// How quorix-cli answers the loopback confirmation (notification 15).
enum class LoopbackAnswer { Yes, AskOnTerminal, No };

// quorix-cli in the window's role: shows notifications as readable lines and
// area events as progress bars and one result line per area, answers the
// loopback question, and remembers whether anything failed.
class CliHost : public GuardHost {
public:
  CliHost(ConsoleOutput& output, LoopbackAnswer loopbackAnswer)
      : output_(output), loopbackAnswer_(loopbackAnswer) {}

  void attach(TQuorixThread* guard) { guard_ = guard; }
  // Called on every sign of progress (area steps, loopback rounds): the
  // watchdog's countdown starts again.
  std::function<void()> onProgress;

  void notify(GuardMessage& record) override;
  void areaEvent(AreaEvent event) override;
  void guardEnded() override;

  bool failed() const { return failed_; }
  bool guardHasEnded() const { return ended_; }

private:
  bool confirmLoopback();
  void showAreaResult(int area, const char* result, bool isFailure);

  ConsoleOutput& output_;
  LoopbackAnswer loopbackAnswer_;
  TQuorixThread* guard_ = nullptr;
  int barArea_ = -1;
  int barSteps_ = 0;
  std::string barAction_;
  bool failed_ = false;
  bool ended_ = false;
};

}  // namespace quorix
