// "Machining > Holes...": the table's edits, paste, a bad CSV row named by its line, the
// patterns, OK and Cancel, and the program written for every hole.

#include "params/job_parameters.h"
#include "tests/support/window_session.h"
#include "window/holes_dialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using spirocut::Hole;
using spirocut::HolesDialog;
using spirocut::JobParameters;
using spirocut::StoredDefaults;
using spirocut::testing_support::Child;
using spirocut::testing_support::WindowSession;

// Qt Test cases for the holes dialog. QTEST_MAIN runs each private slot in turn, and a slot ending
// in _data supplies the rows that its same-named slot reads with QFETCH.
class HolesDialogTest : public QObject {
    Q_OBJECT

private slots:
    void tableEditsMoveAndDeleteRows();
    void pasteReadsSpreadsheetRows_data();
    void pasteReadsSpreadsheetRows();
    void badCsvRowIsNamedByItsLine();
    void patternsAppendTheirHoles();
    void patternsOfferSizesInTheJobsUnits_data();
    void patternsOfferSizesInTheJobsUnits();
    void okTakesTheHolesAndCancelLeavesTheJob();
    void unreadValueIsMarkedAndRefusesOk_data();
    void unreadValueIsMarkedAndRefusesOk();
    void refusedOkLeavesTheJob();
    void tableNeverHoldsMoreHolesThanAJob();
    void csvWithoutHolesIsNamed();
};

namespace {

// Looks up the dialog's hole table by its object name; every test reads rows and cells through it.
QTableWidget* Table(const HolesDialog& dialog) {
    return Child<QTableWidget>(dialog, "HolesTable");
}

// Clicks OK in the dialog's button box as a user would, so whatever check the dialog runs before
// accepting takes part; tests then read result() to see whether it accepted.
void ClickOk(const QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Whether the field's warning mark is shown, and its note.
QString MarkNote(const QLineEdit& edit) {
    // An empty string stands both for no mark and for a hidden one, so callers compare only its
    // emptiness with whether the value was refused.
    const auto* mark = edit.findChild<QAction*>("FieldMark");
    return mark != nullptr && mark->isVisible() ? mark->toolTip() : QString();
}

} // namespace

void HolesDialogTest::tableEditsMoveAndDeleteRows() {
    JobParameters job = StoredDefaults();
    // Three holes with distinct coordinates, so every move and deletion below can be told apart by
    // value.
    job.Holes = {{1.0, 2.0, 0.0}, {3.0, 4.0, -1.0}, {5.0, 6.0, -2.0}};
    HolesDialog dialog(job, ',');
    QTableWidget* table = Table(dialog);
    QCOMPARE(table->rowCount(), 3);
    // Row 1, column 2 is the second hole's Z, shown as -1 without trailing zeros.
    QCOMPARE(table->item(1, 2)->text(), QString("-1"));
    // The dialog was made with ',' as the decimal separator, so this X cell reads as 1.5 in the
    // next comparison.
    table->item(0, 0)->setText("1,5");
    table->setCurrentCell(0, 0);
    // With row 0 current, moving down swaps the first two holes, and the edited 1.5 travels with
    // its row.
    Child<QPushButton>(dialog, "MoveHoleDownButton")->click();
    QCOMPARE(dialog.Holes(),
             (std::vector<Hole>{{3.0, 4.0, -1.0}, {1.5, 2.0, 0.0}, {5.0, 6.0, -2.0}}));
    // The current row followed the moved hole to row 1, so moving up brings it back to the front.
    Child<QPushButton>(dialog, "MoveHoleUpButton")->click();
    QCOMPARE(dialog.Holes().front(), (Hole{1.5, 2.0, 0.0}));
    // Selection is cleared first so that only row 2, the hole at 5, 6, is deleted; the two holes
    // left are the 1.5 hole and the 3, 4 hole.
    table->clearSelection();
    table->setCurrentCell(2, 0);
    table->selectRow(2);
    Child<QPushButton>(dialog, "DeleteHoleButton")->click();
    QCOMPARE(dialog.Holes().size(), std::size_t{2});
    // Adding gives the table a third row while the last hole read stays the 3, 4 hole.
    Child<QPushButton>(dialog, "AddHoleButton")->click();
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(dialog.Holes().back(), (Hole{3.0, 4.0, -1.0}));
}

// Each row: the pasted text, the rows the table should then hold and the Y of the last hole.
void HolesDialogTest::pasteReadsSpreadsheetRows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("lastY");
    // A header line of column names is skipped, cells are split on tabs, and with ',' as separator
    // 1,5 and 4,25 read as 1.5 and 4.25.
    QTest::newRow("tabsWithHeader") << "X\tY\tZ\n1,5\t2\t0\n3\t4,25\t-1\n" << 2 << 4.25;
    // Semicolons split the cells and each line gives only X and Y; three lines make three holes.
    QTest::newRow("semicolonsWithoutZ") << "10;20\n30;40\n50;60\n" << 3 << 60.0;
}

