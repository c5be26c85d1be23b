#include "window/output_commands.h"

#include "params/atomic_file.h"
#include "window/program_pane.h"

#include <QBuffer>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBrowser>
#include <QTextLayout>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spirocut {

namespace {

// The save dialog's filters. Qt reads a filter's patterns from its last pair of brackets and,
// with the details hidden, shows what stands before them: "Toolpath Files" for *.nc, and
// "All Files (*.*)" for every file, dotted name or not.
const QString kToolpathFilter = QStringLiteral("Toolpath Files (*.nc)");
const QString kAllFilesFilter = QStringLiteral("All Files (*.*) (*)");
// The dialog completes a name typed without an extension with this one.
const QString kDefaultSuffix = QStringLiteral("nc");
// The export dialog's filter and the suffix it completes a name with.
const QString kPdfFilter = QStringLiteral("PDF Files (*.pdf)");
const QString kPdfSuffix = QStringLiteral("pdf");

// An exported page: A4 with margins of this many millimetres, the head and foot lines inside.
constexpr qreal kPdfMarginMillimetres = 15.0;
constexpr int kPdfResolution = 300;
// The help window's size when it first opens.
constexpr int kHelpWidth = 640;
constexpr int kHelpHeight = 560;

// The layout of the window is given in pixels at this density.
constexpr double kScreenPixelsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The text with every line break replaced by CR LF.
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

QByteArray ProgramFileBytes(const QString& paneText) {
    return WithCrLf(paneText).toUtf8();
}

QByteArray ProgramFileBytes(std::string_view paneText) {
    const auto breaks = std::count(paneText.begin(), paneText.end(), '\n');
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(paneText.size()) + breaks);
    std::size_t start = 0;
    for (std::size_t end = paneText.find('\n'); end != std::string_view::npos;
         start = end + 1, end = paneText.find('\n', start)) {
        bytes.append(paneText.data() + start, static_cast<qsizetype>(end - start));
        bytes.append("\r\n", 2);
    }
    bytes.append(paneText.data() + start, static_cast<qsizetype>(paneText.size() - start));
    return bytes;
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

QStringList PaneLines(const QString& text) {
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

QString ClipboardText(const QString& selectedText) {
    return WithCrLf(selectedText);
}

QDialog* MakeHelpWindow(QWidget& parent) {
    auto* window = new QDialog(&parent);
    window->setObjectName(QStringLiteral("HelpWindow"));
    window->setWindowTitle(QString::fromLatin1(kHelpCaption));
    window->setModal(false);
    auto* text = new QTextBrowser(window);
    text->setObjectName(QStringLiteral("HelpText"));
    text->setOpenExternalLinks(false);
    text->setSource(QUrl(QStringLiteral("qrc") + QString::fromLatin1(kHelpPage)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(text);
    layout->addWidget(buttons);
    window->resize(kHelpWidth, kHelpHeight);
    return window;
}

// ---- Questions -----------------------------------------------------------------------------

void PrepareProblemsBox(QMessageBox& box, const QStringList& problems) {
    box.setWindowTitle(QString::fromLatin1(kSaveProblemsCaption));
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    const QString count = problems.size() == 1 ? QStringLiteral("1 problem")
                                               : QStringLiteral("%1 problems").arg(problems.size());
    box.setText(QStringLiteral("This program has %1:\n\n%2\n\nSave it anyway?")
                    .arg(count, problems.join(QLatin1Char('\n'))));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Cancel);
    box.button(QMessageBox::Save)->setText(QStringLiteral("Save Anyway"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
}

void PrepareJobChangedBox(QMessageBox& box, const QString& jobName) {
    box.setWindowTitle(QString::fromLatin1(kJobChangedCaption));
    box.setIcon(QMessageBox::Question);
    box.setTextFormat(Qt::PlainText);
    box.setText(jobName.isEmpty()
                    ? QStringLiteral("The job has been changed and has no job file yet.")
                    : QStringLiteral("The job %1 has been changed.").arg(jobName));
    box.setInformativeText(QStringLiteral("Save the changes before they are dropped?"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
}

// ---- PDF -----------------------------------------------------------------------------------

QString PdfPageNumberText(int page, int pageCount) {
    return QStringLiteral("Page %1 of %2").arg(page).arg(pageCount);
}

namespace {

// The lines laid out into the bodies of the pages: for each page, which line of which laid-out
// text stands on it, and how far down the body.
struct PdfPage {
    struct Placed {
        qsizetype line;
        int layoutLine;
        qreal y;
    };
    std::vector<Placed> lines;
};

} // namespace

QByteArray ProgramPdfBytes(const QStringList& lines, const QFont& font, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Spirocut"));
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kPdfMarginMillimetres, kPdfMarginMillimetres,
                                               kPdfMarginMillimetres, kPdfMarginMillimetres),
                                     QPageLayout::Millimeter));
    const QFont bodyFont(font, &writer);
    QFont headFont(bodyFont);
    headFont.setBold(true);
    const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
    const qreal width = area.width();
    const QFontMetricsF headMetrics(headFont, &writer);
    const QFontMetricsF bodyMetrics(bodyFont, &writer);
    // The head line with a blank line under it; the foot line with one above.
    const qreal headHeight = 2 * headMetrics.lineSpacing();
    const qreal footHeight = 2 * bodyMetrics.lineSpacing();
    const qreal bodyHeight = area.height() - headHeight - footHeight;

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    layouts.reserve(static_cast<std::size_t>(lines.size()));
    std::vector<PdfPage> pages(1);
    qreal y = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto layout = std::make_unique<QTextLayout>(lines[i], bodyFont, &writer);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
        }
        layout->endLayout();
        for (int j = 0; j < layout->lineCount(); ++j) {
            const QTextLine line = layout->lineAt(j);
            if (y > 0 && y + line.height() > bodyHeight) {
                pages.emplace_back();
                y = 0;
            }
            pages.back().lines.push_back({i, j, y});
            y += line.height();
        }
        layouts.push_back(std::move(layout));
    }

    QPainter painter;
    if (!painter.begin(&writer)) {
        throw OutputError("The PDF file could not be made");
    }
    const int pageCount = static_cast<int>(pages.size());
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0 && !writer.newPage()) {
            throw OutputError("The PDF file could not be made");
        }
        painter.setFont(headFont);
        painter.drawText(QRectF(0, 0, width, headMetrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
        for (const PdfPage::Placed& placed : pages[static_cast<std::size_t>(page)].lines) {
            const QTextLine line =
                layouts[static_cast<std::size_t>(placed.line)]->lineAt(placed.layoutLine);
            line.draw(&painter, QPointF(0, headHeight + placed.y - line.y()));
        }
        painter.setFont(bodyFont);
        painter.drawText(
            QRectF(0, area.height() - bodyMetrics.lineSpacing(), width, bodyMetrics.lineSpacing()),
            Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
            PdfPageNumberText(page + 1, pageCount));
    }
    if (!painter.end()) {
        throw OutputError("The PDF file could not be made");
    }
    buffer.close();
    return bytes;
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

OutputCommands::OutputCommands(QWidget& window, ProgramPane& pane, OutputSetup setup)
    : window_(window), pane_(pane), setup_(std::move(setup)) {
    if (!setup_.runModal) {
        setup_.runModal = [](QDialog& dialog) { return dialog.exec(); };
    }
    if (!setup_.defaultPrinterSet) {
        setup_.defaultPrinterSet = [] { return !QPrinterInfo::defaultPrinter().isNull(); };
    }
}

void OutputCommands::Save(const QStringList& problems) {
    if (!problems.isEmpty()) {
        QMessageBox box(&window_);
        PrepareProblemsBox(box, problems);
        if (setup_.runModal(box) != QMessageBox::Save) {
            return;
        }
    }
    QFileDialog dialog(&window_);
    PrepareSaveDialog(dialog, lastFileName_);
    if (lastFileName_.isEmpty() && !codeFolder_.isEmpty() && QDir(codeFolder_).exists()) {
        dialog.setDirectory(codeFolder_);
    }
    if (setup_.runModal(dialog) != QDialog::Accepted) {
        return;
    }
    const QString fileName = dialog.selectedFiles().value(0);
    if (fileName.isEmpty()) {
        return;
    }
    // Offered again next time, even when the write below fails.
    lastFileName_ = fileName;
    WriteProgramFile(fileName, ProgramFileBytes(std::string_view(pane_.text())));
    codeFolder_ = QFileInfo(fileName).absolutePath();
}

void OutputCommands::ExportPdf(const QString& jobName) {
    QFileDialog dialog(&window_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({kPdfFilter, QStringLiteral("All Files (*)")});
    dialog.selectNameFilter(kPdfFilter);
    dialog.setDefaultSuffix(kPdfSuffix);
    dialog.setSizeGripEnabled(true);
    if (!pdfFolder_.isEmpty() && QDir(pdfFolder_).exists()) {
        dialog.setDirectory(pdfFolder_);
    }
    dialog.selectFile(jobName + QStringLiteral(".") + kPdfSuffix);
    if (setup_.runModal(dialog) != QDialog::Accepted) {
        return;
    }
    const QString fileName = dialog.selectedFiles().value(0);
    if (fileName.isEmpty()) {
        return;
    }
    WriteProgramFile(fileName, ProgramPdfBytes(PaneLines(pane_.toPlainText()),
                                               PrintFont(pane_.font()), jobName));
    pdfFolder_ = QFileInfo(fileName).absolutePath();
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
    PrintProgramLines(PaneLines(pane_.toPlainText()), PrintFont(pane_.font()), printer);
}

void OutputCommands::Copy() {
    if (pane_.hasSelection()) {
        QGuiApplication::clipboard()->setText(ClipboardText(pane_.selectedText()));
    }
}

void OutputCommands::SelectAll() {
    pane_.selectAll();
}

void OutputCommands::Help() {
    if (help_ == nullptr) {
        help_ = MakeHelpWindow(window_);
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void OutputCommands::SetFolders(const QString& codeFolder, const QString& pdfFolder) {
    codeFolder_ = codeFolder;
    pdfFolder_ = pdfFolder;
}

} // namespace spirocut
