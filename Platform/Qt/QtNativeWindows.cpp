#include "Platform/Qt/QtNativeWindows.h"

#include "Platform/UIKit/UIWindow.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace {
std::uint64_t g_era = 0;
} // namespace

std::uint64_t nativeWindowsEra() { return g_era; }

void closeQtNativeWindows(const QWidget* keep) {
    // The era moves first: what the closed windows report now is dropped.
    ++g_era;
    std::vector<QPointer<QWidget>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w && w != keep && w->isVisible()) open.emplace_back(w);
    for (const auto& w : open) {
        if (!w) continue; // closing an earlier one took it
        if (auto* dialog = qobject_cast<QDialog*>(w.data())) dialog->reject();
        else w->close();
    }
}

void installQtNativeWindowsTeardown(QWidget* main) {
    if (!main) {
        UIWindow::setRootReplacedHandler(nullptr);
        return;
    }
    QPointer<QWidget> kept(main);
    UIWindow::setRootReplacedHandler([kept](UIWindow&) { closeQtNativeWindows(kept.data()); });
}
