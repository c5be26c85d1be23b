#include "window/preview_link.h"

#include "preview/toolpath_preview.h"
#include "window/preview_placement.h"
#include "window/program_pane.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace spirocut {

namespace {

// A hand edit of the pane reaches the preview once typing has paused this long.
constexpr int kPaneEditPauseMs = 150;

} // namespace

PreviewLink::PreviewLink(QWidget& mainWindow, ProgramPane& pane, const JobParameters& job,
                         EventRunner runEvent)
    : QObject(&mainWindow), MainWindow(mainWindow), Pane(pane), Job(job),
      RunEvent(std::move(runEvent)) {
    Preview = new ToolpathPreview(&mainWindow);
    PaneEditTimer = new QTimer(this);
    PaneEditTimer->setSingleShot(true);
    PaneEditTimer->setInterval(kPaneEditPauseMs);
    connect(&Pane, &ProgramPane::textEdited, this, &PreviewLink::PaneEdited);
    connect(PaneEditTimer, &QTimer::timeout, this, &PreviewLink::PaneEditsSettled);
}

PreviewLink::~PreviewLink() {
    disconnect(&Pane, nullptr, this, nullptr);
    disconnect(Preview, nullptr, this, nullptr);
    delete Preview;
    Preview = nullptr;
}

void PreviewLink::Restore(const PreviewSettings& stored) {
    ReopenPending = stored.open;
    StoredGeometry = stored.geometry;
}

PreviewSettings PreviewLink::State() const {
    PreviewSettings state;
    state.open = ReopenPending || OpenAtClose.value_or(Preview->isVisible());
    state.geometry = StoredGeometry;
    if (Placed) {
        state.geometry = ToWindowGeometry(Preview->geometry());
    }
    return state;
}

void PreviewLink::Toggle() {
    if (Preview->isVisible()) {
        Preview->hide();
    } else {
        Show();
    }
}

void PreviewLink::Show() {
    if (!Placed) {
        PreviewPlacementInput place;
        if (StoredGeometry) {
            place.stored = ToRect(*StoredGeometry);
        }
        place.defaultSize = Preview->size();
        place.minimumSize = Preview->minimumSizeHint();
        place.mainFrame = MainWindow.frameGeometry();
        const QRect inner = MainWindow.geometry();
        place.frame = QMargins(
            inner.left() - place.mainFrame.left(), inner.top() - place.mainFrame.top(),
            place.mainFrame.right() - inner.right(), place.mainFrame.bottom() - inner.bottom());
        for (const QScreen* screen : QGuiApplication::screens()) {
            place.screens.append(screen->availableGeometry());
        }
        Preview->setGeometry(PlacePreview(place));
        Placed = true;
    }
    // Given while hidden, the text is read once, as the window appears.
    if (Stale) {
        Feed();
    }
    Preview->show();
    Preview->raise();
}

void PreviewLink::ProgramShown(std::optional<PreviewScene> scene) {
    // The preview draws the moves planned for the job the pane's text was written from (no
    // text is read back); a hidden preview plans them once shown. A hand edit still waiting
    // is settled by this.
    PaneEditTimer->stop();
    if (scene) {
        Preview->setPlannedScene(std::move(*scene), Job);
    } else {
        Preview->setPlannedProgram(Job);
    }
    Stale = false;
}

void PreviewLink::MainWindowClosed() {
    OpenAtClose = Preview->isVisible();
}

bool PreviewLink::MainWindowShown() {
    OpenAtClose.reset();
    // The preview open at the last shut-down reappears with the main window.
    if (!ReopenPending) {
        return false;
    }
    ReopenPending = false;
    RunEvent([this] { Show(); });
    return true;
}

void PreviewLink::Feed() {
    Preview->setProgram(Pane.text(), Job);
    Stale = false;
}

void PreviewLink::PaneEdited() {
    Stale = true;
    if (Preview->isVisible()) {
        PaneEditTimer->start();
    }
}

void PreviewLink::PaneEditsSettled() {
    RunEvent([this] {
        if (Stale && Preview->isVisible()) {
            Feed();
        }
    });
}

} // namespace spirocut
