#pragma once
// The program's host: UIApplicationMain (Platform/UIKit/UIApplicationMain.h)
// is implemented here. It also follows the window's activation: the
// application is active while its window is, inactive while another window
// is, and in the background while the window is hidden or minimised.

#include <Qt>

// Moves the shared application to the state that Qt reports, through the
// life-cycle calls (each tells the delegate and posts its notification).
void followQtApplicationState(Qt::ApplicationState state);
