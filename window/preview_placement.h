#pragma once
// Where the toolpath preview window stands when it is first shown in a run: where it stood
// at the last shut-down, brought onto a screen that is there now, or else beside the main
// window. Plain geometry, so it can be tested without a window system.

#include "params/settings_file.h"

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

namespace spirocut {

// Pixels between the main window's frame and the preview's frame when placed beside it.
inline constexpr int kPreviewGap = 8;

struct PreviewPlacementInput {
    // The geometry stored at the last shut-down (window only, frame excluded), if any.
    std::optional<QRect> stored;
    // The size the preview takes when nothing is stored, and the least it may be made.
    QSize defaultSize;
    QSize minimumSize;
    // The main window with its frame, and the width of the frame on each side (taken as the
    // preview's too: both are decorated by the same window manager).
    QRect mainFrame;
    QMargins frame;
    // The available geometry of every screen (task bars and docks excluded).
    QList<QRect> screens;
};

// The preview's geometry (frame excluded). A stored geometry is kept where it fits; it is
// moved onto the screen it overlaps most (or the main window's, when it overlaps none) and
// made smaller when it is larger than that screen. Without one, the preview stands to the
// right of the main window, top edges level, or to its left when only that side has room;
// when neither has room for its default width, it is made narrower, on the right (else on
// the left) as long as that leaves at least half the default width and the minimum, else it
// stands against the right edge of the screen. Always on the screen, frame included. With
// no screen at all the wanted geometry is returned as it is.
QRect PlacePreview(const PreviewPlacementInput& input);

// Conversions between the settings file's geometry and Qt's.
QRect ToRect(const WindowGeometry& geometry);
WindowGeometry ToWindowGeometry(const QRect& rect);

} // namespace spirocut
