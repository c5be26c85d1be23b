#include "window/output_commands.h"

#include "params/atomic_file.h"

#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace spirocut {

namespace {

// The save dialog's filters. Qt reads a filter's patterns from its last pair of brackets and,
// with the details hidden, shows what stands before them: "Toolpath Files" for *.nc, and
// "All Files (*.*)" for every file, dotted name or not.
const QString kToolpathFilter = QStringLiteral("Toolpath Files (*.nc)");
const QString kAllFilesFilter = QStringLiteral("All Files (*.*) (*)");
// The dialog completes a name typed without an extension with this one.
const QString kDefaultSuffix = QStringLiteral("nc");

// The layout of the window is given in pixels at this density.
constexpr double kScreenPixelsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

bool IsLineBreak(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The text with every paragraph or line separator of a text document replaced by CR LF.
QString WithCrLf(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 16);
    for (const QChar c : text) {
        if (IsLineBreak(c)) {
            result.append(QLatin1String("\r\n"));
        } else {
            result.append(c);
        }
    }
    return result;
}

[[noreturn]] void CannotCreate(const QString& fileName) {
    throw OutputError("Cannot create file " + QDir::toNativeSeparators(fileName).toStdString());
}

} // namespace

// ---- Save ----------------------------------------------------------------------------------

QByteArray ProgramFileBytes(const QTextDocument& document) {
    return WithCrLf(document.toRawText()).toUtf8();
}

void WriteProgramFile(const QString& fileName, const QByteArray& bytes) {
    // The new text goes to a temporary file beside the target, which replaces the target
    // only once it is complete; a failure on the way leaves the old file as it was. A device,
    // pipe or folder of that name is never replaced by a plain file.
    if (fileName.isEmpty()) {
        CannotCreate(fileName);
    }
    AtomicFile file(QFile::encodeName(fileName).toStdString());
    if (file.Open() != AtomicWriteResult::Written) {
        CannotCreate(fileName);
    }
    if (!file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) ||
        file.Commit() != AtomicWriteResult::Written) {
        throw OutputError("Stream write error");
    }
}

void PrepareSaveDialog(QFileDialog& dialog, const QString& offeredFileName) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters({kToolpathFilter, kAllFilesFilter});
    dialog.selectNameFilter(kToolpathFilter);
    dialog.setDefaultSuffix(kDefaultSuffix);
    dialog.setSizeGripEnabled(true);
    if (!offeredFileName.isEmpty()) {
        // A name in a folder that does not exist (its save failed) is offered whole, from
        // the root, rather than relative to some other folder.
        if (!QFileInfo(offeredFileName).absoluteDir().exists()) {
            dialog.setDirectory(QDir::rootPath());
        }
        dialog.selectFile(offeredFileName);
    }
}

// ---- Print ---------------------------------------------------------------------------------

void PreparePrintDialog(QPrintDialog& dialog) {
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
}

QFont PrintFont(const QFont& paneFont) {
    QFont font = paneFont;
    // Each character as typed: no ligatures ("fi" stays two letters), no kerning.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    if (paneFont.pixelSize() > 0) {
        font.setPointSizeF(paneFont.pixelSize() * kPointsPerInch / kScreenPixelsPerInch);
    }
    return font;
}

void PrintProgramLines(const QStringList& lines, const QFont& font, QPrinter& printer) {
    printer.setDocName(QString::fromLatin1(kPrintDocumentTitle));
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw OutputError("The print job could not be started");
    }
    // The painter's origin is the top-left corner of the printable area.
    const QFont deviceFont(font, &printer);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const qreal width = area.width();
    const qreal height = area.height();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    qreal y = 0;
    for (const QString& text : lines) {
        QTextLayout layout(text, deviceFont, &printer);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (y > 0 && y + line.height() > height) {
                if (!printer.newPage()) {
                    throw OutputError("The print job failed");
                }
                y = 0;
            }
            line.draw(&painter, QPointF(0, y - line.y()));
            y += line.height();
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error ||
        printer.printerState() == QPrinter::Aborted) {
        throw OutputError("The print job failed");
    }
}

QStringList PaneLines(const QTextDocument& document) {
    const QString text = document.toRawText();
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsLineBreak(text[i])) {
            lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size()) {
        lines.append(text.mid(start));
    }
    return lines;
}

// ---- Copy, help ----------------------------------------------------------------------------

QString ClipboardText(const QTextCursor& selection) {
    return WithCrLf(selection.selectedText());
}

void PrepareHelpBox(QMessageBox& box) {
    box.setWindowTitle(QString::fromLatin1(kHelpCaption));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromLatin1(kHelpText));
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
}

// ---- Hints ---------------------------------------------------------------------------------

QString LongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString HintPanelText(const QString& hint) {
    const QString text = LongHint(hint);
    return text.isEmpty() ? QStringLiteral(" ") : QLatin1Char(' ') + text;
}

QLabel* AddHintPanel(QStatusBar& statusBar) {
    auto* panel = new QLabel(&statusBar);
    panel->setObjectName(QStringLiteral("StatusBar1Panel"));
    panel->setTextFormat(Qt::PlainText);
    // A long hint is cut at the bar's end instead of widening the window.
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar.addWidget(panel, 1);
    return panel;
}

HintTracker::HintTracker(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
}

bool HintTracker::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_ || event->type() != QEvent::StatusTip) {
        return false;
    }
    const QString hint = LongHint(static_cast<QStatusTipEvent*>(event)->tip());
    if (hint != hint_) {
        hint_ = hint;
        emit HintChanged();
    }
    // Taken here: the window would otherwise show it as a status-bar message.
    return true;
}

// ---- The commands on one pane --------------------------------------------------------------

OutputCommands::OutputCommands(QWidget& window, QPlainTextEdit& pane, OutputSetup setup)
    : window_(window), pane_(pane), setup_(std::move(setup)) {
    if (!setup_.runModal) {
        setup_.runModal = [](QDialog& dialog) { return dialog.exec(); };
    }
    if (!setup_.defaultPrinterSet) {
        setup_.defaultPrinterSet = [] { return !QPrinterInfo::defaultPrinter().isNull(); };
    }
}

void OutputCommands::Save() {
    QFileDialog dialog(&window_);
    PrepareSaveDialog(dialog, lastFileName_);
    if (setup_.runModal(dialog) != QDialog::Accepted) {
        return;
    }
    const QString fileName = dialog.selectedFiles().value(0);
    if (fileName.isEmpty()) {
        return;
    }
    // Offered again next time, even when the write below fails.
    lastFileName_ = fileName;
    WriteProgramFile(fileName, ProgramFileBytes(*pane_.document()));
}

void OutputCommands::Print() {
    if (!setup_.defaultPrinterSet()) {
        throw OutputError("There is no default printer currently selected");
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, &window_);
    PreparePrintDialog(dialog);
    if (setup_.runModal(dialog) != QDialog::Accepted) {
        return;
    }
    PrintProgramLines(PaneLines(*pane_.document()), PrintFont(pane_.font()), printer);
}

void OutputCommands::Copy() {
    const QTextCursor selection = pane_.textCursor();
    if (selection.hasSelection()) {
        QGuiApplication::clipboard()->setText(ClipboardText(selection));
    }
}

void OutputCommands::SelectAll() {
    pane_.selectAll();
}

void OutputCommands::Help() {
    QMessageBox box(&window_);
    PrepareHelpBox(box);
    setup_.runModal(box);
}

} // namespace spirocut
