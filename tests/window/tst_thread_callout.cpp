// "Machining > Thread Callout..." (Ctrl+T) and the Units, Standard and Tolerances menus: the
// dialog takes a callout only when it is understood and says why not, the window sets the job
// from it and writes the program once, and switching the units converts the fields.

#include "params/job_parameters.h"
#include "params/standard_registry.h"
#include "params/unified_sizes.h"
#include "tests/support/window_session.h"
#include "window/thread_callout_dialog.h"
#include "window/thread_size_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QtTest>

namespace {

using spirocut::ThreadCalloutDialog;
using spirocut::ThreadSizeDialog;

// Collects the texts of the rows the filter left visible, in list order. The filter hides rows
// rather than removing them, so a row's presence in the list says nothing until its hidden flag is
// checked.
QStringList ShownSizes(const ThreadSizeDialog& dialog) {
    const auto* list = dialog.findChild<QListWidget*>("SizeList");
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isHidden()) {
            names.append(list->item(row)->text());
        }
    }
    return names;
}

// A window session whose modal dialogs are played by a script. Set typed, and accept for the
// callout dialog, before triggering a menu item. The dialog is then answered at once, without ever
// showing it.
class Session : public spirocut::testing_support::WindowSession {
public:
    // The hook stands in for the modal run. For the size dialog it types into the filter and
    // accepts when the filter leaves a selection. For the callout dialog it types, keeps the
    // message shown, and accepts only when the text was understood and accept is true. Any other
    // dialog is rejected.
    Session() {
        runModal = [this](QDialog& dialog) {
            ++dialogsShown;
            if (auto* sizes = qobject_cast<ThreadSizeDialog*>(&dialog)) {
                sizes->findChild<QLineEdit*>("SizeFilterEdit")->setText(typed);
                return int(sizes->SelectedJob() ? QDialog::Accepted : QDialog::Rejected);
            }
            auto* callout = qobject_cast<ThreadCalloutDialog*>(&dialog);
            if (callout == nullptr) {
                return int(QDialog::Rejected);
            }
            callout->findChild<QLineEdit*>("CalloutEdit")->setText(typed);
            shownMessage = callout->findChild<QLabel*>("CalloutMessage")->text();
            // A callout that is not understood is refused even with accept true; the refusal test
            // relies on this to get a refusal without a cancel.
            return int(callout->Callout() && accept ? QDialog::Accepted : QDialog::Rejected);
        };
        // Opened here and closed in the destructor, so each test gets a fresh window for its
        // lifetime.
        Open();
    }
    ~Session() { Close(); }

    // The text typed into whichever dialog opens next; it stays until changed, so a later trigger
    // reuses it.
    QString typed;
    // Only read for the callout dialog; false plays the Cancel button on a callout that was
    // understood.
    bool accept = true;
    // The callout dialog's message as it stood when the scripted run returned.
    QString shownMessage;
    // Counts every dialog the hook saw, refused and cancelled ones included.
    int dialogsShown = 0;
};

// Qt Test runs the slots in declared order, each on its own session or dialog. Every _data
// function supplies the rows of the test of the same name.
class ThreadCalloutTest : public QObject {
    Q_OBJECT

private slots:
    void dialogReadsTheCallout_data();
    void dialogReadsTheCallout();
    void calloutSetsTheJobAndRegeneratesOnce_data();
    void calloutSetsTheJobAndRegeneratesOnce();
    void refusedOrCancelledCalloutChangesNothing();
    void controlTOpensTheCallout();
    void unitsConvertTheFieldsAndBack();
    void unitsThereAndBackKeepTheTypedValues_data();
    void unitsThereAndBackKeepTheTypedValues();
    void unifiedFitItemsReadTheClasses();
    void tabulatedToleranceGivesTheTableBore();
    void sizeFilterFindsUnifiedSizesAndCallouts_data();
    void sizeFilterFindsUnifiedSizesAndCallouts();
    void unifiedJobListsUnifiedSizes();
    void unifiedSizeSetsTheStandardAndTheFields();
    void indicatorTipNamesTheUnifiedSize();
};

