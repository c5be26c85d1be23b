#pragma once
// The toolpath preview: a tool window beside the main window that reads the program text
// back and draws the cutter path from above, from the side and in a view the mouse turns,
// with the plausibility checks that fired and the lines the reader could not follow below.

#include "preview/preview_painter.h"
#include "preview/preview_scene.h"
#include "preview/section_view.h"

#include <QString>
#include <QWidget>

#include <string>
#include <utility>
#include <variant>
#include <vector>

class QLabel;
class QListWidget;

namespace spirocut {

// The drawing surface of the preview; dragging in the isometric view turns it.
class ToolpathCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ToolpathCanvas(QWidget* parent = nullptr);

    void setScene(const PreviewScene* scene);
    IsoAngles isoAngles() const { return iso_; }
    void setIsoAngles(const IsoAngles& angles);
    PaintStats lastPaint() const { return lastPaint_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const PreviewScene* scene_ = nullptr;
    IsoAngles iso_;
    PaintStats lastPaint_;
    PathLayers layers_;
    bool turning_ = false;
    QPoint lastMouse_;
};

class ToolpathPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kWindowTitle = "Spirocut Toolpath Preview";

    explicit ToolpathPreview(QWidget* parent = nullptr);
    ~ToolpathPreview() override;

    // The program as the pane holds it and the job it was written for (circles, heights,
    // checks, and the notation arcs are read in while the program chooses none). While the
    // window is hidden the text is only kept; it is read when the window is shown or the
    // scene is asked for.
    void setProgram(const QString& text, const JobParameters& job);
    void setProgram(std::string text, const JobParameters& job);
    void setProgramLines(std::vector<std::string> lines, const JobParameters& job);
    // The program the generator writes for the job, as the pane holds it until it is edited by
    // hand: its planned moves are drawn, and no text is read back.
    void setPlannedProgram(const JobParameters& job);
    // The same with the scene already built from the job's planned moves (off the window's
    // thread); it is drawn as it is.
    void setPlannedScene(PreviewScene scene, const JobParameters& job);

    // Besides '.', numbers may use this separator (the user's, which the main window gives).
    void setDecimalSeparator(char separator);

    // What is drawn: moves, starts, bounds, checks and problems. Reads a pending program first.
    const PreviewScene& scene();

    IsoAngles isoAngles() const;
    void setIsoAngles(const IsoAngles& angles);
    // Where the views are painted now: a scene whose paths are drawn ahead for this frame is
    // only laid over them.
    ViewFrame viewFrame() const;

signals:
    // The window was shown or hidden by the program or the user (not by minimising).
    void visibilityChanged(bool visible);
    // A program has been read and the views drawn anew.
    void sceneUpdated();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Prepare();
    void ShowMessages();
    // The section view of the job's thread, from its plan.
    void ShowSection();

    // Text to read (none at first), or the job's own plan (std::monostate).
    using Program = std::variant<QString, std::string, std::vector<std::string>, std::monostate>;
    Program program_;
    JobParameters job_;
    char separator_ = '.';
    bool stale_ = false;
    PreviewScene scene_;
    ToolpathCanvas* canvas_ = nullptr;
    SectionView* section_ = nullptr;
    QLabel* summary_ = nullptr;
    QListWidget* messages_ = nullptr;
};

} // namespace spirocut
