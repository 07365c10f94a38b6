/*
 * Clears UI state that outlives a single test by calling each part's own reset in turn, so a
 * cached image or first responder does not leak into the next test.
 */
#include "Platform/UIKit/UIKitTesting.h"

#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UIResponder.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIView.h"

namespace UIKitTesting {
// A new part with static state stays uncleared by this call until its reset is added here.
void reset() {
    UIApplication::sharedApplication().resetForTesting();
    UIScreen::mainScreen().resetForTesting();
    UIResponder::resetFirstResponderForTesting();
    UIView::resetForTesting();
    UITouchRouter::resetForTesting();
    UIImage::clearCache();
    ProgressHud::resetLogForTesting();
    UIStoryboard::resetForTesting();
    UINavigationBar::resetAppearanceForTesting();
    UIBarButtonItemAppearance::resetForTesting();
}
} // namespace UIKitTesting