void HolesDialogTest::pasteReadsSpreadsheetRows() {
    QFETCH(QString, text);
    HolesDialog dialog(StoredDefaults(), ',');
    // AppendPasted returns whether the text was taken; the table starts empty, so its row count
    // equals the rows pasted.
    QVERIFY(dialog.AppendPasted(text.toStdString()));
    QFETCH(int, rows);
    QFETCH(double, lastY);
    QCOMPARE(Table(dialog)->rowCount(), rows);
    QCOMPARE(dialog.Holes().back().Y, lastY);
}

void HolesDialogTest::badCsvRowIsNamedByItsLine() {
    HolesDialog dialog(StoredDefaults(), '.');
    QVERIFY(!dialog.AppendCsv("X,Y\n1,2\n3,oops\n"));
    QVERIFY(dialog.findChild<QLabel*>("HolesMessage")->text().startsWith("Line 3"));
    QCOMPARE(Table(dialog)->rowCount(), 0);
    // A comment line starting with # is skipped; with '.' as separator 1.5 reads as itself.
    QVERIFY(dialog.AppendCsv("X,Y,Z\n# comment\n1.5,2,-3\n"));
    QCOMPARE(dialog.Holes(), (std::vector<Hole>{{1.5, 2.0, -3.0}}));
    // CsvText writes the header and each hole with no trailing zeros, and leaves the comment out.
    QCOMPARE(QString::fromStdString(dialog.CsvText()), QString("X,Y,Z\n1.5,2,-3\n"));
}

void HolesDialogTest::patternsAppendTheirHoles() {
    HolesDialog dialog(StoredDefaults(), '.');
    // A circle of diameter 20 has radius 10; its 8 holes are 45 degrees apart at Z -2.
    dialog.findChild<QLineEdit*>("CircleDiameterEdit")->setText("20");
    dialog.findChild<QLineEdit*>("CircleCountEdit")->setText("8");
    dialog.findChild<QLineEdit*>("CircleZEdit")->setText("-2");
    Child<QPushButton>(dialog, "AddBoltCircleButton")->click();
    QCOMPARE(Table(dialog)->rowCount(), 8);
    const std::vector<Hole> circle = dialog.Holes();
    // The first hole lies at angle 0, on the positive X axis: X 10, Y 0.
    QCOMPARE(circle.front(), (Hole{10.0, 0.0, -2.0}));
    // Hole 2 lies at 2 × 45 = 90 degrees, at X 0 and Y 10; the tolerance absorbs the rounding of
    // cosine and sine.
    QVERIFY(std::abs(circle[2].X) < 1e-9 && std::abs(circle[2].Y - 10.0) < 1e-9);
    // A grid of 3 rows and 4 columns adds 12 holes to the circle's 8, 20 in all.
    dialog.findChild<QLineEdit*>("GridRowsEdit")->setText("3");
    dialog.findChild<QLineEdit*>("GridColumnsEdit")->setText("4");
    dialog.findChild<QLineEdit*>("GridSpacingXEdit")->setText("15");
    dialog.findChild<QLineEdit*>("GridSpacingYEdit")->setText("10");
    Child<QPushButton>(dialog, "AddGridButton")->click();
    QCOMPARE(Table(dialog)->rowCount(), 20);
    // The last grid hole is at column 3 and row 2 counted from 0: X 3 × 15 = 45, Y 2 × 10 = 20.
    QCOMPARE(dialog.Holes().back(), (Hole{45.0, 20.0, 0.0}));
    // A grid of 0 rows adds nothing; the row count stays 20 and the message is filled to say why.
    dialog.findChild<QLineEdit*>("GridRowsEdit")->setText("0");
    Child<QPushButton>(dialog, "AddGridButton")->click();
    QCOMPARE(Table(dialog)->rowCount(), 20);
    QVERIFY(!dialog.findChild<QLabel*>("HolesMessage")->text().isEmpty());
}

