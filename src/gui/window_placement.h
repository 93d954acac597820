// Where the secondary windows (name report, birth chart, lunar clock,
// contact) open: centred on the window they belong to and kept inside the
// free area of that window's screen, so that none starts half off a small
// screen.
#pragma once

class QWidget;

namespace heduo::gui {

// Moves `window` (not shown yet, at its final size) so that it is centred
// on `owner`'s window, or on the screen when there is none.
void centreOn(QWidget* window, const QWidget* owner);

}  // namespace heduo::gui
