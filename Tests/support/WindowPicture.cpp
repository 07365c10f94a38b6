/*
 * Draws a view tree in a Qt host and counts pixels in the picture. Pictures are taken through
 * grabHost, which syncs the host first so that recent changes to the views are in them.
 * pixelsDrawnBy takes two from one host, with only the view's hidden flag changed in between.
 */
#include "Tests/support/WindowPicture.h"

#include "Platform/Qt/QtViewHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace uitest {

namespace {

QImage grabHost(QtViewHost& host) {
    host.syncNow();
    return host.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage windowPicture(const std::shared_ptr<UIView>& root) {
    QtViewHost host;
    host.setRootView(root);
    host.show();
    return grabHost(host);
}

int pixelsDrawnBy(const std::shared_ptr<UIView>& root, UIView& view) {
    QtViewHost host;
    host.setRootView(root);
    host.show();
    const bool wasHidden = view.isHidden();
    // Shown even if it was hidden, to measure what it would add. The flag is put back before the
    // size check, so the -1 return restores it too.
    view.setHidden(false);
    const QImage shown = grabHost(host);
    view.setHidden(true);
    const QImage without = grabHost(host);
    view.setHidden(wasHidden);
    if (shown.size() != without.size()) return -1;
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != without.pixel(x, y)) ++differing;
    return differing;
}

int pixelsOfColour(const QImage& picture, const CGRect& area, const QColor& colour, int tolerance) {
    // Rounds outwards and clips to the picture: x 10.4 with width 5 covers columns 10 to 15, and
    // an area wholly outside counts 0.
    const int x0 = std::max(0, static_cast<int>(std::floor(area.origin.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.origin.y)));
    const int x1 = std::min(picture.width(), static_cast<int>(std::ceil(area.origin.x + area.size.width)));
    const int y1 = std::min(picture.height(), static_cast<int>(std::ceil(area.origin.y + area.size.height)));
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const QRgb p = picture.pixel(x, y);
            if (std::abs(qRed(p) - colour.red()) <= tolerance && std::abs(qGreen(p) - colour.green()) <= tolerance &&
                std::abs(qBlue(p) - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

} // namespace uitest