void ThreadCalloutTest::dialogReadsTheCallout_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("understood");
    QTest::addColumn<QString>("message");
    // The message is matched with startsWith, so each expected text is a prefix of what the dialog
    // shows.
    QTest::newRow("internal ISO") << "M12x1.75-6H" << true
                                  << "ISO metric, D 12 mm, pitch 1.75 mm, 1 start, internal 6H, "
                                     "right-hand";
    // Ph3 with P1.5 gives 3 / 1.5 = 2 starts; the pitch shown is P, not the lead.
    QTest::newRow("two starts, left") << "M16xPh3P1.5-6g LH" << true
                                      << "ISO metric, D 16 mm, pitch 1.5 mm, 2 starts, external "
                                         "6g, left-hand";
    QTest::newRow("Unified") << "1/4-20 UNC-2B" << true
                             << "Unified, D 0.25 inch, pitch 0.05 inch, 1 start, internal 2B, "
                                "right-hand";
    // The pitch is 1 / 13 inch written out in full; the depth .75 is read in inches because the
    // callout is Unified.
    QTest::newRow("depth in words") << "1/2-13 UNC-2B X .75 DP" << true
                                    << "Unified, D 0.5 inch, pitch 0.0769230769230769 inch, 1 "
                                       "start, internal 2B, right-hand, length L 0.75 inch";
    // U+21A7 serves as the depth sign. The class follows after a blank instead of a hyphen.
    QTest::newRow("class after a blank, depth sign")
        << QString::fromUtf8("M10x1.5 6H \u21A715") << true
        << "ISO metric, D 10 mm, pitch 1.5 mm, 1 start, internal 6H, right-hand, length L 15 mm";
    // The refusal quotes the part of the typed text it could not read.
    QTest::newRow("typed text quoted")
        << "M10 x 1.5 abc" << false << "Not understood: the pitch '1.5 abc' is not understood";
    QTest::newRow("mixed systems")
        << "M12x1.75-2B" << false << "Not understood: the class '2B' is a Unified class";
    QTest::newRow("no such size") << "M13" << false << "Not understood: M13 is no ISO metric size";
    // Empty input gets a prompt, not a refusal.
    QTest::newRow("empty") << "" << false << "Type a callout.";
}

void ThreadCalloutTest::dialogReadsTheCallout() {
    QFETCH(QString, text);
    QFETCH(bool, understood);
    QFETCH(QString, message);
    ThreadCalloutDialog dialog;
    dialog.findChild<QLineEdit*>("CalloutEdit")->setText(text);
    // The Ok button must follow the parse exactly: enabled only when Callout() has a value.
    QCOMPARE(dialog.Callout().has_value(), understood);
    QVERIFY2(dialog.findChild<QLabel*>("CalloutMessage")->text().startsWith(message),
             qPrintable(dialog.findChild<QLabel*>("CalloutMessage")->text()));
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QCOMPARE(buttons->button(QDialogButtonBox::Ok)->isEnabled(), understood);
}

