// The real save dialog of "Export list...": a bare name gets the extension of the file type chosen beside
// it, so that the dialog's question whether to replace a file is about the file that will be written.

#include "app/list_export.h"
#include "modal_answer.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using zeltra::gui::ChooseListFile;
using zeltra::gui::ChosenFile;

class ListFileDialogTest final : public QObject {
    Q_OBJECT

private slots:
    void aBareNameTakesTheChosenTypesExtension_data();
    void aBareNameTakesTheChosenTypesExtension();

private:
    QTemporaryDir m_folder;
};

void ListFileDialogTest::aBareNameTakesTheChosenTypesExtension_data() {
    QTest::addColumn<QList<int>>("typesChosen"); // the file type box's items, in the order the user picks
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("filter");
    QTest::newRow("the type offered first") << QList<int>{} << "site.csv"
                                            << "CSV (*.csv)";
    QTest::newRow("JSON") << QList<int>{1} << "site.json"
                          << "JSON (*.json)";
    QTest::newRow("All files: the name as typed") << QList<int>{1, 2} << "site"
                                                  << "All files (*)";
    QTest::newRow("back to CSV") << QList<int>{1, 0} << "site.csv"
                                 << "CSV (*.csv)";
}

void ListFileDialogTest::aBareNameTakesTheChosenTypesExtension() {
    QFETCH(QList<int>, typesChosen);
    QFETCH(QString, written);
    QFETCH(QString, filter);
    QVERIFY(m_folder.isValid());
    ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
        dialog.setDirectory(m_folder.path());
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types != nullptr);
        // Picked with the arrow keys, as a user does.
        for (const int type : typesChosen) {
            while (types->currentIndex() < type)
                QTest::keyClick(types, Qt::Key_Down);
            while (types->currentIndex() > type)
                QTest::keyClick(types, Qt::Key_Up);
        }
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("site"));
        static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept, as its Save button calls it
    });
    const ChosenFile chosen = ChooseListFile(nullptr);
    QVERIFY(answer.seen());
    QCOMPARE(chosen.path, m_folder.filePath(written));
    QCOMPARE(chosen.filter, filter);
}

QTEST_MAIN(ListFileDialogTest)
#include "list_file_dialog_test.moc"