// Each row: whether the job is in inches, the offered circle diameter and grid spacing as shown,
// and the last grid hole's X and Y.
void HolesDialogTest::patternsOfferSizesInTheJobsUnits_data() {
    QTest::addColumn<bool>("inches");
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("spacing");
    QTest::addColumn<double>("lastX");
    QTest::addColumn<double>("lastY");
    // In millimetres the spacing of 20 gives a last hole at 3 × 20 = 60 by 2 × 20 = 40.
    QTest::newRow("millimetres") << false << "50"
                                 << "20" << 60.0 << 40.0;
    // In inches the spacing of 0.75, shown as 0,75 under the ',' separator, gives 3 × 0.75 = 2.25
    // by 2 × 0.75 = 1.5.
    QTest::newRow("inches") << true << "2"
                            << "0,75" << 2.25 << 1.5;
}

// The bolt circle and the grid offer a sensible size in the job's units: a 50 mm circle would
// be 50 inches in an inch job.
void HolesDialogTest::patternsOfferSizesInTheJobsUnits() {
    QFETCH(bool, inches);
    QFETCH(QString, diameter);
    QFETCH(QString, spacing);
    QFETCH(double, lastX);
    QFETCH(double, lastY);
    JobParameters job = StoredDefaults();
    job.Units = static_cast<std::int32_t>(inches ? spirocut::LengthUnits::Inches
                                                 : spirocut::LengthUnits::Millimetres);
    job.CZ = 0.0;
    HolesDialog dialog(job, ',');
    // Both spacing fields offer the same value, so the offered grid is square.
    QCOMPARE(dialog.findChild<QLineEdit*>("CircleDiameterEdit")->text(), diameter);
    QCOMPARE(dialog.findChild<QLineEdit*>("GridSpacingXEdit")->text(), spacing);
    QCOMPARE(dialog.findChild<QLineEdit*>("GridSpacingYEdit")->text(), spacing);
    // As offered, the grid of 3 rows and 4 columns ends at the spacing's multiples.
    Child<QPushButton>(dialog, "AddGridButton")->click();
    QCOMPARE(dialog.Holes().back(), (Hole{lastX, lastY, 0.0}));
}