void ThreadCalloutTest::calloutSetsTheJobAndRegeneratesOnce_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("D");
    QTest::addColumn<QString>("P");
    QTest::addColumn<QString>("N");
    QTest::addColumn<QString>("L");
    QTest::addColumn<QString>("fitLine");
    QTest::addColumn<bool>("internal");
    QTest::addColumn<bool>("left");
    // Every row expects one regeneration. Rows without a depth expect L 10; with a depth, L takes
    // it, converted to millimetres.
    QTest::newRow("M12x1.75-6H") << "M12x1.75-6H"
                                 << "12"
                                 << "1.75"
                                 << "1"
                                 << "10"
                                 << "(Thread Fit Specified: Medium Fit - 6H)" << true << false;
    // The P field receives the lead 3, and N the starts 3 / 1.5 = 2.
    QTest::newRow("M16xPh3P1.5-6g LH")
        << "M16xPh3P1.5-6g LH"
        << "16"
        << "3"
        << "2"
        << "10"
        << "(Thread Fit Specified: Medium Fit - 6g)" << false << true;
    // Unified sizes land in millimetres: 1/4 inch is 6.35 mm, and 20 threads per inch give 25.4 /
    // 20 = 1.27 mm.
    QTest::newRow("1/4-20 UNC-3A") << "1/4-20 UNC-3A"
                                   << "6.35"
                                   << "1.27"
                                   << "1"
                                   << "10"
                                   << "(Thread Fit Specified: Close Fit - 3A)" << false << false;
    QTest::newRow("3/4-10UNC-2ALH") << "3/4-10UNC-2ALH"
                                    << "19.05"
                                    << "2.54"
                                    << "1"
                                    << "10"
                                    << "(Thread Fit Specified: Medium Fit - 2A)" << false << true;
    QTest::newRow("M10x1.5 6H depth 8")
        << QString::fromUtf8("M10x1.5 6H \u21A78") << "10"
        << "1.5"
        << "1"
        << "8"
        << "(Thread Fit Specified: Medium Fit - 6H)" << true << false;
    // The depth .3 inch becomes 0.3 × 25.4 = 7.62 mm.
    QTest::newRow("1/4-20 UNC-2B X .3 DP")
        << "1/4-20 UNC-2B X .3 DP"
        << "6.35"
        << "1.27"
        << "1"
        << "7.62"
        << "(Thread Fit Specified: Medium Fit - 2B)" << true << false;
}

void ThreadCalloutTest::calloutSetsTheJobAndRegeneratesOnce() {
    QFETCH(QString, text);
    QFETCH(QString, D);
    QFETCH(QString, P);
    QFETCH(QString, N);
    QFETCH(QString, L);
    QFETCH(QString, fitLine);
    QFETCH(bool, internal);
    QFETCH(bool, left);
    Session session;
    session.typed = text;
    // Cleared so that only the regenerations caused by the callout are counted.
    session.regenerations->clear();
    session.Item("ThreadCallout1")->trigger();
    QCOMPARE(session.dialogsShown, 1);
    QCOMPARE(session.regenerations->count(), 1);
    QVERIFY(session.errors.isEmpty());
    QCOMPARE(session.Field("DEdit")->text(), D);
    QCOMPARE(session.Field("PEdit")->text(), P);
    QCOMPARE(session.Field("NEdit")->text(), N);
    QCOMPARE(session.Field("LEdit")->text(), L);
    QCOMPARE(spirocut::IsInternal(session.Record()), internal);
    QCOMPARE(spirocut::IsLeftHand(session.Record()), left);
    // The pane must name the fit class taken from the callout; on failure the whole program is
    // printed.
    QVERIFY2(session.PaneLines().contains(fitLine), qPrintable(session.PaneLines().join('\n')));
}

void ThreadCalloutTest::refusedOrCancelledCalloutChangesNothing() {
    Session session;
    const QString before = session.PaneEdit()->toPlainText();
    // First a refusal: M12 with a Unified class is not understood, so the hook rejects even though
    // accept is true.
    session.typed = "M12x1.75-2B";
    session.regenerations->clear();
    session.Item("ThreadCallout1")->trigger();
    QVERIFY(session.shownMessage.contains("'2B' is a Unified class"));
    // Then a cancel: M20 is understood but accept is false.
    session.typed = "M20";
    session.accept = false;
    session.Item("ThreadCallout1")->trigger();
    QCOMPARE(session.dialogsShown, 2);
    QCOMPARE(session.regenerations->count(), 0);
    QCOMPARE(session.PaneEdit()->toPlainText(), before);
    // D still holds the session's starting 12, so neither path touched the job.
    QCOMPARE(session.Record().D, 12.0);
}

void ThreadCalloutTest::controlTOpensTheCallout() {
    Session session;
    // The shortcut is looked up by its object name. Emitting activated directly runs its slot
    // without needing key focus.
    const auto* shortcut = session.form->findChild<QShortcut*>("ThreadCalloutShortcut");
    QVERIFY(shortcut != nullptr);
    QCOMPARE(shortcut->key(), QKeySequence(QStringLiteral("Ctrl+T")));
    session.typed = "M8";
    emit const_cast<QShortcut*>(shortcut)->activated();
    QCOMPARE(session.dialogsShown, 1);
    // M8 alone is accepted and sets D to 8.
    QCOMPARE(session.Record().D, 8.0);
}

