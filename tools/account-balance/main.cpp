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

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCBossSiginParam.h"
#include "Classes/core/MCSigninValidParma.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/report/MCAccountBalanceVC.h"
#include "Classes/report/MCSettleHistoryVC.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIApplicationMain.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Boss {
    std::string phone = "13800000001", smsCode = "123456", entId = "E1001";
};

class Delegate : public UIApplicationDelegate {
public:
    explicit Delegate(Boss boss) : boss_(std::move(boss)) {}

    bool didFinishLaunchingWithOptions(UIApplication&, const Json&) override {
        MCAccountBalanceVC::registerStoryboard();
        MCSettleHistoryVC::registerStoryboard();
        window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        auto start = std::make_shared<MCBaseVC>();
        nav_ = std::make_shared<KQNavigationController>(start);
        window->setRootViewController(nav_);
        window->makeKeyAndVisible();
        verify();
        return true;
    }

private:
    static void fail(const char* step, const std::string& code) {
        std::printf("%s answered %s\n", step, code.c_str());
        std::fflush(stdout);
        std::exit(1);
    }

    void verify() {
        MCSigninValidParma valid;
        valid.phone = boss_.phone;
        valid.code = boss_.smsCode;
        valid.action = "1";
        MCAccountManager::sharedInstance()->signinValid(valid, [this](const std::string& code, const auto&) {
            if (code != "00") fail("the SMS code verification", code);
            login();
        });
    }

    void login() {
        MCBossSiginParam param;
        param.phone = boss_.phone;
        param.entId = boss_.entId;
        param.tokenId = MCAccount::currentAccount()->token;
        MCAccountManager::sharedInstance()->bossDoSiginWithParam(param, [this](const std::string& code) {
            if (code != "00") fail("the boss login", code);
            auto account = MCAccount::currentAccount();
            account->adminNo = boss_.phone;
            account->entId = boss_.entId;
            account->save();
            std::printf("signed in\n");
            std::fflush(stdout);
            nav_->pushViewController(UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier(
                                         "MCAccountBalanceVC"),
                                     true);
        });
    }

    Boss boss_;
    std::shared_ptr<KQNavigationController> nav_;
};

} // namespace

int main(int argc, char** argv) {
    Boss boss;
    if (argc == 4) {
        boss = {argv[1], argv[2], argv[3]};
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: account-balance [PHONE SMS_CODE ENT_ID]\n");
        return 2;
    }
    return UIApplicationMain(argc, argv, [boss] { return std::make_shared<Delegate>(boss); });
}
