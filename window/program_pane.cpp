#include "window/program_pane.h"

#include "window/output_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cctype>
#include <utility>

namespace spirocut {

namespace {

// The blank between the frame and the text, as a plain-text editor leaves it.
constexpr int kMargin = 4;

bool IsBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// The text in UTF-8 with every line break as "\n" ("\r\n" counts as one).
std::string WithNewlines(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            continue;
        }
        result.append(IsBreak(c) ? QChar(QLatin1Char('\n')) : c);
    }
    return result.toStdString();
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Letters, digits and the underscore; every character beyond ASCII counts as a letter.
bool IsWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u) != 0 || c == '_';
}

} // namespace

void PaneText::AppendLine(std::string_view line) {
    const std::size_t last = lineStarts.size() - 1;
    const std::size_t longest = static_cast<std::size_t>(longestLine);
    const qsizetype longestLength = longest == last
                                        ? static_cast<qsizetype>(text.size()) - lineStarts[last]
                                        : lineStarts[longest + 1] - lineStarts[longest] - 1;
    text.append(line);
    if (static_cast<qsizetype>(text.size()) - lineStarts[last] > longestLength) {
        longestLine = static_cast<qsizetype>(last);
    }
    text.push_back('\n');
    lineStarts.push_back(static_cast<qsizetype>(text.size()));
}

PaneText SplitPaneText(const QString& source) {
    PaneText result;
    result.text = WithNewlines(source);
    const std::string& t = result.text;
    qsizetype longest = 0;
    qsizetype start = 0;
    const auto size = static_cast<qsizetype>(t.size());
    for (qsizetype i = 0; i < size; ++i) {
        if (t[static_cast<std::size_t>(i)] == '\n') {
            if (i - start > longest) {
                longest = i - start;
                result.longestLine = static_cast<qsizetype>(result.lineStarts.size()) - 1;
            }
            start = i + 1;
            result.lineStarts.push_back(start);
        }
    }
    if (size - start > longest) {
        result.longestLine = static_cast<qsizetype>(result.lineStarts.size()) - 1;
    }
    return result;
}

ProgramPane::ProgramPane(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollBars();
}

ProgramPane::~ProgramPane() = default;

void ProgramPane::ReplaceAll(PaneText text) {
    Text = std::move(text);
    Edits.clear();
    UndoDepth = 0;
    Caret = Anchor = 0;
    PreferredX = -1;
    WidestLine = fontMetrics().horizontalAdvance(lineText(Text.longestLine));
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit selectionChanged();
}

void ProgramPane::setProgram(PaneText text) {
    ReplaceAll(std::move(text));
}

void ProgramPane::setPlainText(const QString& text) {
    ReplaceAll(SplitPaneText(text));
}

void ProgramPane::clear() {
    ReplaceAll(PaneText{});
}

QString ProgramPane::lineText(qsizetype line) const {
    if (line < 0 || line >= lineCount()) {
        return {};
    }
    const std::string_view bytes = LineBytes(line);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string_view ProgramPane::LineBytes(qsizetype line) const {
    return std::string_view(Text.text).substr(
        static_cast<std::size_t>(LineStart(line)),
        static_cast<std::size_t>(LineEnd(line) - LineStart(line)));
}

qsizetype ProgramPane::LineEnd(qsizetype line) const {
    return line + 1 < lineCount() ? LineStart(line + 1) - 1 : textLength();
}

qsizetype ProgramPane::LineOf(qsizetype position) const {
    const auto it = std::upper_bound(Text.lineStarts.begin(), Text.lineStarts.end(), position);
    return static_cast<qsizetype>(it - Text.lineStarts.begin()) - 1;
}

int ProgramPane::LayoutIndex(qsizetype line, qsizetype position) const {
    const std::string_view before =
        LineBytes(line).substr(0, static_cast<std::size_t>(position - LineStart(line)));
    if (std::none_of(before.begin(), before.end(), [](char c) { return c & 0x80; })) {
        return static_cast<int>(before.size());
    }
    return static_cast<int>(
        QString::fromUtf8(before.data(), static_cast<qsizetype>(before.size())).size());
}

qsizetype ProgramPane::PositionOfIndex(qsizetype line, int index) const {
    const std::string_view bytes = LineBytes(line);
    if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; })) {
        return LineStart(line) +
               std::clamp<qsizetype>(index, 0, static_cast<qsizetype>(bytes.size()));
    }
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return LineStart(line) + QStringView(text).left(index).toUtf8().size();
}

