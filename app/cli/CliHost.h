// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ConsoleOutput.h"
#include "GuardSession.h"
#include "JobProgress.h"

namespace quorix {

// How quorix-cli answers the loopback confirmation (notification 15).
enum class LoopbackAnswer { Yes, AskOnTerminal, No };

// How much quorix-cli says besides the guard's own console lines.
enum class Chatter {
  Quiet,    // only what a notification or area event adds to the console lines
  Verbose,  // every notification, loopback round and area result
};

// quorix-cli in the window's role: prints console replies, shows
// notifications as readable lines and area events as progress bars and
// result lines, and answers the loopback question.
class CliHost : public SessionView {
public:
  CliHost(ConsoleOutput& output, LoopbackAnswer loopbackAnswer, Chatter chatter)
      : output_(output), loopbackAnswer_(loopbackAnswer), chatter_(chatter) {}

  void attach(GuardSession* session) { session_ = session; }
  // A command is about to be posted on this table (the guard is idle): its
  // progress bars then show the time the whole job has taken and has left.
  void jobStarting(const GuardMessage& command, const FlashAreaTable& table, int areaCount);

  void consoleReply(const GuardMessage& reply) override;
  void repliesLost(uint64_t count) override;
  void notify(GuardMessage& record) override;
  void areaEvent(int area, AreaEvent event) override;
  void guardEnded() override;

  // Prints a closing line when a write left write-protected areas different
  // from the programming file; true then. The window only says it per area.
  bool reportAreasLeftDifferent();

private:
  bool confirmLoopback();
  bool repeatsConsole(const GuardMessage& record, const std::string& line) const;
  void showAreaResult(int area, const char* result, bool news);

  ConsoleOutput& output_;
  LoopbackAnswer loopbackAnswer_;
  Chatter chatter_;
  // The console lines printed since the last notification: a notification
  // whose whole line is one of them says nothing new.
  std::vector<std::string> consoleSinceNotification_;
  GuardSession* session_ = nullptr;
  int barArea_ = -1;
  int barSteps_ = 0;
  std::string barAction_;
  JobProgress progress_;
  std::vector<int> protectedAreasNotUpdated_;
};

}  // namespace quorix
