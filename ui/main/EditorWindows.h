#pragma once
#include <QString>

#include "ChannelLines.h"

class QWidget;

namespace quorix {

// The two editors' windows, as the main window opens them. Each function
// makes one new top-level window owned by `owner` that deletes itself when
// closed (so a QPointer to it clears). Until the editors arrive these are
// stand-ins; each lives in a file of its own so that it is replaced alone.

// The File Editor ("Hex Editor", and the end of "View Configuration") on
// `file`; an empty name opens no file.
QWidget* createFileEditorWindow(QWidget* owner, const QString& file);

// The Channel List Editor on the firmware image `firmwareFile`, its numbers
// shown in `mode`.
QWidget* createChannelListEditorWindow(QWidget* owner, NumberMode mode,
                                       const QString& firmwareFile);

}  // namespace quorix