void HolesDialogTest::okTakesTheHolesAndCancelLeavesTheJob() {
    // The session's runModal hook stands in for running each dialog: it fills the holes dialog,
    // sets SafeZEdit and returns the outcome that accept holds at that moment.
    WindowSession session;
    bool accept = false;
    session.runModal = [&accept](QDialog& dialog) {
        auto* holes = qobject_cast<HolesDialog*>(&dialog);
        // Any other dialog is rejected untouched.
        if (holes == nullptr) {
            return int(QDialog::Rejected);
        }
        // Two holes, tab separated, at X 0 and X 30.
        holes->AppendPasted("0\t0\t0\n30\t0\t0\n");
        holes->findChild<QLineEdit*>("SafeZEdit")->setText("25");
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    };
    session.Open();
    // accept is still false: the job keeps no holes and the program is not regenerated.
    session.Item("Holes1")->trigger();
    QVERIFY(session.Record().Holes.empty());
    QCOMPARE(session.regenerations->count(), 0);
    // The lambda captured accept by reference, so this second run returns Accepted.
    accept = true;
    session.Item("Holes1")->trigger();
    QCOMPARE(session.Record().Holes.size(), std::size_t{2});
    // The 25 typed into SafeZEdit reaches the job as an optional value.
    QCOMPARE(session.Record().SafeZ, std::optional<double>(25.0));
    QCOMPARE(session.regenerations->count(), 1);
    // The regenerated program names each hole with its number, the count and its coordinates to
    // five decimals.
    const QString text = session.PaneEdit()->toPlainText();
    QVERIFY(text.contains("(Hole 1 of 2 at X0.00000 Y0.00000 Z0.00000)"));
    QVERIFY(text.contains("(Hole 2 of 2 at X30.00000 Y0.00000 Z0.00000)"));
}

// A field or a cell that does not read as a number (the user's separator or ".") is marked and
// OK is refused until it is corrected; nothing is dropped or read as another number.
void HolesDialogTest::unreadValueIsMarkedAndRefusesOk_data() {
    QTest::addColumn<QString>("field"); // empty: the first row's X cell
    // text is what is typed, separator the decimal separator given to the dialog, refused whether
    // OK must be refused.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("separator");
    QTest::addColumn<bool>("refused");
    // 50mm carries a unit and is refused.
    QTest::newRow("safeHeightWithUnit") << "SafeZEdit"
                                        << "50mm" << int('.') << true;
    // Under '.', 20,5 is not a number; it is neither dropped to 20 nor read as 20.5.
    QTest::newRow("gridSpacingCommaUnderPoint") << "GridSpacingXEdit"
                                                << "20,5" << int('.') << true;
    QTest::newRow("circleCountWord") << "CircleCountEdit"
                                     << "eight" << int('.') << true;
    QTest::newRow("cellLetterO") << ""
                                 << "2O5" << int('.') << true;
    QTest::newRow("cellCommaUnderPoint") << ""
                                         << "2,5" << int('.') << true;
    // Under ',' a point still reads, so 2.5 is taken and OK accepts.
    QTest::newRow("cellPointUnderComma") << ""
                                         << "2.5" << int(',') << false;
    QTest::newRow("gridSpacingPointUnderComma") << "GridSpacingXEdit"
                                                << "20.5" << int(',') << false;
    // An empty SafeZEdit is accepted.
    QTest::newRow("safeHeightEmptyIsAutomatic") << "SafeZEdit"
                                                << "" << int('.') << false;
}

void HolesDialogTest::unreadValueIsMarkedAndRefusesOk() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, separator);
    QFETCH(bool, refused);
    JobParameters job = StoredDefaults();
    job.Holes = {{1.0, 2.0, 0.0}, {3.0, 4.0, 0.0}};
    // Two holes, so a refused first cell can be told from the intact second row.
    HolesDialog dialog(job, static_cast<char>(separator));
    auto* message = dialog.findChild<QLabel*>("HolesMessage");
    // An empty field name selects the table path: the text goes into row 0's X cell and the cell's
    // tool tip carries the mark.
    QLineEdit* edit = field.isEmpty() ? nullptr : dialog.findChild<QLineEdit*>(field);
    if (edit != nullptr) {
        edit->setText(text);
        QCOMPARE(!MarkNote(*edit).isEmpty(), refused);
    } else {
        Table(dialog)->item(0, 0)->setText(text);
        QCOMPARE(!Table(dialog)->item(0, 0)->toolTip().isEmpty(), refused);
    }
    ClickOk(dialog);
    QCOMPARE(dialog.result() == QDialog::Accepted, !refused);
    if (refused) {
        // A field's message says it is not a number; a cell's message names the hole by number and
        // quotes the text.
        QVERIFY2(message->text().contains(edit != nullptr ? "not a number" : "Hole 1: '" + text),
                 qPrintable(message->text()));
        // A refused cell leaves its row out of Holes(), so only the second hole is read; a refused
        // field leaves both holes in the table.
        QCOMPARE(dialog.Holes().size(), std::size_t{edit != nullptr ? 2u : 1u});
        // Corrected, it is taken.
        if (edit != nullptr) {
            // Typing 7 clears the mark at once, before OK is pressed again.
            edit->setText("7");
            QVERIFY(MarkNote(*edit).isEmpty());
        } else {
            Table(dialog)->item(0, 0)->setText("7");
        }
        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
}