void ThreadCalloutTest::unitsConvertTheFieldsAndBack() {
    Session session;
    const QString before = session.PaneEdit()->toPlainText();
    QCOMPARE(session.Find<QMenu>("Units1")->title(), QString("&Units"));
    // The menu is opened first so its items reflect the job, the checked unit included.
    session.OpenMenu("Units1");
    QVERIFY(session.Item("Millimetres1")->isChecked());
    session.regenerations->clear();
    session.Item("Inches1")->trigger();
    // The switch writes the program once, in G20 inch mode.
    QCOMPARE(session.regenerations->count(), 1);
    QVERIFY(spirocut::IsInch(session.Record()));
    // 12 / 25.4 printed in full, and the tool diameter 6.35 / 25.4 = 0.25.
    QCOMPARE(session.Field("DEdit")->text(), QString("0.47244094488189"));
    QCOMPARE(session.Field("toolDEdit")->text(), QString("0.25"));
    QVERIFY(session.PaneLines().contains("G17 G20 G90 G90.1"));
    // Lengths in the inch decimals, the thread's size exact (it names M12x1).
    QCOMPARE(session.Field("LEdit")->text(), QString("0.3937"));
    // Feed shows two decimals in inches, while the length L gets four.
    QCOMPARE(session.Field("FEdit")->text(), QString("3.94"));
    QVERIFY2(session.PaneLines().contains("(M12x1, 0.3937 Long)"),
             qPrintable(session.PaneLines().join('\n')));
    // Finds a field's caption through the label whose buddy it is; a field without such a label
    // gives an empty string.
    const auto captionOf = [&session](const QString& field) {
        for (const QLabel* label : session.form->findChildren<QLabel*>()) {
            if (label->buddy() == session.Field(field)) {
                return label->text();
            }
        }
        return QString();
    };
    QCOMPARE(captionOf("DEdit"), QString("Diameter D (in)"));
    QCOMPARE(captionOf("FEdit"), QString("Feed Rate F (in/min)"));
    QVERIFY(session.PaneLines().contains(
        "(XY Plane, Inch units, Abs co-ords, Abs arc centre pos'ns if possible)"));
    session.OpenMenu("Units1");
    QVERIFY(session.Item("Inches1")->isChecked());
    // Back in millimetres the fields return to 12 and 6.35 and the whole program matches the
    // original text, not just the converted values.
    session.Item("Millimetres1")->trigger();
    QCOMPARE(session.Field("DEdit")->text(), QString("12"));
    QCOMPARE(session.Field("toolDEdit")->text(), QString("6.35"));
    QCOMPARE(captionOf("DEdit"), QString("Diameter D (mm)"));
    QCOMPARE(session.PaneEdit()->toPlainText(), before);
}

// Millimetres to inches and back give the values typed, digit for digit; a value changed in
// inches is converted.
void ThreadCalloutTest::unitsThereAndBackKeepTheTypedValues_data() {
    // Row name tells which field is typed into, and in what order.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("inInches"); // typed while in inches; empty: nothing
    QTest::addColumn<QString>("back");
    QTest::newRow("length") << "LEdit"
                            << "9.87654321"
                            << ""
                            << "9.87654321";
    QTest::newRow("centre") << "CXEdit"
                            << "-123.456789012"
                            << ""
                            << "-123.456789012";
    QTest::newRow("feed") << "FEdit"
                          << "333.3333"
                          << ""
                          << "333.3333";
    QTest::newRow("changedInInches") << "LEdit"
                                     << "9.87654321"
                                     << "0.25"
                                     << "6.35";
}

