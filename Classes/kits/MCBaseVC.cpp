/*
 * Finishes a screen's loading, then has the status bar style read again.
 */
#include "Classes/kits/MCBaseVC.h"

void MCBaseVC::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (!view()->backgroundColor()) view()->setBackgroundColor(UIColor::whiteColor());
    setNeedsStatusBarAppearanceUpdate();
}