qsizetype ProgramPane::CharacterStart(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, textLength());
    while (position > 0 && position < textLength() &&
           IsContinuationByte(Text.text[static_cast<std::size_t>(position)])) {
        --position;
    }
    return position;
}

qsizetype ProgramPane::NextCharacter(qsizetype position) const {
    if (position >= textLength()) {
        return textLength();
    }
    ++position;
    while (position < textLength() &&
           IsContinuationByte(Text.text[static_cast<std::size_t>(position)])) {
        ++position;
    }
    return position;
}

qsizetype ProgramPane::PreviousCharacter(qsizetype position) const {
    return position <= 0 ? 0 : CharacterStart(position - 1);
}

QString ProgramPane::selectedText() const {
    const std::string_view bytes = std::string_view(Text.text).substr(
        static_cast<std::size_t>(selectionStart()),
        static_cast<std::size_t>(selectionEnd() - selectionStart()));
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void ProgramPane::setSelection(qsizetype anchor, qsizetype caret) {
    anchor = CharacterStart(anchor);
    caret = CharacterStart(caret);
    const bool changed = anchor != Anchor || caret != Caret;
    Anchor = anchor;
    Caret = caret;
    PreferredX = -1;
    RestartBlink();
    ensureCaretVisible();
    viewport()->update();
    if (changed) {
        emit selectionChanged();
    }
}

void ProgramPane::selectAll() {
    setSelection(0, textLength());
}

void ProgramPane::MoveCaret(qsizetype position, bool keepAnchor) {
    const int preferred = PreferredX;
    setSelection(keepAnchor ? Anchor : position, position);
    PreferredX = preferred;
}

// ---- Editing -------------------------------------------------------------------------------

void ProgramPane::ApplyReplace(qsizetype from, qsizetype to, std::string_view text) {
    const qsizetype firstLine = LineOf(from);
    const qsizetype lastLine = LineOf(to);
    Text.text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), text);
    const qsizetype delta = static_cast<qsizetype>(text.size()) - (to - from);
    std::vector<qsizetype> added;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            added.push_back(from + static_cast<qsizetype>(i) + 1);
        }
    }
    auto& starts = Text.lineStarts;
    starts.erase(starts.begin() + firstLine + 1, starts.begin() + lastLine + 1);
    for (auto it = starts.begin() + firstLine + 1; it != starts.end(); ++it) {
        *it += delta;
    }
    starts.insert(starts.begin() + firstLine + 1, added.begin(), added.end());
    UpdateScrollBars();
}

void ProgramPane::Replace(qsizetype from, qsizetype to, const std::string& text, bool typing) {
    if (ReadOnly || (from == to && text.empty())) {
        return;
    }
    Edits.resize(UndoDepth);
    Edit* last = Edits.empty() ? nullptr : &Edits.back();
    if (typing && from == to && last != nullptr && last->typing &&
        last->position + static_cast<qsizetype>(last->inserted.size()) == from) {
        last->inserted += text;
    } else {
        Edits.push_back(Edit{
            from,
            Text.text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
            text, Caret, Anchor, typing});
    }
    UndoDepth = Edits.size();
    ApplyReplace(from, to, text);
    const qsizetype caret = from + static_cast<qsizetype>(text.size());
    Anchor = Caret = caret;
    PreferredX = -1;
    RestartBlink();
    ensureCaretVisible();
    viewport()->update();
    emit selectionChanged();
    emit textEdited();
}

void ProgramPane::insertText(const QString& text) {
    Replace(selectionStart(), selectionEnd(), WithNewlines(text), false);
}

