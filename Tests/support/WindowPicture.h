#pragma once
// A view tree as the Qt host shows it on screen, for the few screen tests
// that must look at what is drawn (text that should not show at all).

#include "Platform/UIKit/UIView.h"

#include <QColor>
#include <QImage>

#include <memory>

namespace uitest {

// The tree under `root` drawn by a Qt host (the window's widgets, painted
// as the program paints them).
QImage windowPicture(const std::shared_ptr<UIView>& root);

// How many pixels of the root's picture change when `view` is hidden: what
// the view (with its subviews) adds to the screen. 0 when it shows nothing.
int pixelsDrawnBy(const std::shared_ptr<UIView>& root, UIView& view);

// How many pixels of `area` (in the root's coordinates) are within
// `tolerance` of `colour` in each channel.
int pixelsOfColour(const QImage& picture, const CGRect& area, const QColor& colour, int tolerance = 24);

} // namespace uitest
