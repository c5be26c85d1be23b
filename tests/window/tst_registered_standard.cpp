// A standard registered after the built-in ones, as a new standard is: the Standard menu, the
// Thread Size dialog and the Thread Callout dialog take it up from the registry.

#include "params/size_tables.h"
#include "params/standard_registry.h"
#include "tests/support/parallel55_standard.h"
#include "tests/support/window_session.h"
#include "window/thread_callout_dialog.h"
#include "window/thread_size_dialog.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QtTest>

namespace {

using spirocut::ThreadCalloutDialog;
using spirocut::ThreadSizeDialog;
using spirocut::testing_support::kParallel55Number;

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

QString SelectedName(const ThreadSizeDialog& dialog) {
    const std::optional<spirocut::TableSize> size = dialog.SelectedSize();
    return size ? QString::fromStdString(size->table->name(size->index)) : QString();
}

class Session : public spirocut::testing_support::WindowSession {
public:
    Session() {
        runModal = [this](QDialog& dialog) {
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
            return int(callout->Callout() ? QDialog::Accepted : QDialog::Rejected);
        };
        Open();
    }
    ~Session() { Close(); }

    QString typed;
    QString shownMessage;
};

class RegisteredStandardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void menuHoldsAnItemPerStandard();
    void itemChoosesTheStandard();
    void sizeDialogListsItsSizes_data();
    void sizeDialogListsItsSizes();
    void calloutSetsItsThread();
};

void RegisteredStandardTest::initTestCase() {
    QVERIFY(spirocut::testing_support::RegisterParallel55());
}

// The items in the registry's order, the built-in ones as they always were, each standing for
// its number; the menu's hint names every standard.
void RegisteredStandardTest::menuHoldsAnItemPerStandard() {
    Session session;
    const QList<QAction*> items = session.Find<QMenu>("Standard1")->actions();
    QCOMPARE(items.size(), 8);
    const QStringList names{"IsoMetric1", "Unified1", "Iso2281",     "Iso71Rp1",
                            "Npt1",       "Nptf1",    "Iso71Taper1", "TestParallel551"};
    const QStringList texts{"&ISO Metric",
                            "&Unified (ASME B1.1)",
                            "&G Pipe (ISO 228-1)",
                            "&Rp Pipe (ISO 7-1)",
                            "&NPT Taper Pipe (ASME B1.20.1)",
                            "NPT&F Dryseal Pipe (ASME B1.20.3)",
                            "R/Rc T&aper Pipe (ISO 7-1)",
                            "&Test Parallel 55"};
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->objectName(), names[i]);
        QCOMPARE(items[i]->text(), texts[i]);
        QCOMPARE(items[i]->data().toInt(), i);
        QVERIFY(items[i]->isCheckable());
        QVERIFY(!items[i]->statusTip().isEmpty());
    }
    QCOMPARE(items[7]->shortcut(), QKeySequence("Ctrl+Alt+5"));
    QVERIFY(items[0]->shortcut().isEmpty());
    QCOMPARE(session.Item("Standard1")->statusTip(),
             QString("The thread standard: ISO metric, Unified inch threads with the classes 1A "
                     "to 3B, parallel pipe threads G (ISO 228-1), internal parallel pipe threads "
                     "Rp (ISO 7-1), taper pipe threads NPT (ASME B1.20.1), dryseal taper pipe "
                     "threads NPTF (ASME B1.20.3), taper pipe threads R and Rc (ISO 7-1), or a "
                     "test-only 55-degree thread."));
}

void RegisteredStandardTest::itemChoosesTheStandard() {
    Session session;
    session.Item("TestParallel551")->trigger();
    QCOMPARE(session.Record().Standard, kParallel55Number);
    session.OpenMenu("Standard1");
    QVERIFY(session.Item("TestParallel551")->isChecked());
    QVERIFY(!session.Item("IsoMetric1")->isChecked());
    session.Item("Unified1")->trigger();
    QCOMPARE(session.Record().Standard, 1);
}

// A job of the new standard lists its sizes and chooses its own; a filter that matches none of
// them shows the others' sizes, and a callout of it finds its size from another standard's job.
void RegisteredStandardTest::sizeDialogListsItsSizes_data() {
    QTest::addColumn<int>("standard");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("its own sizes")
        << kParallel55Number << "" << QStringList{"TS 1/2 x 14", "TS 3/4 x 14"};
    QTest::newRow("its size by the filter")
        << kParallel55Number << "TS3" << QStringList{"TS 3/4 x 14"};
    QTest::newRow("another standard's size")
        << kParallel55Number << "1/4-20" << QStringList{"1/4-20 UNC"};
    QTest::newRow("its size from an ISO job") << 0 << "ts1/2" << QStringList{"TS 1/2 x 14"};
    QTest::newRow("its callout") << 0 << "TS 3/4-1i LH" << QStringList{"TS 3/4 x 14"};
}

void RegisteredStandardTest::sizeDialogListsItsSizes() {
    QFETCH(int, standard);
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    spirocut::JobParameters job = spirocut::StoredDefaults();
    job.N = 1;
    spirocut::testing_support::Parallel55Entry().sizes->apply(1, job);
    job.Standard = standard;
    ThreadSizeDialog dialog(job);
    if (standard == kParallel55Number) {
        QCOMPARE(SelectedName(dialog), QString("TS 3/4 x 14"));
    }
    dialog.findChild<QLineEdit*>("SizeFilterEdit")->setText(filter);
    QCOMPARE(ShownSizes(dialog), shown);
    // A size is chosen while one is shown: the job's own when it is, else the first.
    QVERIFY2(shown.contains(SelectedName(dialog)), qPrintable(SelectedName(dialog)));
    QCOMPARE(dialog.SelectedJob()->Standard, dialog.SelectedSize()->standard->number);
}

void RegisteredStandardTest::calloutSetsItsThread() {
    Session session;
    session.typed = "TS 3/4-1i LH";
    session.Item("ThreadCallout1")->trigger();
    QVERIFY2(session.shownMessage.startsWith("Test parallel 55, D 26.441 mm, pitch 1.81"),
             qPrintable(session.shownMessage));
    QVERIFY2(session.shownMessage.endsWith(", 1 start, internal 1i, left-hand"),
             qPrintable(session.shownMessage));
    QCOMPARE(session.Record().Standard, kParallel55Number);
    QCOMPARE(session.Field("DEdit")->text(), QString("26.441"));
    QVERIFY(session.PaneLines().contains("(TS 26.441 Dia, 14 TPI, 10 Long)"));

    ThreadCalloutDialog dialog;
    QVERIFY(dialog.findChild<QLabel*>()->text().contains("TS1/2-1e"));
}

} // namespace

QTEST_MAIN(RegisteredStandardTest)
#include "tst_registered_standard.moc"