void ProgramPane::undo() {
    if (ReadOnly || UndoDepth == 0) {
        return;
    }
    const Edit& edit = Edits[--UndoDepth];
    ApplyReplace(edit.position, edit.position + static_cast<qsizetype>(edit.inserted.size()),
                 edit.removed);
    setSelection(edit.anchorBefore, edit.caretBefore);
    emit textEdited();
}

void ProgramPane::redo() {
    if (ReadOnly || UndoDepth >= Edits.size()) {
        return;
    }
    const Edit& edit = Edits[UndoDepth++];
    ApplyReplace(edit.position, edit.position + static_cast<qsizetype>(edit.removed.size()),
                 edit.inserted);
    const qsizetype caret = edit.position + static_cast<qsizetype>(edit.inserted.size());
    setSelection(caret, caret);
    emit textEdited();
}

void ProgramPane::copy() {
    // With CR LF, as Edit > Copy and the saved file have them.
    if (hasSelection()) {
        QGuiApplication::clipboard()->setText(ClipboardText(selectedText()));
    }
}

void ProgramPane::cut() {
    if (hasSelection()) {
        copy();
        Replace(selectionStart(), selectionEnd(), std::string(), false);
    }
}

void ProgramPane::paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data != nullptr && data->hasText()) {
        insertText(data->text());
    }
}

// ---- Geometry ------------------------------------------------------------------------------

int ProgramPane::LineHeight() const {
    return std::max(1, fontMetrics().lineSpacing());
}

int ProgramPane::visibleLineCount() const {
    return std::max(1, (viewport()->height() - kMargin) / LineHeight());
}

qsizetype ProgramPane::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

void ProgramPane::UpdateScrollBars() {
    const qsizetype lines = lineCount();
    const int visible = visibleLineCount();
    const qsizetype top = std::max<qsizetype>(0, lines - visible);
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::min<qsizetype>(top, INT_MAX)));
    vertical->setPageStep(visible);
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = WidestLine + 2 * kMargin + fontMetrics().averageCharWidth();
    horizontal->setRange(0, std::max(0, width - viewport()->width()));
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
}

