#pragma once
// The windows the Qt host opens outside the view tree (the picture chooser's
// file dialog, any other window of its own) belong to the screens that asked
// for them. When the window gets a new root, the old session's screens go,
// and these windows go with them: a dialog left open would stay over the next
// session's screens and, being window-modal, block them until closed.

#include <cstdint>

class QWidget;

// Closes every visible top-level window of the program but `keep` (the main
// window): a dialog is rejected, any other window closed. What a dialog then
// reports (the chooser: "no file") reaches nobody: see nativeWindowsEra().
void closeQtNativeWindows(const QWidget* keep);

// From now on, every new root of a window closes the host's other windows
// (closeQtNativeWindows with `main` kept). nullptr stops it.
void installQtNativeWindowsTeardown(QWidget* main);

// Counts the teardowns: an answer of a window opened in an earlier era was
// for screens that have gone, and is dropped.
std::uint64_t nativeWindowsEra();
