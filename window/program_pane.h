#pragma once
// The program pane: a plain-text editor that holds the text once, as the generator writes it
// (UTF-8, one byte per character of a program), with the starts of its lines, and lays out
// only the lines in view. A program of a million lines is shown, scrolled, selected and
// copied at once, and typed into like any text field. Positions count bytes of the text and
// always stand between whole characters.

#include <QAbstractScrollArea>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QMimeData;
class QTextLayout;

namespace spirocut {

// A text split into lines: the string as it is (UTF-8, each line break "\n"), and where each
// line starts in it. Built anywhere (the regeneration's worker writes it line by line),
// handed to the pane whole.
struct PaneText {
    std::string text;
    // The start of every line, the first at 0; a text ending in a line break has an empty last
    // line, as an editor shows it.
    std::vector<qsizetype> lineStarts{0};
    // The line with the most bytes, for the first width of the horizontal scroll bar.
    qsizetype longestLine = 0;

    // Appends one line (without its break) and the break after it.
    void AppendLine(std::string_view line);
};

// The lines of a text; "\r\n" and every other line break ("\r", U+2028, U+2029) become "\n".
PaneText SplitPaneText(const QString& text);

class ProgramPane : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ProgramPane(QWidget* parent = nullptr);
    ~ProgramPane() override;

    // Replaces the whole text (which cannot be undone, and forgets what could); the caret goes
    // to the start and the view to the first line.
    void setProgram(PaneText text);
    void setPlainText(const QString& text);
    void clear();

    // The text as the pane holds it, and as a string of the toolkit.
    const std::string& text() const { return Text.text; }
    QString toPlainText() const { return QString::fromStdString(Text.text); }
    bool isEmpty() const { return Text.text.empty(); }
    qsizetype textLength() const { return static_cast<qsizetype>(Text.text.size()); }
    qsizetype lineCount() const { return static_cast<qsizetype>(Text.lineStarts.size()); }
    QString lineText(qsizetype line) const;

    // The caret and the selection, as positions between characters (0 to textLength()).
    qsizetype caret() const { return Caret; }
    qsizetype anchor() const { return Anchor; }
    bool hasSelection() const { return Caret != Anchor; }
    qsizetype selectionStart() const { return std::min(Caret, Anchor); }
    qsizetype selectionEnd() const { return std::max(Caret, Anchor); }
    QString selectedText() const;
    // Selects from anchor to caret (each brought into the text, onto a character's start) and
    // shows the caret.
    void setSelection(qsizetype anchor, qsizetype caret);
    void moveCaretToStart() { setSelection(0, 0); }
    void moveCaretToEnd() { setSelection(textLength(), textLength()); }
    void selectAll();

    // A read-only pane takes no typing, paste or cut (it is editable by default).
    bool isReadOnly() const { return ReadOnly; }
    void setReadOnly(bool readOnly) { ReadOnly = readOnly; }
    // Tab moves the focus on (the default) rather than typing a tab.
    bool tabChangesFocus() const { return TabChangesFocus; }
    void setTabChangesFocus(bool changes) { TabChangesFocus = changes; }

    // What the user typed since the text was last replaced can be undone and redone.
    bool isUndoAvailable() const { return UndoDepth > 0; }
    bool isRedoAvailable() const { return UndoDepth < Edits.size(); }
    void undo();
    void redo();

    // The pane's own clipboard commands (its keys and context menu); the line breaks are
    // "\n", as a text editor copies them.
    void copy();
    void cut();
    void paste();
    // Replaces the selection with text, as typing or pasting does (undoable).
    void insertText(const QString& text);

    // The first line in view (the vertical scroll bar counts lines).
    qsizetype firstVisibleLine() const;
    // How many lines the view holds whole.
    int visibleLineCount() const;
    // Brings the caret's line and column into view.
    void ensureCaretVisible();

signals:
    // The user changed the text (typing, paste, cut, undo); not sent when it is replaced.
    void textEdited();
    void selectionChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Edit {
        qsizetype position = 0;
        std::string removed;
        std::string inserted;
        qsizetype caretBefore = 0;
        qsizetype anchorBefore = 0;
        // A typed character that a following one may join in one undo step.
        bool typing = false;
    };

    qsizetype LineOf(qsizetype position) const;
    qsizetype LineStart(qsizetype line) const {
        return Text.lineStarts[static_cast<std::size_t>(line)];
    }
    qsizetype LineEnd(qsizetype line) const;
    std::string_view LineBytes(qsizetype line) const;
    // Within a line: the layout's index (UTF-16 units) of a byte offset, and back.
    int LayoutIndex(qsizetype line, qsizetype position) const;
    qsizetype PositionOfIndex(qsizetype line, int index) const;
    // The start of the character at or before a position; the next and previous character.
    qsizetype CharacterStart(qsizetype position) const;
    qsizetype NextCharacter(qsizetype position) const;
    qsizetype PreviousCharacter(qsizetype position) const;
    // Replaces [from, to) with text, keeping the line starts; records the edit for undo.
    void Replace(qsizetype from, qsizetype to, const std::string& text, bool typing);
    void ApplyReplace(qsizetype from, qsizetype to, std::string_view text);
    // The layout of one line in the pane's font, without wrapping.
    void LayOut(QTextLayout& layout, qsizetype line) const;
    qsizetype PositionAt(const QPoint& point) const;
    int LineHeight() const;
    void UpdateScrollBars();
    void MoveCaret(qsizetype position, bool keepAnchor);
    qsizetype WordBoundary(qsizetype position, bool forward) const;
    qsizetype VerticalMove(qsizetype position, qsizetype lines) const;
    bool HandleStandardKey(QKeyEvent* event);
    void RestartBlink();
    void ReplaceAll(PaneText text);

    PaneText Text;
    qsizetype Caret = 0;
    qsizetype Anchor = 0;
    // The column the caret keeps while moving up and down, in pixels.
    int PreferredX = -1;
    std::vector<Edit> Edits;
    std::size_t UndoDepth = 0;
    int WidestLine = 0;
    int BlinkTimer = 0;
    bool CaretShown = true;
    bool Selecting = false;
    bool ReadOnly = false;
    bool TabChangesFocus = true;
};

} // namespace spirocut
