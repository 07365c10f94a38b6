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

// One notch of a mouse wheel at a point of the window, as the X server's
// wheel buttons reach the program through Qt (button 5 turns it towards the
// user: `towardsUser`, button 4 away): an angle of 120 a notch, no pixels,
// no scroll phase before or after it, to the widget under the pointer.
void wheelNotchInHost(QtViewHost& host, const CGPoint& at, bool towardsUser = true);

} // namespace uitest
