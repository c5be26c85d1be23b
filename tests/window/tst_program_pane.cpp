// The program pane on its own: the lines of its text, typing and undo over line breaks and
// characters of several bytes, the selection, scrolling to the caret and the keyboard focus.

#include "window/output_commands.h"
#include "window/program_pane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <string>

using spirocut::PaneText;
using spirocut::ProgramPane;

namespace {

// Every line the pane reports is the text between its line breaks: the line starts stay
// right after every edit.
void VerifyLines(const ProgramPane& pane) {
    const QStringList lines = pane.toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(pane.lineCount(), lines.size());
    for (qsizetype k = 0; k < lines.size(); ++k) {
        QCOMPARE(pane.lineText(k), lines[k]);
    }
}

} // namespace

class ProgramPaneTest : public QObject {
    Q_OBJECT

private slots:
    void splitsLinesAsAnEditorShowsThem_data();
    void splitsLinesAsAnEditorShowsThem();
    void appendedLinesAreTheSplitText();
    void editsKeepTheLinesRight();
    void undoAndRedoTakeTypingAsOneStep();
    void severalByteCharactersMoveAndGoAsOne();
    void selectAllOfAMillionLinesCopiesWithCrLf();
    void caretStaysInViewWhileScrolling();
    void clickPlacesTheCaretWhereItLands();
    void tabMovesTheFocusOnAndReadOnlyTakesNoTyping();
};

void ProgramPaneTest::splitsLinesAsAnEditorShowsThem_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << ""
                           << "" << 1;
    QTest::newRow("one line without a break") << "G0 X1"
                                              << "G0 X1" << 1;
    QTest::newRow("a final break: an empty last line") << "G0\nG1\n"
                                                       << "G0\nG1\n"
                                                       << 3;
    QTest::newRow("CR LF is one break") << "G0\r\nG1"
                                        << "G0\nG1" << 2;
    QTest::newRow("CR, line and paragraph separators")
        << QString("a\rb") + QChar(0x2028) + "c" + QChar(0x2029) + "d"
        << "a\nb\nc\nd" << 4;
    QTest::newRow("blank lines") << "\n\n"
                                 << "\n\n"
                                 << 3;
}

void ProgramPaneTest::splitsLinesAsAnEditorShowsThem() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, lines);
    ProgramPane pane;
    pane.setPlainText(text);
    QCOMPARE(pane.toPlainText(), shown);
    QCOMPARE(pane.lineCount(), lines);
    VerifyLines(pane);
    QCOMPARE(pane.caret(), 0);
    QVERIFY(!pane.isUndoAvailable());
}

void ProgramPaneTest::appendedLinesAreTheSplitText() {
    // What the worker writes line by line is what the same text split at once gives.
    PaneText written;
    for (const char* line : {"(Thread)", "", "G2 X1.5 Y0 I-1.5 J0 Z-0.0625", "(Ø 12)", "M30"}) {
        written.AppendLine(line);
    }
    const PaneText split = spirocut::SplitPaneText(QString::fromStdString(written.text));
    QCOMPARE(written.lineStarts, split.lineStarts);
    QCOMPARE(written.longestLine, qsizetype{2});
    QCOMPARE(split.longestLine, qsizetype{2});
}

