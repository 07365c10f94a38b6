#pragma once
// Real mouse input in the program's window (the Qt host), for the tests whose
// fault could live in the host: what a press, a drag or a click there does.

#include "Platform/UIKit/CGGeometry.h"

#include <QEvent>

class QtViewHost;
class UIView;

namespace uitest {

// One event of the left mouse button at a point of the window: pressed for a
// press or a move, up for a release.
void mouseInHost(QtViewHost& host, QEvent::Type type, const CGPoint& at, unsigned long long timestampMs = 0);

// A click at a point of the window: press, then release 50 ms later on the
// manual clock; then timers and the network settle and the host redraws.
void clickInHost(QtViewHost& host, const CGPoint& at);
// A click at the centre of a view on the window.
void clickInHost(QtViewHost& host, const UIView& view);

} // namespace uitest
