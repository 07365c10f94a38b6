// account-balance: signs a boss in to one store through the account manager
// (the SMS code verification and the boss login the sign-in screen sends)
// and shows the store's account balance screen in the program's window, for
// walking it by hand or under Xvfb (tools/xvfb-balance-check.sh) while the
// store-management screen that opens it in the program is not there. Test
// equipment, not part of the program. The servers are the program's
// settings (MERCHANT_WEB_HOST for the sign-in; the store's own address
// comes with it).
//
//   account-balance [PHONE SMS_CODE ENT_ID]     (default: the demo boss of E1001)
//
// Prints "signed in" once the login answered "00", or the code it answered
// and exits 1.

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/report/MCAccountBalanceVC.h"
#include "Classes/report/MCSettleHistoryVC.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIApplicationMain.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "tools/common/ToolSupport.h"

#include <cstdlib>

namespace {

class Delegate : public UIApplicationDelegate {
public:
    explicit Delegate(DemoBoss boss) : boss_(std::move(boss)) {}

    bool didFinishLaunchingWithOptions(UIApplication&, const Json&) override {
        MCAccountBalanceVC::registerStoryboard();
        MCSettleHistoryVC::registerStoryboard();
        nav_ = showFirstScreen(*this, std::make_shared<MCBaseVC>());
        verify();
        return true;
    }

private:
    void verify() {
        signInBoss(
            boss_,
            [this] {
                nav_->pushViewController(
                    UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCAccountBalanceVC"),
                    true);
            },
            exitOnSignInFailure);
    }

    DemoBoss boss_;
    std::shared_ptr<KQNavigationController> nav_;
};

} // namespace

int main(int argc, char** argv) {
    const auto boss = bossFromArguments(argc, argv, "account-balance");
    if (!boss) return 2;
    return UIApplicationMain(argc, argv, [boss] { return std::make_shared<Delegate>(*boss); });
}