void ProgramPane::LayOut(QTextLayout& layout, qsizetype line) const {
    layout.setText(lineText(line));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    if (row.isValid()) {
        row.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

qsizetype ProgramPane::PositionAt(const QPoint& point) const {
    const qsizetype row = (point.y() - kMargin) < 0 ? -1 : (point.y() - kMargin) / LineHeight();
    const qsizetype line =
        std::clamp<qsizetype>(firstVisibleLine() + row, 0, std::max<qsizetype>(0, lineCount() - 1));
    QTextLayout layout;
    LayOut(layout, line);
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    const int column = layout.lineCount() > 0 ? layout.lineAt(0).xToCursor(x) : 0;
    return PositionOfIndex(line, column);
}

void ProgramPane::ensureCaretVisible() {
    const qsizetype line = LineOf(Caret);
    QScrollBar* vertical = verticalScrollBar();
    const int visible = visibleLineCount();
    if (line < vertical->value()) {
        vertical->setValue(static_cast<int>(line));
    } else if (line >= vertical->value() + visible) {
        vertical->setValue(static_cast<int>(line - visible + 1));
    }
    QTextLayout layout;
    LayOut(layout, line);
    const int x = layout.lineCount() > 0
                      ? static_cast<int>(layout.lineAt(0).cursorToX(LayoutIndex(line, Caret)))
                      : 0;
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width() - 2 * kMargin;
    if (x < horizontal->value()) {
        horizontal->setValue(x);
    } else if (x > horizontal->value() + width) {
        horizontal->setValue(x - width);
    }
}

qsizetype ProgramPane::VerticalMove(qsizetype position, qsizetype lines) const {
    const qsizetype line = LineOf(position);
    const qsizetype target = std::clamp<qsizetype>(line + lines, 0, lineCount() - 1);
    if (target == line) {
        return lines < 0 ? 0 : textLength();
    }
    QTextLayout here;
    LayOut(here, line);
    const qreal x = PreferredX >= 0        ? PreferredX
                    : here.lineCount() > 0 ? here.lineAt(0).cursorToX(LayoutIndex(line, position))
                                           : 0.0;
    QTextLayout there;
    LayOut(there, target);
    const int column = there.lineCount() > 0 ? there.lineAt(0).xToCursor(x) : 0;
    return PositionOfIndex(target, column);
}

qsizetype ProgramPane::WordBoundary(qsizetype position, bool forward) const {
    const std::string& t = Text.text;
    const qsizetype size = textLength();
    const auto at = [&t](qsizetype p) { return t[static_cast<std::size_t>(p)]; };
    qsizetype p = position;
    if (forward) {
        while (p < size && IsWordByte(at(p))) {
            ++p;
        }
        while (p < size && !IsWordByte(at(p)) && at(p) != '\n') {
            ++p;
        }
        return p == position && p < size ? NextCharacter(p) : p;
    }
    while (p > 0 && !IsWordByte(at(p - 1)) && at(p - 1) != '\n') {
        --p;
    }
    while (p > 0 && IsWordByte(at(p - 1))) {
        --p;
    }
    return p == position && p > 0 ? PreviousCharacter(p) : p;
}

// ---- Events --------------------------------------------------------------------------------

void ProgramPane::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int height = LineHeight();
    const qreal left = kMargin - horizontalScrollBar()->value();
    const qsizetype from = selectionStart();
    const qsizetype to = selectionEnd();
    int widest = WidestLine;
    qsizetype line = firstVisibleLine();
    for (int y = kMargin; y < viewport()->height() && line < lineCount(); y += height, ++line) {
        QTextLayout layout;
        LayOut(layout, line);
        const qsizetype start = LineStart(line);
        const qsizetype end = LineEnd(line);
        QList<QTextLayout::FormatRange> selections;
        if (from < to && from <= end && to > start) {
            QTextLayout::FormatRange range;
            range.start = LayoutIndex(line, std::max(from, start));
            range.length = LayoutIndex(line, std::min(to, end)) - range.start;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append(range);
        }
        const QPointF origin(left, y);
        layout.draw(&painter, origin, selections);
        const qreal textWidth = layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0;
        if (from < to && to > end && from <= end) {
            // The selected line break: a blank's width of highlight after the text.
            painter.fillRect(
                QRectF(left + textWidth, y, fontMetrics().horizontalAdvance(' '), height),
                palette().brush(QPalette::Highlight));
        }
        if (hasFocus() && CaretShown && Caret >= start && Caret <= end) {
            layout.drawCursor(&painter, origin, LayoutIndex(line, Caret), 1);
        }
        widest = std::max(widest, static_cast<int>(textWidth + 1));
    }
    if (widest > WidestLine) {
        // A line wider than the longest one's measure widens the scroll range after this paint.
        WidestLine = widest;
        QMetaObject::invokeMethod(
            this, [this] { UpdateScrollBars(); }, Qt::QueuedConnection);
    }
}

void ProgramPane::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void ProgramPane::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        WidestLine = fontMetrics().horizontalAdvance(lineText(Text.longestLine));
        UpdateScrollBars();
        viewport()->update();
    }
}

void ProgramPane::scrollContentsBy(int /*dx*/, int /*dy*/) {
    viewport()->update();
}