void ProgramPaneTest::editsKeepTheLinesRight() {
    ProgramPane pane;
    pane.setPlainText("G0 Z5\nG1 X1\nG1 Y2\n");
    pane.setFocus();
    pane.setSelection(5, 5); // the end of the first line
    QTest::keyClicks(&pane, "0");
    QTest::keyClick(&pane, Qt::Key_Return);
    QTest::keyClicks(&pane, "M3");
    QCOMPARE(pane.toPlainText(), QString("G0 Z50\nM3\nG1 X1\nG1 Y2\n"));
    VerifyLines(pane);
    // A selection over two line breaks, replaced by typing.
    pane.setSelection(8, 17);
    QCOMPARE(pane.selectedText(), QString("3\nG1 X1\nG"));
    QTest::keyClicks(&pane, "Q");
    QCOMPARE(pane.toPlainText(), QString("G0 Z50\nMQ1 Y2\n"));
    VerifyLines(pane);
    // Delete at the end of a line joins it with the next; Backspace at a line's start too.
    pane.setSelection(6, 6);
    QTest::keyClick(&pane, Qt::Key_Delete);
    QCOMPARE(pane.toPlainText(), QString("G0 Z50MQ1 Y2\n"));
    pane.setSelection(13, 13);
    QTest::keyClick(&pane, Qt::Key_Backspace);
    QCOMPARE(pane.toPlainText(), QString("G0 Z50MQ1 Y2"));
    VerifyLines(pane);
    // A paste's CR LF breaks become the pane's own.
    pane.insertText("\r\nA\r\nB");
    QCOMPARE(pane.toPlainText(), QString("G0 Z50MQ1 Y2\nA\nB"));
    VerifyLines(pane);
}

void ProgramPaneTest::undoAndRedoTakeTypingAsOneStep() {
    ProgramPane pane;
    pane.setPlainText("G0\n");
    pane.setFocus();
    QTest::keyClicks(&pane, "(x)");
    QTest::keyClick(&pane, Qt::Key_Return);
    QCOMPARE(pane.toPlainText(), QString("(x)\nG0\n"));
    pane.undo(); // the line break
    QCOMPARE(pane.toPlainText(), QString("(x)G0\n"));
    pane.undo(); // the three characters typed together
    QCOMPARE(pane.toPlainText(), QString("G0\n"));
    QCOMPARE(pane.caret(), 0);
    QVERIFY(!pane.isUndoAvailable());
    pane.redo();
    pane.redo();
    QCOMPARE(pane.toPlainText(), QString("(x)\nG0\n"));
    VerifyLines(pane);
    // Replacing the text forgets what could be undone.
    pane.setPlainText("G1\n");
    QVERIFY(!pane.isUndoAvailable() && !pane.isRedoAvailable());
}

void ProgramPaneTest::severalByteCharactersMoveAndGoAsOne() {
    ProgramPane pane;
    pane.setPlainText(QString::fromUtf8("(Ø12 µ)\nG0"));
    pane.setFocus();
    QCOMPARE(pane.lineText(0), QString::fromUtf8("(Ø12 µ)"));
    // A position inside a character stands at its start.
    pane.setSelection(2, 2);
    QCOMPARE(pane.caret(), 1);
    QTest::keyClick(&pane, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(pane.selectedText(), QString::fromUtf8("Ø"));
    QTest::keyClick(&pane, Qt::Key_End);
    QTest::keyClick(&pane, Qt::Key_Left);
    QTest::keyClick(&pane, Qt::Key_Backspace);
    QCOMPARE(pane.lineText(0), QString::fromUtf8("(Ø12 )"));
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("é"));
    QApplication::sendEvent(&pane, &typed);
    QCOMPARE(pane.lineText(0), QString::fromUtf8("(Ø12 é)"));
    VerifyLines(pane);
    // Moving down keeps to whole characters.
    pane.setSelection(0, 0);
    QTest::keyClick(&pane, Qt::Key_Down);
    QCOMPARE(pane.caret(), static_cast<qsizetype>(QString::fromUtf8("(Ø12 é)\n").toUtf8().size()));
}

void ProgramPaneTest::selectAllOfAMillionLinesCopiesWithCrLf() {
    PaneText text;
    for (int k = 0; k < 1'000'000; ++k) {
        text.AppendLine(k % 2 == 0 ? "G2 X1.5 Y0 I-1.5 J0" : "G3 X0 Y1.5 I0 J1.5");
    }
    const std::size_t bytes = text.text.size();
    ProgramPane pane;
    pane.resize(400, 200);
    pane.setProgram(std::move(text));
    QCOMPARE(pane.lineCount(), qsizetype{1'000'001});
    pane.selectAll();
    QCOMPARE(pane.selectionEnd(), static_cast<qsizetype>(bytes));
    const QString copied = spirocut::ClipboardText(pane.selectedText());
    QCOMPARE(copied.size(), static_cast<qsizetype>(bytes + 1'000'000));
    QVERIFY(copied.startsWith("G2 X1.5 Y0 I-1.5 J0\r\nG3 X0 Y1.5 I0 J1.5\r\n"));
    QVERIFY(copied.endsWith("G3 X0 Y1.5 I0 J1.5\r\n"));
    QCOMPARE(copied.count(QLatin1Char('\n')), 1'000'000);
    QCOMPARE(copied.count(QLatin1String("\r\n")), 1'000'000);
    QCOMPARE(spirocut::ProgramFileBytes(std::string_view(pane.text())), copied.toUtf8());
}

