// Stand-in for the Channel List Editor until it arrives: a window that
// names the image and the number mode it was asked for.
#include <QLabel>
#include <QWidget>

#include "EditorWindows.h"

namespace quorix {

QWidget* createChannelListEditorWindow(QWidget* owner, NumberMode mode,
                                       const QString& firmwareFile) {
  auto* window = new QWidget(owner, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QStringLiteral("Channel List Editor"));
  window->setObjectName(QStringLiteral("ChannelListEditor"));
  window->setProperty("file", firmwareFile);
  window->setProperty("hexadecimal", mode == NumberMode::Hexadecimal);
  const QString numbers =
      mode == NumberMode::Hexadecimal ? QStringLiteral("hexadecimal") : QStringLiteral("decimal");
  auto* label =
      new QLabel(firmwareFile.isEmpty()
                     ? QStringLiteral("No firmware file read yet (%1 numbers).").arg(numbers)
                     : QStringLiteral("Image: %1 (%2 numbers)").arg(firmwareFile, numbers),
                 window);
  label->setGeometry(8, 8, 464, 20);
  window->setFixedSize(480, 36);
  return window;
}

}  // namespace quorix