void ThreadCalloutTest::unitsThereAndBackKeepTheTypedValues() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, inInches);
    QFETCH(QString, back);
    Session session;
    session.Field(field)->setText(typed);
    // Return ends the edit so the typed text is committed before the unit switch converts it.
    QTest::keyClick(session.Field(field), Qt::Key_Return);
    session.Item("Inches1")->trigger();
    // The value must have been converted, not just carried over as text.
    QVERIFY(session.Field(field)->text() != typed);
    if (!inInches.isEmpty()) {
        session.Field(field)->setText(inInches);
        QTest::keyClick(session.Field(field), Qt::Key_Return);
    }
    session.Item("Millimetres1")->trigger();
    // Without an edit in inches the original digits come back unchanged. After one, 0.25 inch
    // converts to 6.35 mm.
    QCOMPARE(session.Field(field)->text(), back);
    QCOMPARE(session.errors, QStringList());
}

void ThreadCalloutTest::unifiedFitItemsReadTheClasses() {
    Session session;
    // The fit items are named after the standard's classes. They change with the standard and with
    // internal versus external: A external, B internal, H for ISO internal.
    session.Item("Unified1")->trigger();
    session.OpenMenu("ThreadFit1");
    QCOMPARE(session.Item("CloseFit1")->text(), QString("Close Fit - 3A"));
    QCOMPARE(session.Item("FreeFit1")->text(), QString("Free Fit - 1A"));
    session.Item("InternalThread1")->trigger();
    session.OpenMenu("ThreadFit1");
    QCOMPARE(session.Item("MediumFit1")->text(), QString("Medium Fit - 2B"));
    // Back to ISO metric, the thread is still internal, so Medium Fit reads 6H.
    session.Item("IsoMetric1")->trigger();
    session.OpenMenu("ThreadFit1");
    QCOMPARE(session.Item("MediumFit1")->text(), QString("Medium Fit - 6H"));
}

void ThreadCalloutTest::tabulatedToleranceGivesTheTableBore() {
    Session session;
    session.typed = "M12x1.75-6H";
    session.Item("ThreadCallout1")->trigger();
    // Right after the callout the pane shows the computed range. Switching to tabulated tolerances
    // changes only the upper limit, and writes it again.
    QVERIFY(
        session.PaneLines().contains("(Bore diameter prior to threading: 10.106mm - 10.446mm)"));
    session.Item("TabulatedTolerances1")->trigger();
    QVERIFY2(
        session.PaneLines().contains("(Bore diameter prior to threading: 10.106mm - 10.441mm)"),
        qPrintable(session.PaneLines().join('\n')));
    // The shank of a stud too: ISO 965-2 gives M10 6g 9.732 - 9.968 mm, the formulas
    // 9.735 - 9.969 mm.
    session.typed = "M10x1.5-6g";
    session.Item("ThreadCallout1")->trigger();
    QVERIFY2(session.PaneLines().contains("(Shank diameter prior to threading: 9.732mm - 9.968mm)"),
             qPrintable(session.PaneLines().join('\n')));
    session.Item("ComputedTolerances1")->trigger();
    QVERIFY2(session.PaneLines().contains("(Shank diameter prior to threading: 9.735mm - 9.969mm)"),
             qPrintable(session.PaneLines().join('\n')));
}

void ThreadCalloutTest::sizeFilterFindsUnifiedSizesAndCallouts_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    // The filter matches plain sizes, numbered sizes, a size with its series, and whole callouts
    // whose class is ignored.
    QTest::newRow("Unified size") << "1/4-20" << QStringList{"1/4-20 UNC"};
    QTest::newRow("numbered size") << "#10" << QStringList{"#10-24 UNC", "#10-32 UNF"};
    QTest::newRow("series of a size") << "3/8 UNEF" << QStringList{"3/8-32 UNEF"};
    QTest::newRow("ISO callout") << "M12x1.75-6H" << QStringList{"M12 \u00d7 1.75 coarse"};
    QTest::newRow("Unified callout") << "1/4-28 UNF-2A" << QStringList{"1/4-28 UNF"};
    // A bare number lists every M12 pitch, coarse first; order matters, since the lists are
    // compared whole.
    QTest::newRow("metric first") << "12"
                                  << QStringList{"M12 \u00d7 1.75 coarse", "M12 \u00d7 1.5 fine",
                                                 "M12 \u00d7 1.25 fine", "M12 \u00d7 1 fine"};
    // An unknown pitch leaves no row, and then no job is selected.
    QTest::newRow("nothing") << "1/4-21 UNC" << QStringList{};
}

