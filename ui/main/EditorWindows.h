#pragma once
#include <QString>
#include <functional>

#include "ChannelLines.h"

class QWidget;

namespace quorix {

// The two editors' windows, as the main window opens them. Each makes one
// new top-level window owned by `owner` that deletes itself when closed (so
// a QPointer to it clears).
//
// The editors' libraries build on this one (for the prompts), so the main
// window cannot call them itself: the program hands it a factory, and
// without one (the window's own tests) these stand-ins open, each in a
// file of its own so that it is replaced alone.
using ChannelListEditorFactory =
    std::function<QWidget*(QWidget* owner, NumberMode mode, const QString& firmwareFile)>;

// The File Editor ("Hex Editor", and the end of "View Configuration") on
// `file`; an empty name opens no file.
QWidget* createFileEditorWindow(QWidget* owner, const QString& file);

// Stand-in for the Channel List Editor on the firmware image `firmwareFile`,
// its numbers shown in `mode`.
QWidget* createChannelListEditorWindow(QWidget* owner, NumberMode mode,
                                       const QString& firmwareFile);

}  // namespace quorix