// A refused OK takes nothing into the job and writes no program.
void HolesDialogTest::refusedOkLeavesTheJob() {
    WindowSession session;
    // This hook presses OK itself and passes back whatever result the refused click left.
    session.runModal = [](QDialog& dialog) {
        auto* holes = qobject_cast<HolesDialog*>(&dialog);
        if (holes == nullptr) {
            return int(QDialog::Rejected);
        }
        holes->AppendPasted("0\t0\t0\n30\t0\t0\n");
        // The unit in 50mm makes SafeZEdit unreadable, so OK is refused though the two holes are
        // readable.
        holes->findChild<QLineEdit*>("SafeZEdit")->setText("50mm");
        ClickOk(dialog);
        return dialog.result();
    };
    session.Open();
    // The program text is taken before the dialog runs, to show afterwards that nothing was
    // rewritten.
    const QString before = session.PaneEdit()->toPlainText();
    session.Item("Holes1")->trigger();
    QVERIFY(session.Record().Holes.empty());
    // SafeZ stays unset rather than holding a partial value.
    QVERIFY(!session.Record().SafeZ.has_value());
    QCOMPARE(session.regenerations->count(), 0);
    QCOMPARE(session.PaneEdit()->toPlainText(), before);
}

void HolesDialogTest::tableNeverHoldsMoreHolesThanAJob() {
    JobParameters job = StoredDefaults();
    // One hole short of kMaxHoles.
    job.Holes.assign(spirocut::kMaxHoles - 1, Hole{1.0, 2.0, 0.0});
    HolesDialog dialog(job, '.');
    // Pasting two holes would pass the limit, so the paste is refused whole: not even the first of
    // the two is appended.
    QVERIFY(!dialog.AppendPasted("1 2 3\n4 5 6\n"));
    QCOMPARE(Table(dialog)->rowCount(), int(spirocut::kMaxHoles - 1));
    QVERIFY2(dialog.findChild<QLabel*>("HolesMessage")->text().contains("10001"),
             qPrintable(dialog.findChild<QLabel*>("HolesMessage")->text()));
    // The first Add fills the table to kMaxHoles; the second adds nothing, so the row count never
    // passes the limit.
    Child<QPushButton>(dialog, "AddHoleButton")->click();
    Child<QPushButton>(dialog, "AddHoleButton")->click();
    QCOMPARE(Table(dialog)->rowCount(), int(spirocut::kMaxHoles));
    ClickOk(dialog);
    // A full table is still accepted.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void HolesDialogTest::csvWithoutHolesIsNamed() {
    HolesDialog dialog(StoredDefaults(), '.');
    // A header, a blank line and a comment give no holes; that is refused with its own message
    // rather than taken as an empty list.
    QVERIFY(!dialog.AppendCsv("X,Y,Z\n\n# none\n"));
    QCOMPARE(dialog.findChild<QLabel*>("HolesMessage")->text(), QString("the file holds no holes"));
    QCOMPARE(Table(dialog)->rowCount(), 0);
}

QTEST_MAIN(HolesDialogTest)
#include "tst_holes_dialog.moc"