void ProgramPaneTest::caretStaysInViewWhileScrolling() {
    PaneText text;
    for (int k = 1; k <= 10'000; ++k) {
        text.AppendLine("N" + std::to_string(k));
    }
    ProgramPane pane;
    pane.resize(300, 200);
    pane.setProgram(std::move(text));
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.setFocus();
    const int page = pane.visibleLineCount();
    QVERIFY(page > 2);
    const auto inView = [&pane] {
        const qsizetype line = pane.toPlainText().left(pane.caret()).count(QLatin1Char('\n'));
        return line >= pane.firstVisibleLine() &&
               line < pane.firstVisibleLine() + pane.visibleLineCount();
    };
    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(pane.caret(), pane.textLength());
    QCOMPARE(pane.verticalScrollBar()->value(), pane.verticalScrollBar()->maximum());
    QVERIFY(inView());
    QTest::keyClick(&pane, Qt::Key_PageUp);
    QVERIFY(inView());
    QCOMPARE(pane.lineText(pane.toPlainText().left(pane.caret()).count('\n')),
             QString("N%1").arg(10'001 - page));
    QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(pane.caret(), 0);
    QCOMPARE(pane.firstVisibleLine(), 0);
    // The scroll bar moves the view, not the caret.
    pane.verticalScrollBar()->setValue(5000);
    QCOMPARE(pane.firstVisibleLine(), 5000);
    QCOMPARE(pane.caret(), 0);
}

void ProgramPaneTest::clickPlacesTheCaretWhereItLands() {
    PaneText text;
    for (int k = 1; k <= 100; ++k) {
        text.AppendLine("N" + std::to_string(k) + " G1 X" + std::to_string(k));
    }
    ProgramPane pane;
    pane.resize(300, 200);
    pane.setProgram(std::move(text));
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.verticalScrollBar()->setValue(40);
    const int lineHeight = pane.fontMetrics().lineSpacing();
    // Far right of the third line in view: the caret goes to that line's end.
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {},
                      QPoint(pane.viewport()->width() - 2, 4 + 2 * lineHeight + lineHeight / 2));
    QCOMPARE(QApplication::focusWidget(), &pane);
    const QString before = pane.toPlainText().left(pane.caret());
    QCOMPARE(before.count('\n'), 42);
    QVERIFY(before.endsWith("N43 G1 X43"));
    // A double click selects the word under the mouse.
    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, QPoint(8, 4 + lineHeight / 2));
    QCOMPARE(pane.selectedText(), QString("N41"));
}

void ProgramPaneTest::tabMovesTheFocusOnAndReadOnlyTakesNoTyping() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* pane = new ProgramPane(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(pane);
    layout->addWidget(field);
    pane->setPlainText("G0\n");
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    pane->setFocus();
    QCOMPARE(QApplication::focusWidget(), pane);
    QTest::keyClick(pane, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(pane->toPlainText(), QString("G0\n"));

    pane->setFocus();
    pane->setReadOnly(true);
    QTest::keyClicks(pane, "x");
    QTest::keyClick(pane, Qt::Key_Delete);
    QCOMPARE(pane->toPlainText(), QString("G0\n"));
    pane->setReadOnly(false);
    QTest::keyClicks(pane, "x");
    QCOMPARE(pane->toPlainText(), QString("xG0\n"));
}

QTEST_MAIN(ProgramPaneTest)
#include "tst_program_pane.moc"
