#include "preview/toolpath_preview.h"

#include "params/number_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace spirocut {
namespace {

// Degrees the isometric view turns per pixel dragged.
constexpr double kDegreesPerPixel = 0.5;
// Reader problems listed under the views; the rest are counted.
constexpr std::size_t kMaxShownProblems = 200;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString Count(std::size_t n, const char* one, const char* many) {
    return Text(FormatInteger(static_cast<std::int32_t>(std::min<std::size_t>(n, INT32_MAX)))) +
           QLatin1Char(' ') + QString::fromLatin1(n == 1 ? one : many);
}

} // namespace

ToolpathCanvas::ToolpathCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("previewCanvas"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void ToolpathCanvas::setScene(const PreviewScene* scene) {
    scene_ = scene;
    update();
}

void ToolpathCanvas::setIsoAngles(const IsoAngles& angles) {
    iso_.azimuthDegrees = std::remainder(angles.azimuthDegrees, 360.0);
    iso_.elevationDegrees = std::clamp(angles.elevationDegrees, -90.0, 90.0);
    if (!std::isfinite(iso_.azimuthDegrees)) {
        iso_.azimuthDegrees = IsoAngles{}.azimuthDegrees;
    }
    if (!std::isfinite(iso_.elevationDegrees)) {
        iso_.elevationDegrees = IsoAngles{}.elevationDegrees;
    }
    update();
}

QSize ToolpathCanvas::sizeHint() const {
    return {960, 420};
}
QSize ToolpathCanvas::minimumSizeHint() const {
    return {300, 150};
}

void ToolpathCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (scene_ == nullptr) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    lastPaint_ = PaintPreview(painter, rect(), *scene_, iso_, &layers_);
}

void ToolpathCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        ViewRect(rect(), PreviewView::Iso).contains(event->position().toPoint())) {
        turning_ = true;
        lastMouse_ = event->position().toPoint();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ToolpathCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!turning_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint now = event->position().toPoint();
    const QPoint moved = now - lastMouse_;
    lastMouse_ = now;
    IsoAngles angles = iso_;
    angles.azimuthDegrees += moved.x() * kDegreesPerPixel;
    angles.elevationDegrees += moved.y() * kDegreesPerPixel;
    setIsoAngles(angles);
    event->accept();
}

void ToolpathCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (turning_ && event->button() == Qt::LeftButton) {
        turning_ = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

ToolpathPreview::ToolpathPreview(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("ToolpathPreview"));
    setWindowTitle(QString::fromLatin1(kWindowTitle));

    canvas_ = new ToolpathCanvas(this);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("previewSummary"));
    messages_ = new QListWidget(this);
    messages_->setObjectName(QStringLiteral("previewMessages"));
    messages_->setWordWrap(true);
    messages_->setUniformItemSizes(false);

    section_ = new SectionView(this);
    auto* views = new QHBoxLayout;
    views->addWidget(canvas_, 4);
    views->addWidget(section_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(views, 4);
    layout->addWidget(summary_);
    layout->addWidget(messages_, 1);
    canvas_->setScene(&scene_);
    resize(980, 640);
}

ToolpathPreview::~ToolpathPreview() = default;

void ToolpathPreview::setProgram(const QString& text, const JobParameters& job) {
    program_ = text;
    job_ = job;
    stale_ = true;
    if (isVisible()) {
        Prepare();
    }
}

void ToolpathPreview::setProgram(std::string text, const JobParameters& job) {
    program_ = std::move(text);
    job_ = job;
    stale_ = true;
    if (isVisible()) {
        Prepare();
    }
}

void ToolpathPreview::setProgramLines(std::vector<std::string> lines, const JobParameters& job) {
    program_ = std::move(lines);
    job_ = job;
    stale_ = true;
    if (isVisible()) {
        Prepare();
    }
}

void ToolpathPreview::setPlannedProgram(const JobParameters& job) {
    program_ = std::monostate{};
    job_ = job;
    stale_ = true;
    if (isVisible()) {
        Prepare();
    }
}

void ToolpathPreview::setPlannedScene(PreviewScene scene, const JobParameters& job) {
    program_ = std::monostate{};
    job_ = job;
    scene_ = std::move(scene);
    stale_ = false;
    ShowMessages();
    ShowSection();
    canvas_->update();
    emit sceneUpdated();
}

