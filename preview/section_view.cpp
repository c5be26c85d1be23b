#include "preview/section_view.h"

#include "gcode/section_as_cut.h"
#include "params/number_text.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace spirocut {

namespace {

// The largest difference shown takes this share of the pitch across the figure.
constexpr double kShownShareOfPitch = 0.125;

// The half-width of a straight flank of the form whose groove is p / 2 wide at the pitch
// diameter: narrower towards the tip (outward in a hole, inward on a stud).
double StraightHalfWidth(const SectionCutter& cutter, double pitchDiameter, double rho) {
    const double t = std::tan(cutter.flankAngle * std::numbers::pi / 360.0);
    const double toward = cutter.internal ? -1.0 : 1.0;
    return cutter.pitch / 4.0 + toward * t * (rho - pitchDiameter / 2.0);
}

} // namespace

std::optional<SectionFigure> SectionFigureOf(const ThreadPlan& plan) {
    const PlannedSection* section = plan.section.IfKnown();
    if (section == nullptr || !(section->spanHigh > section->spanLow)) {
        return std::nullopt;
    }
    const SectionCutter& cutter = section->cutter;
    const PitchDiameterValues* zone = plan.pitchDiameterZone.IfKnown();
    const double t = std::tan(cutter.flankAngle * std::numbers::pi / 360.0);
    // The largest difference from the aimed flank, across it: the sweep, the zone's limits.
    double largest = std::abs(section->pitchDiameterAsCut - section->pitchDiameterPlanned);
    largest = std::max(largest, std::abs(section->sweep));
    if (zone != nullptr) {
        largest = std::max(largest, zone->tolerance);
    }
    largest *= t / 2.0; // a pitch diameter's change, as the half-width's
    SectionFigure figure;
    figure.pitch = cutter.pitch;
    figure.internal = cutter.internal;
    figure.magnification =
        largest > 0.0 ? std::max(1.0, kShownShareOfPitch * cutter.pitch / largest) : 1.0;
    const auto add = [&](SectionProfile& profile, double rho, double halfWidth) {
        const double aimed = StraightHalfWidth(cutter, section->pitchDiameterPlanned, rho);
        profile.radii.push_back(rho);
        profile.halfWidths.push_back(aimed + figure.magnification * (halfWidth - aimed));
    };
    for (int k = 0; k < kSectionFigureRows; ++k) {
        const double rho = section->spanLow +
                           (section->spanHigh - section->spanLow) * k / (kSectionFigureRows - 1);
        add(figure.aimed, rho, StraightHalfWidth(cutter, section->pitchDiameterPlanned, rho));
        add(figure.asCut, rho, HalfWidthAsCut(cutter, rho));
        if (zone != nullptr) {
            add(figure.maxMaterial, rho, StraightHalfWidth(cutter, zone->maxMaterial, rho));
            add(figure.minMaterial, rho, StraightHalfWidth(cutter, zone->minMaterial, rho));
        }
    }
    return figure;
}

SectionView::SectionView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("previewSection"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SectionView::setFigure(std::optional<SectionFigure> figure) {
    figure_ = std::move(figure);
    update();
}

QSize SectionView::sizeHint() const {
    return {260, 420};
}

void SectionView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!figure_ || figure_->asCut.radii.empty()) {
        painter.setPen(Qt::darkGray);
        painter.drawText(rect(), Qt::AlignCenter, tr("No section"));
        return;
    }
    const SectionFigure& figure = *figure_;
    const double low = figure.asCut.radii.front();
    const double high = figure.asCut.radii.back();
    // Across: one pitch, the groove's centre in the middle; up: the radius, the thread's axis
    // below.
    const double margin = 12.0;
    const double width = std::max(1.0, static_cast<double>(this->width()) - 2.0 * margin);
    const double height = std::max(1.0, static_cast<double>(this->height()) - 3.0 * margin);
    const double scale = std::min(width / figure.pitch, height / (high - low));
    const double centreX = this->width() / 2.0;
    const double bottomY = margin + (height + (high - low) * scale) / 2.0;
    const auto point = [&](double halfWidth, double rho, double side) {
        return QPointF(centreX + side * halfWidth * scale, bottomY - (rho - low) * scale);
    };
    const auto flanks = [&](const SectionProfile& profile) {
        QPainterPath path;
        for (const double side : {-1.0, 1.0}) {
            for (std::size_t k = 0; k < profile.radii.size(); ++k) {
                const QPointF at = point(profile.halfWidths[k], profile.radii[k], side);
                if (k == 0) {
                    path.moveTo(at);
                } else {
                    path.lineTo(at);
                }
            }
        }
        return path;
    };
    painter.setRenderHint(QPainter::Antialiasing);
    if (!figure.maxMaterial.radii.empty()) {
        // The zone between the two limits' profiles, on each flank.
        for (const double side : {-1.0, 1.0}) {
            QPainterPath zone;
            const std::size_t n = figure.maxMaterial.radii.size();
            for (std::size_t k = 0; k < n; ++k) {
                const QPointF at =
                    point(figure.maxMaterial.halfWidths[k], figure.maxMaterial.radii[k], side);
                if (k == 0) {
                    zone.moveTo(at);
                } else {
                    zone.lineTo(at);
                }
            }
            for (std::size_t k = n; k-- > 0;) {
                zone.lineTo(
                    point(figure.minMaterial.halfWidths[k], figure.minMaterial.radii[k], side));
            }
            zone.closeSubpath();
            painter.fillPath(zone, QColor(170, 215, 170));
        }
    }
    painter.setPen(QPen(Qt::darkGray, 1.0, Qt::DashLine));
    painter.drawPath(flanks(figure.aimed));
    painter.setPen(QPen(QColor(200, 30, 30), 2.0));
    painter.drawPath(flanks(figure.asCut));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(4.0, 2.0, this->width() - 8.0, margin * 1.5),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     tr("Section as cut, across the flank x%1")
                         .arg(QString::fromStdString(FormatFixed(figure.magnification, 0, '.'))));
}

} // namespace spirocut