bool ProgramPane::HandleStandardKey(QKeyEvent* event) {
    struct Move {
        QKeySequence::StandardKey key;
        bool select;
    };
    const auto matches = [event](QKeySequence::StandardKey key) { return event->matches(key); };
    const qsizetype line = LineOf(Caret);
    const qsizetype page = visibleLineCount();
    const std::pair<QKeySequence::StandardKey, QKeySequence::StandardKey> moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
    };
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        const bool select = matches(moves[i].second);
        if (!select && !matches(moves[i].first)) {
            continue;
        }
        const QKeySequence::StandardKey key = moves[i].first;
        qsizetype target = Caret;
        bool vertical = false;
        switch (key) {
        case QKeySequence::MoveToNextChar:
            target = !select && hasSelection() ? selectionEnd() : NextCharacter(Caret);
            break;
        case QKeySequence::MoveToPreviousChar:
            target = !select && hasSelection() ? selectionStart() : PreviousCharacter(Caret);
            break;
        case QKeySequence::MoveToNextWord:
            target = WordBoundary(Caret, true);
            break;
        case QKeySequence::MoveToPreviousWord:
            target = WordBoundary(Caret, false);
            break;
        case QKeySequence::MoveToNextLine:
        case QKeySequence::MoveToPreviousLine:
        case QKeySequence::MoveToNextPage:
        case QKeySequence::MoveToPreviousPage: {
            const qsizetype step = key == QKeySequence::MoveToNextLine       ? 1
                                   : key == QKeySequence::MoveToPreviousLine ? -1
                                   : key == QKeySequence::MoveToNextPage     ? page
                                                                             : -page;
            if (PreferredX < 0) {
                QTextLayout layout;
                LayOut(layout, line);
                PreferredX =
                    layout.lineCount() > 0
                        ? static_cast<int>(layout.lineAt(0).cursorToX(LayoutIndex(line, Caret)))
                        : 0;
            }
            target = VerticalMove(Caret, step);
            vertical = true;
            if (key == QKeySequence::MoveToNextPage || key == QKeySequence::MoveToPreviousPage) {
                verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                              static_cast<int>(step));
            }
            break;
        }
        case QKeySequence::MoveToStartOfLine:
        case QKeySequence::MoveToStartOfBlock:
            target = LineStart(line);
            break;
        case QKeySequence::MoveToEndOfLine:
        case QKeySequence::MoveToEndOfBlock:
            target = LineEnd(line);
            break;
        case QKeySequence::MoveToStartOfDocument:
            target = 0;
            break;
        case QKeySequence::MoveToEndOfDocument:
            target = textLength();
            break;
        default:
            break;
        }
        target = std::clamp<qsizetype>(target, 0, textLength());
        if (vertical) {
            MoveCaret(target, select);
        } else {
            setSelection(select ? Anchor : target, target);
        }
        return true;
    }
    if (matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (matches(QKeySequence::Copy)) {
        copy();
    } else if (matches(QKeySequence::Cut)) {
        cut();
    } else if (matches(QKeySequence::Paste)) {
        paste();
    } else if (matches(QKeySequence::Undo)) {
        undo();
    } else if (matches(QKeySequence::Redo)) {
        redo();
    } else if (matches(QKeySequence::Delete)) {
        if (hasSelection()) {
            Replace(selectionStart(), selectionEnd(), std::string(), false);
        } else if (Caret < textLength()) {
            Replace(Caret, NextCharacter(Caret), std::string(), false);
        }
    } else if (matches(QKeySequence::DeleteEndOfWord)) {
        Replace(Caret, WordBoundary(Caret, true), std::string(), false);
    } else if (matches(QKeySequence::DeleteStartOfWord)) {
        Replace(WordBoundary(Caret, false), Caret, std::string(), false);
    } else if (matches(QKeySequence::InsertParagraphSeparator) ||
               matches(QKeySequence::InsertLineSeparator)) {
        Replace(selectionStart(), selectionEnd(), std::string("\n"), false);
    } else {
        return false;
    }
    return true;
}

