#pragma once
#include <QString>
#include <functional>

#include "ChannelLines.h"

class QWidget;

namespace quorix {

// How the main window opens the Channel List Editor: a new top-level window
// owned by `owner` that deletes itself when closed.
//
// The editor's library builds on this one (for the prompts), so the main
// window cannot call it itself: the program hands it a factory, and without
// one (the window's own tests) a stand-in opens.
using ChannelListEditorFactory =
    std::function<QWidget*(QWidget* owner, NumberMode mode, const QString& firmwareFile)>;

// Stand-in for the Channel List Editor on the firmware image `firmwareFile`,
// its numbers shown in `mode`.
QWidget* createChannelListEditorWindow(QWidget* owner, NumberMode mode,
                                       const QString& firmwareFile);

}  // namespace quorix
