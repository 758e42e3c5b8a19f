#pragma once
#include <functional>
#include <string>

#include "ConsoleOutput.h"
#include "GuardSession.h"
#include "JobProgress.h"

namespace quorix {

// How quorix-cli answers the loopback confirmation (notification 15).
enum class LoopbackAnswer { Yes, AskOnTerminal, No };

// quorix-cli in the window's role: prints console replies, shows
// notifications as readable lines and area events as progress bars and one
// result line per area, and answers the loopback question.
class CliHost : public SessionView {
public:
  CliHost(ConsoleOutput& output, LoopbackAnswer loopbackAnswer)
      : output_(output), loopbackAnswer_(loopbackAnswer) {}

  void attach(GuardSession* session) { session_ = session; }
  // A command is about to be posted on this table (the guard is idle): its
  // progress bars then show the time the whole job has taken and has left.
  void jobStarting(const GuardMessage& command, const FlashAreaTable& table, int areaCount);

  void consoleReply(const GuardMessage& reply) override { output_.consoleLine(reply.getText()); }
  void repliesLost(uint64_t count) override;
  void notify(GuardMessage& record) override;
  void areaEvent(int area, AreaEvent event) override;
  void guardEnded() override;

private:
  bool confirmLoopback();
  void showAreaResult(int area, const char* result);

  ConsoleOutput& output_;
  LoopbackAnswer loopbackAnswer_;
  GuardSession* session_ = nullptr;
  int barArea_ = -1;
  int barSteps_ = 0;
  std::string barAction_;
  JobProgress progress_;
};

}  // namespace quorix
