#pragma once
// The link between the main window and its toolpath preview: the preview is shown and hidden
// from the View menu, reopened where it stood at the last shut-down, and fed with every
// program the pane receives while it is shown (a hand edit of the pane once typing pauses).

#include "params/job_parameters.h"
#include "params/settings_file.h"
#include "preview/preview_scene.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QTimer;
class QWidget;

namespace spirocut {

class ProgramPane;
class ToolpathPreview;

class PreviewLink : public QObject {
    Q_OBJECT

public:
    // Runs one event's work, showing an error it raises (the main window's RunEvent).
    using EventRunner = std::function<void(const std::function<void()>&)>;

    // The preview becomes a tool window of mainWindow; it reads the pane's text and the record.
    PreviewLink(QWidget& mainWindow, ProgramPane& pane, const JobParameters& job,
                EventRunner runEvent);
    // The preview goes with the link, without another word to it.
    ~PreviewLink() override;

    PreviewLink(const PreviewLink&) = delete;
    PreviewLink& operator=(const PreviewLink&) = delete;

    ToolpathPreview& Window() const { return *Preview; }

    // The state the settings file kept: open at the last shut-down (it reopens with the main
    // window's first showing) and its geometry (used when it is first placed).
    void Restore(const PreviewSettings& stored);
    // The state the settings file keeps.
    PreviewSettings State() const;

    // The View menu's command: hides a shown preview, shows a hidden one.
    void Toggle();
    // Places the preview on its first showing, gives it the pane's text if it is behind and
    // shows it.
    void Show();
    // The pane now holds the program written for the record: the preview draws the moves
    // planned for it, from the scene built with the program when there is one (a hidden
    // preview plans them once it is shown).
    void ProgramShown(std::optional<PreviewScene> scene = std::nullopt);

    // The main window closed (accepted), or was shown (not spontaneously): whether the
    // preview was open then is what the settings file keeps. Returns whether the showing
    // reopened the preview.
    void MainWindowClosed();
    bool MainWindowShown();

private:
    // The pane's text and the record into the preview (which reads them at once when shown).
    void Feed();
    // The pane's text changed: a hand edit reaches the preview once typing pauses.
    void PaneEdited();
    void PaneEditsSettled();

    QWidget& MainWindow;
    ProgramPane& Pane;
    const JobParameters& Job;
    EventRunner RunEvent;
    ToolpathPreview* Preview = nullptr;
    // Restarted by every hand edit of the pane; when it runs out the preview reads the pane.
    QTimer* PaneEditTimer = nullptr;
    // The preview has not yet been given the pane's present text.
    bool Stale = true;
    // The preview has been placed on the screen in this run.
    bool Placed = false;
    // The preview was open at the last shut-down and opens with the window's first showing.
    bool ReopenPending = false;
    // Whether the preview was shown when the main window closed: the application closes it
    // too as it quits, after the user has closed the main window.
    std::optional<bool> OpenAtClose;
    // Its geometry from the settings file, until it is placed.
    std::optional<WindowGeometry> StoredGeometry;
};

} // namespace spirocut
