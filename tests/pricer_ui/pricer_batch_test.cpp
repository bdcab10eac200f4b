/*
 * Runs the batch command through the real window and compares what it leaves in the report box,
 * the record, the fields and the notifier with fixed figures. A test writes its data file first,
 * then starts the run by button or Enter, and reads the results once the press has returned. The
 * working directory is changed before the window opens and put back after the base fixture's
 * teardown.
 */
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "tests/pricer_ui/pricer_dialog_fixture.hpp"

namespace {

namespace control = PricerControl;

// "Run from File" reads "data.txt" in the current directory: each test runs
// in a fresh one.
class PricerBatchTest : public PricerDialogTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(directory.path()));
        PricerDialogTest::SetUp();
    }
    void TearDown() override {
        PricerDialogTest::TearDown();
        // The working directory belongs to the whole process, so later tests would inherit it.
        // Leaving it here also comes before the temporary directory is deleted with the fixture's
        // members.
        QDir::setCurrent(previous);
    }
    // QFile closes and flushes when the helper returns, so the whole contents are on disk before a
    // command is pressed.
    void writeDataFile(const QByteArray& contents) {
        QFile file(directory.filePath("data.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QTemporaryDir directory;
    QString previous;
};

TEST_F(PricerBatchTest, RunFromFileReportsEveryLineAndShowsTheLastLinesRecord) {
    writeDataFile("0.5,5,1.4,-0.25\n1,6,1.4,-0.25\n");
    press(control::runFromFile);
    // Input columns are T, C, X, rho, while a report line starts with rho, T, C and leaves X out:
    // "0.5,5,1.4,-0.25" begins -0.25, 0.5, 5.
    const QString expected =
        "-0.250000\t0.500000\t5.000000\t64.008417\t64.051323\n"
        "-0.250000\t1.000000\t6.000000\t69.349847\t69.524110\n";
    EXPECT_EQ(reportBox()->toPlainText(), expected);
    EXPECT_EQ(QString::fromStdString(dialog.report()), expected);
    // The record the window shows and keeps is the last line's: nothing of it
    // was lost to the notifications of the window's own writing.
    EXPECT_EQ(dialog.record().T, 1.0);
    EXPECT_EQ(dialog.record().C, 6.0);
    // X from the file carries float precision: 1.4f widened to double is about 1.39999998, so a
    // comparison with 1.4 would fail.
    EXPECT_EQ(dialog.record().X, static_cast<double>(1.4f));
    EXPECT_EQ(dialog.record().rho, -0.25);
    EXPECT_EQ(text(control::T), "1");
    EXPECT_EQ(text(control::C), "6");
    EXPECT_EQ(shownValue(control::X), static_cast<double>(1.4f));
    EXPECT_EQ(shownValue(control::P), dialog.record().P);
    EXPECT_NEAR(dialog.record().P, 69.349847, 0.5e-6);
    EXPECT_EQ(bar(control::outerBar)->value(), 0);
    EXPECT_EQ(bar(control::innerBar)->value(), 0);
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PricerBatchTest, AnEditAfterTheRunKeepsWhatTheRunShowed) {
    writeDataFile("1,6,1.4,-0.25\n");
    press(control::runFromFile);
    // An edit makes the window read its fields back, so the values of the run must survive the
    // trip through their shown text.
    retype(control::omega, "0.3");
    EXPECT_EQ(dialog.record().T, 1.0);
    EXPECT_EQ(dialog.record().X, static_cast<double>(1.4f));
    EXPECT_EQ(dialog.report(), "-0.250000\t1.000000\t6.000000\t69.349847\t69.524110\n");
}

TEST_F(PricerBatchTest, EnterInAnInputFieldRunsFromFile) {
    // No newline ends this line, and it must still be priced.
    writeDataFile("0.5,5,1.4,-0.25");
    QTest::mouseClick(field(control::sigma), Qt::LeftButton);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(reportBox()->toPlainText(), "-0.250000\t0.500000\t5.000000\t64.008417\t64.051323\n");
}

TEST_F(PricerBatchTest, EnterInTheReportBoxRunsFromFile) {
    writeDataFile("0.5,5,1.4,-0.25\n");
    QTest::mouseClick(reportBox(), Qt::LeftButton);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(reportBox()->toPlainText(), "-0.250000\t0.500000\t5.000000\t64.008417\t64.051323\n");
}

TEST_F(PricerBatchTest, AMissingFileIsToldWithItsFullPathAfterTheRunAndNothingElseChanges) {
    // A completed run first gives the window results that the failed one could visibly disturb.
    press(control::runSingle);
    const pricer_commands::PricerRecord before = dialog.record();
    press(control::runFromFile);
    ASSERT_EQ(notifier.messages.size(), 1);
    const QString message = notifier.messages[0];
    EXPECT_TRUE(message.contains(QDir(directory.path()).absoluteFilePath("data.txt")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(ENOENT))))
        << message.toStdString();
    EXPECT_EQ(dialog.record().T, before.T);
    EXPECT_EQ(dialog.record().P, before.P);
    EXPECT_EQ(reportBox()->toPlainText(), "64.051325\n");
    EXPECT_NEAR(shownValue(control::P), 64.008418563, elevenDigits);
}

TEST_F(PricerBatchTest, AnEmptyFileGivesAnEmptyReport) {
    writeDataFile("");
    // Puts a line into the report, so the empty text below shows that the batch run cleared it.
    press(control::runSingle);
    press(control::runFromFile);
    EXPECT_EQ(dialog.report(), "");
    EXPECT_TRUE(notifier.messages.isEmpty());
}

}  // namespace