void ToolpathPreview::setDecimalSeparator(char separator) {
    if (separator != separator_) {
        separator_ = separator;
        stale_ = true;
        if (isVisible()) {
            Prepare();
        }
    }
}

const PreviewScene& ToolpathPreview::scene() {
    if (stale_) {
        Prepare();
    }
    return scene_;
}

ViewFrame ToolpathPreview::viewFrame() const {
    return {canvas_->rect(), canvas_->isoAngles()};
}

IsoAngles ToolpathPreview::isoAngles() const {
    return canvas_->isoAngles();
}

void ToolpathPreview::setIsoAngles(const IsoAngles& angles) {
    canvas_->setIsoAngles(angles);
}

void ToolpathPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) {
        Prepare();
    }
    if (!event->spontaneous()) {
        emit visibilityChanged(true);
    }
}

void ToolpathPreview::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        emit visibilityChanged(false);
    }
}

void ToolpathPreview::Prepare() {
    stale_ = false;
    if (std::holds_alternative<std::monostate>(program_)) {
        // The planned moves are not held: a program of a million lines draws in bounded memory.
        SceneOptions options;
        options.keepMoves = false;
        scene_ = BuildPlannedPreviewScene(job_, options);
    } else if (const auto* text = std::get_if<QString>(&program_)) {
        const QByteArray bytes = text->toUtf8();
        scene_ =
            BuildPreviewScene(std::string_view(bytes.constData(), bytes.size()), job_, separator_);
    } else if (const auto* text = std::get_if<std::string>(&program_)) {
        scene_ = BuildPreviewScene(std::string_view(*text), job_, separator_);
    } else {
        scene_ = BuildPreviewScene(std::get<std::vector<std::string>>(program_), job_, separator_);
    }
    ShowMessages();
    ShowSection();
    canvas_->update();
    emit sceneUpdated();
}

void ToolpathPreview::ShowMessages() {
    const ProgramReading& reading = scene_.reading;
    std::size_t numbered = 0;
    for (const StartSummary& start : scene_.starts) {
        numbered += start.startNumber > 0 ? 1 : 0;
    }
    QString summary = Count(numbered, "start", "starts") + QStringLiteral(", ") +
                      Count(scene_.moveCount, "move", "moves") + QStringLiteral("; ") +
                      Count(scene_.checks.size(), "check", "checks") + QStringLiteral(" fired, ") +
                      Count(reading.problemCount, "line", "lines") +
                      QStringLiteral(" not followed");
    if (scene_.thinned) {
        summary += QStringLiteral("; dense turns drawn thinned");
    }
    summary_->setText(summary);

    messages_->setUpdatesEnabled(false);
    messages_->clear();
    for (const CheckResult& check : scene_.checks) {
        auto* item = new QListWidgetItem(Text(check.message), messages_);
        item->setData(Qt::UserRole, QString::fromLatin1(check.id.data(), check.id.size()));
        item->setForeground(QColor(150, 60, 0));
    }
    const std::size_t shown = std::min(reading.problems.size(), kMaxShownProblems);
    for (std::size_t p = 0; p < shown; ++p) {
        const ProgramProblem& problem = reading.problems[p];
        auto* item = new QListWidgetItem(
            QStringLiteral("Line ") +
                Text(FormatInteger(
                    static_cast<std::int32_t>(std::min<std::size_t>(problem.line, INT32_MAX)))) +
                QStringLiteral(": ") + Text(problem.reason) + QStringLiteral(": ") +
                QString::fromUtf8(problem.text.data(), static_cast<qsizetype>(problem.text.size())),
            messages_);
        item->setData(Qt::UserRole, QStringLiteral("reader"));
    }
    if (scene_.checks.empty() && reading.problemCount == 0) {
        auto* item = new QListWidgetItem(
            QStringLiteral("Every check passes, and the preview follows every line."), messages_);
        item->setData(Qt::UserRole, QStringLiteral("none"));
        item->setForeground(QColor(90, 90, 90));
    }
    if (reading.problemCount > shown) {
        auto* item =
            new QListWidgetItem(QStringLiteral("... and ") +
                                    Count(reading.problemCount - shown, "more line", "more lines") +
                                    QStringLiteral(" the preview does not follow."),
                                messages_);
        item->setData(Qt::UserRole, QStringLiteral("reader"));
    }
    messages_->setUpdatesEnabled(true);
}

void ToolpathPreview::ShowSection() {
    section_->setFigure(SectionFigureOf(PlanThread(job_)));
}

} // namespace spirocut
