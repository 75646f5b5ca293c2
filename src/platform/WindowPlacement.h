#pragma once
// Where a window first shows.

class QWidget;

// Centres the window, frame included, on the free area of its screen (the
// primary screen while it has none yet).
void CenterOnScreen(QWidget& window);