void ProgramPane::keyPressEvent(QKeyEvent* event) {
    if (HandleStandardKey(event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
        if (hasSelection()) {
            Replace(selectionStart(), selectionEnd(), std::string(), false);
        } else if (Caret > 0) {
            Replace(PreviousCharacter(Caret), Caret, std::string(), false);
        }
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control && c != QLatin1Char('\t');
    });
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Replace(selectionStart(), selectionEnd(), WithNewlines(text), !hasSelection());
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool ProgramPane::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && !TabChangesFocus) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            insertText(QStringLiteral("\t"));
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The pane's own keys go to the pane, not to a menu's shortcut.
        auto* key = static_cast<QKeyEvent*>(event);
        static const QKeySequence::StandardKey own[] = {QKeySequence::Copy,
                                                        QKeySequence::Cut,
                                                        QKeySequence::Paste,
                                                        QKeySequence::Undo,
                                                        QKeySequence::Redo,
                                                        QKeySequence::SelectAll,
                                                        QKeySequence::Delete,
                                                        QKeySequence::MoveToStartOfDocument,
                                                        QKeySequence::MoveToEndOfDocument,
                                                        QKeySequence::SelectStartOfDocument,
                                                        QKeySequence::SelectEndOfDocument,
                                                        QKeySequence::MoveToNextWord,
                                                        QKeySequence::MoveToPreviousWord,
                                                        QKeySequence::SelectNextWord,
                                                        QKeySequence::SelectPreviousWord,
                                                        QKeySequence::DeleteEndOfWord,
                                                        QKeySequence::DeleteStartOfWord};
        const bool ours =
            std::any_of(std::begin(own), std::end(own),
                        [key](QKeySequence::StandardKey k) { return key->matches(k); });
        const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (ours || typed) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        if (!input->commitString().isEmpty()) {
            insertText(input->commitString());
        }
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void ProgramPane::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    Selecting = true;
    const qsizetype position = PositionAt(event->position().toPoint());
    setSelection((event->modifiers() & Qt::ShiftModifier) ? Anchor : position, position);
}

void ProgramPane::mouseMoveEvent(QMouseEvent* event) {
    if (!Selecting || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    QPoint point = event->position().toPoint();
    // Dragging past the top or bottom edge scrolls the view on.
    if (point.y() < 0) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
        point.setY(0);
    } else if (point.y() >= viewport()->height()) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
        point.setY(viewport()->height() - 1);
    }
    setSelection(Anchor, PositionAt(point));
}

void ProgramPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Selecting = false;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ProgramPane::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const qsizetype position = PositionAt(event->position().toPoint());
    qsizetype from = position;
    qsizetype to = position;
    const auto at = [this](qsizetype p) { return Text.text[static_cast<std::size_t>(p)]; };
    while (from > 0 && IsWordByte(at(from - 1))) {
        --from;
    }
    while (to < textLength() && IsWordByte(at(to))) {
        ++to;
    }
    setSelection(from, to);
}

void ProgramPane::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
    viewport()->update();
}

void ProgramPane::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    if (BlinkTimer != 0) {
        killTimer(BlinkTimer);
        BlinkTimer = 0;
    }
    viewport()->update();
}

void ProgramPane::RestartBlink() {
    CaretShown = true;
    if (BlinkTimer != 0) {
        killTimer(BlinkTimer);
        BlinkTimer = 0;
    }
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0) {
        BlinkTimer = startTimer(flash / 2);
    }
}

void ProgramPane::timerEvent(QTimerEvent* event) {
    if (event->timerId() == BlinkTimer) {
        CaretShown = !CaretShown;
        viewport()->update();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

void ProgramPane::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(tr("&Undo"), this, &ProgramPane::undo)->setEnabled(isUndoAvailable());
    menu.addAction(tr("&Redo"), this, &ProgramPane::redo)->setEnabled(isRedoAvailable());
    menu.addSeparator();
    menu.addAction(tr("Cu&t"), this, &ProgramPane::cut)->setEnabled(hasSelection());
    menu.addAction(tr("&Copy"), this, &ProgramPane::copy)->setEnabled(hasSelection());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    menu.addAction(tr("&Paste"), this, &ProgramPane::paste)
        ->setEnabled(data != nullptr && data->hasText());
    menu.addAction(tr("Delete"), this, [this] { insertText(QString()); })
        ->setEnabled(hasSelection());
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &ProgramPane::selectAll)->setEnabled(!isEmpty());
    menu.exec(event->globalPos());
}

} // namespace spirocut
