/*
 * Builds Qt mouse and wheel events by hand and hands them over with sendEvent, so the handlers
 * have run when the call returns. Mouse events go to the host itself, a wheel notch to the child
 * under the point.
 */
#include "Tests/support/HostMouse.h"

#include "Platform/Qt/QtViewHost.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace uitest {

void mouseInHost(QtViewHost& host, QEvent::Type type, const CGPoint& at, unsigned long long timestampMs) {
    const QPointF point(at.x, at.y);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, point, host.mapToGlobal(point), Qt::LeftButton, held, Qt::NoModifier);
    e.setTimestamp(timestampMs);
    QCoreApplication::sendEvent(&host, &e);
}

void clickInHost(QtViewHost& host, const CGPoint& at) {
    host.syncNow();
    // The clock also moves 0.05 s after the release, so it stands 0.1 s past the press when
    // runUntilIdle starts.
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        mouseInHost(host, type, at);
        testenv::advance(0.05);
    }
    testenv::runUntilIdle();
    host.syncNow();
}

void clickInHost(QtViewHost& host, const UIView& view) { clickInHost(host, rootPoint(view)); }

void wheelNotchInHost(QtViewHost& host, const CGPoint& at, bool towardsUser) {
    const QPointF point(at.x, at.y);
    QWidget* target = host.childAt(point.toPoint());
    if (!target) target = &host;
    // A widget expects the position in its own coordinates: for a child at (100, 50), host point
    // (110, 70) becomes (10, 20).
    QWheelEvent e(target->mapFrom(&host, point), host.mapToGlobal(point), QPoint(), QPoint(0, towardsUser ? -120 : 120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &e);
}

} // namespace uitest
