#pragma once
// The section view of the preview: one groove of the thread in its axial section, the basic
// profile aimed at, the tolerance zone between the maximum- and minimum-material profiles, and
// the profile the cutter's sweep really cuts. The differences across the flank are a few
// micrometres against a pitch of millimetres, so they are magnified: each profile is drawn at
// the aimed profile's half-width plus its own difference from it times the magnification.

#include "gcode/thread_plan.h"
#include "params/job_parameters.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace spirocut {

// One profile: the groove's half-width, magnified about the aimed profile, at each radius.
struct SectionProfile {
    std::vector<double> radii;
    std::vector<double> halfWidths;
};

struct SectionFigure {
    SectionProfile aimed;
    SectionProfile maxMaterial; // empty without a tolerance
    SectionProfile minMaterial;
    SectionProfile asCut;
    double magnification = 1.0;
    double pitch = 0.0; // p, the groove's spacing
    bool internal = false;
};

// The radii the figure samples the flank at.
inline constexpr int kSectionFigureRows = 61;

// The figure of the plan's section; empty where the plan holds none.
std::optional<SectionFigure> SectionFigureOf(const ThreadPlan& plan);

// Paints the figure: the zone filled, the aimed profile dashed, the profile as cut solid, with
// the magnification written in a corner.
class SectionView : public QWidget {
    Q_OBJECT
public:
    explicit SectionView(QWidget* parent = nullptr);

    void setFigure(std::optional<SectionFigure> figure);
    const std::optional<SectionFigure>& figure() const { return figure_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<SectionFigure> figure_;
};

} // namespace spirocut
