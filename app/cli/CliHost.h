#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ConsoleOutput.h"
#include "GuardSession.h"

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

  void consoleReply(const GuardMessage& reply) override { output_.consoleLine(reply.getText()); }
  void repliesLost(uint64_t count) override;
  void notify(GuardMessage& record) override;
  void areaEvent(int area, AreaEvent event) override;
  void guardEnded() override;

  // Prints a closing line when a write left write-protected areas different
  // from the programming file; true then. The window only says it per area.
  bool reportAreasLeftDifferent();

private:
  bool confirmLoopback();
  void showAreaResult(int area, const char* result);

  ConsoleOutput& output_;
  LoopbackAnswer loopbackAnswer_;
  GuardSession* session_ = nullptr;
  int barArea_ = -1;
  int barSteps_ = 0;
  std::string barAction_;
  std::vector<int> protectedAreasNotUpdated_;
};

}  // namespace quorix