void ThreadCalloutTest::sizeFilterFindsUnifiedSizesAndCallouts() {
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    ThreadSizeDialog dialog(spirocut::StoredDefaults());
    dialog.findChild<QLineEdit*>("SizeFilterEdit")->setText(filter);
    QCOMPARE(ShownSizes(dialog), shown);
    // The dialog offers a job exactly when at least one row is shown.
    QCOMPARE(dialog.SelectedJob().has_value(), !shown.isEmpty());
}

void ThreadCalloutTest::unifiedJobListsUnifiedSizes() {
    spirocut::JobParameters job = spirocut::StoredDefaults();
    // Standard 1, with D and P of a 1/4-20, makes the dialog list the whole Unified table and
    // preselect that size.
    job.Standard = 1;
    job.D = 6.35;
    job.P = 1.27;
    job.ThreadFit = spirocut::Fit::MediumFit;
    ThreadSizeDialog dialog(job);
    QCOMPARE(ShownSizes(dialog).size(), qsizetype(spirocut::UnifiedSizes().size()));
    const std::optional<spirocut::TableSize> size = dialog.SelectedSize();
    QVERIFY(size.has_value());
    QCOMPARE(size->standard->number, spirocut::kUnifiedNumber);
    QCOMPARE(QString::fromStdString(size->table->name(size->index)), QString("1/4-20 UNC"));
    // The external Medium Fit is named 2A, and the range label is given in millimetres.
    QCOMPARE(dialog.findChild<QLabel*>("SizeFitLabel")->text(), QString("Medium Fit - 2A"));
    QCOMPARE(dialog.findChild<QLabel*>("SizeRangeLabel")->text(), QString("6.116mm - 6.322mm"));
}

void ThreadCalloutTest::unifiedSizeSetsTheStandardAndTheFields() {
    Session session;
    // The filter 1/4-20 leaves one row, so the scripted dialog accepts it and the job switches to
    // the Unified standard.
    session.typed = "1/4-20";
    session.regenerations->clear();
    session.Item("ThreadSize1")->trigger();
    QCOMPARE(session.regenerations->count(), 1);
    QVERIFY(spirocut::IsUnified(session.Record()));
    QCOMPARE(session.Field("DEdit")->text(), QString("6.35"));
    QCOMPARE(session.Field("PEdit")->text(), QString("1.27"));
    // The program comment gives diameter and TPI for a Unified size, in the job's millimetres.
    QVERIFY(session.PaneLines().contains("(Unified 6.35 Dia, 20 TPI, 10 Long)"));
    // Choosing M12 afterwards returns to ISO metric, and the coarse pitch 1.75 is taken.
    session.typed = "M12";
    session.Item("ThreadSize1")->trigger();
    QVERIFY(!spirocut::IsUnified(session.Record()));
    QVERIFY(session.PaneLines().contains("(M12x1.75, 10 Long)"));
}

// The tip of the checks indicator names a Unified size as it names a metric one.
void ThreadCalloutTest::indicatorTipNamesTheUnifiedSize() {
    Session session;
    session.typed = "#10-32 UNF-2A";
    session.Item("ThreadCallout1")->trigger();
    const QString tip = session.Find<QToolButton>("CheckIndicator")->toolTip();
    // Only the tooltip's first line is compared; it names the table size, and the lines after it
    // hold the checks.
    QCOMPARE(tip.section('\n', 0, 0), QString("#10-32 UNF"));
    session.typed = "M12x1.5";
    session.Item("ThreadCallout1")->trigger();
    QCOMPARE(session.Find<QToolButton>("CheckIndicator")->toolTip().section('\n', 0, 0),
             QString("M12 \u00d7 1.5 fine"));
}

} // namespace

// Generates main, which creates the application and runs every slot of ThreadCalloutTest.
QTEST_MAIN(ThreadCalloutTest)
#include "tst_thread_callout.moc"
