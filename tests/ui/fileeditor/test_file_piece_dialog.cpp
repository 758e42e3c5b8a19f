// SPDX-License-Identifier: GPL-2.0-or-later
// The extended Open dialog: the strip's key filter, Enter that does not
// close it, and the Preview form's values and colours.
#include <QFile>
#include <QTest>

#include "FilePieceDialog.h"
#include "ScratchFolder.h"

namespace quorix {

// Drives a FilePieceDialog through Qt Test in two slots: one shows the dialog and types into its
// strip's offset field, the other builds preview forms without showing the dialog. The first
// checks the offset key filter, that Return leaves the dialog open, and that the preferences box
// is disabled, grey and read-only in its base field. The second writes a zero-filled file into a
// scratch folder, checks the five preview rows and their colours, then points the dialog at an
// absent file.
class FilePieceDialogTest : public QObject {
  Q_OBJECT
private slots:
  void stripTakesHexDigitsOnlyAndEnterDoesNotClose() {
    FilePieceQuestion question;
    question.title = QStringLiteral("Open");
    question.filter = QStringLiteral("Binary Files (*.BIN *.bin)");
    question.offset = QStringLiteral("0");
    question.preferences = {QStringLiteral("User defined"), QStringLiteral("Firmware")};
    FilePieceDialog dialog(nullptr, question, question.filter, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* offset = dialog.strip()->offsetEdit();
    offset->clear();
    offset->setFocus();
    // Of "1g0Zab" the g and Z are expected to be dropped and a, b uppercased, leaving "10AB".
    QTest::keyClicks(offset, QStringLiteral("1g0Zab"));
    QCOMPARE(offset->text(), QStringLiteral("10AB"));
    QTest::keyClick(offset, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.strip()->preferences()->isEnabled());
    const QImage box = dialog.strip()->preferences()->grab().toImage();
    QCOMPARE(box.pixelColor(box.width() / 2, box.height() / 2), QColor(0xE0, 0xE0, 0xE0));
    QCOMPARE(dialog.strip()->preferences()->currentText(), QStringLiteral("User defined"));
    QVERIFY(dialog.strip()->baseEdit()->isReadOnly());
  }

  void previewShowsTheRangeOfThePiece() {
    ScratchFolder folder;
    const QString file = folder.file(QStringLiteral("piece.BIN"));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    // Only the size 0x800 matters: with base 0 and offset 0x10 the rows expected below include
    // 0x800 and 0x810, the offset plus the size.
    out.write(QByteArray(0x800, '\0'));
    out.close();
    FilePieceQuestion question;
    question.folder = folder.path();
    question.fileName = QStringLiteral("piece.BIN");
    question.baseAddress = QStringLiteral("00000000");
    question.offset = QStringLiteral("10");
    question.length = QStringLiteral("0");
    FilePieceDialog dialog(nullptr, question, QStringLiteral("Binary Files (*.BIN)"), false);
    // makePreview hands back a form the caller owns, so unique_ptr deletes it.
    std::unique_ptr<PiecePreviewForm> form(dialog.makePreview());
    QCOMPARE(form->info()->text(), file);
    const char* values[] = {"   00000000", "   00000010", "   00000010", "   00000800",
                            "   00000810"};
    for (int row = 0; row < 5; ++row)
      QCOMPARE(form->value(row)->text(), QString::fromLatin1(values[row]));
    QCOMPARE(form->value(2)->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
    QCOMPARE(form->caption(2)->palette().color(QPalette::Window), QColor(0xC0, 0xE0, 0xF0));

    // The name does not exist in the folder, so the preview must report an error and leave its
    // values empty.
    dialog.selectFile(QStringLiteral("missing.BIN"));
    std::unique_ptr<PiecePreviewForm> missing(dialog.makePreview());
    QCOMPARE(missing->info()->text(), QStringLiteral("Error:  FILE NOT FOUND"));
    QVERIFY(missing->value(0)->text().isEmpty());
  }
};

}  // namespace quorix

QTEST_MAIN(quorix::FilePieceDialogTest)
#include "test_file_piece_dialog.moc"
