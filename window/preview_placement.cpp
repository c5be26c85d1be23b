#include "window/preview_placement.h"

#include <algorithm>
#include <cstdint>

namespace spirocut {

namespace {

std::int64_t OverlapArea(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : std::int64_t{common.width()} * common.height();
}

// The screen a rectangle overlaps most, or -1 when it overlaps none.
qsizetype ScreenOverlapping(const QRect& rect, const QList<QRect>& screens) {
    qsizetype best = -1;
    std::int64_t bestArea = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const std::int64_t area = OverlapArea(rect, screens[i]);
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

// One side of the window: as wanted, but no larger than the room and, where the room allows,
// no smaller than the minimum.
int Side(int wanted, int minimum, int room) {
    const int most = std::max(1, room);
    return std::clamp(wanted, std::min(std::max(1, minimum), most), most);
}

// The rectangle moved (and if need be made smaller) so that it stands on the screen with
// its frame.
QRect OntoScreen(const QRect& wanted, const QRect& screen, const QMargins& frame,
                 const QSize& minimum) {
    const QRect room = screen.marginsRemoved(frame);
    const int width = Side(wanted.width(), minimum.width(), room.width());
    const int height = Side(wanted.height(), minimum.height(), room.height());
    const int x = std::clamp(wanted.x(), room.left(),
                             std::max(room.left(), room.left() + room.width() - width));
    const int y = std::clamp(wanted.y(), room.top(),
                             std::max(room.top(), room.top() + room.height() - height));
    return {x, y, width, height};
}

} // namespace

QRect PlacePreview(const PreviewPlacementInput& input) {
    const QRect beside(QPoint(input.mainFrame.right() + 1 + kPreviewGap + input.frame.left(),
                              input.mainFrame.top() + input.frame.top()),
                       input.defaultSize);
    if (input.screens.isEmpty()) {
        return input.stored.value_or(beside);
    }

    if (input.stored) {
        qsizetype screen =
            ScreenOverlapping(input.stored->marginsAdded(input.frame), input.screens);
        if (screen < 0) {
            screen = std::max<qsizetype>(0, ScreenOverlapping(input.mainFrame, input.screens));
        }
        return OntoScreen(*input.stored, input.screens[screen], input.frame, input.minimumSize);
    }

    const QRect& screen =
        input.screens[std::max<qsizetype>(0, ScreenOverlapping(input.mainFrame, input.screens))];
    const QRect room = screen.marginsRemoved(input.frame);
    // The size first, so the choice of side knows how wide the window will be.
    QRect placed = OntoScreen(QRect(room.topLeft(), input.defaultSize), screen, input.frame,
                              input.minimumSize);
    const int roomRight = room.left() + room.width() - beside.x();
    const int leftEdge = input.mainFrame.left() - kPreviewGap - input.frame.right();
    const int roomLeft = leftEdge - room.left();
    const int narrowest = std::max(input.minimumSize.width(), placed.width() / 2);
    int x = room.left() + room.width() - placed.width();
    if (placed.width() <= roomRight) {
        x = beside.x();
    } else if (placed.width() <= roomLeft) {
        x = leftEdge - placed.width();
    } else if (roomRight >= narrowest) {
        // Narrower, rather than over the main window.
        placed.setWidth(roomRight);
        x = beside.x();
    } else if (roomLeft >= narrowest) {
        placed.setWidth(roomLeft);
        x = room.left();
    }
    placed.moveTo(x, beside.y());
    return OntoScreen(placed, screen, input.frame, input.minimumSize);
}

QRect ToRect(const WindowGeometry& geometry) {
    return {geometry.x, geometry.y, geometry.width, geometry.height};
}

WindowGeometry ToWindowGeometry(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace spirocut
