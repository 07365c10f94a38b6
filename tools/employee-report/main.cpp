// employee-report: signs this machine's staff device in to one store (the
// device login a staff phone sends once the boss has authorised it) and shows
// today's summary, the initial screen of the storyboard "EmployeeReport", in
// the program's window, for walking it by hand or under Xvfb
// (tools/xvfb-employeereport-check.sh) while the employee's my-store screen
// that opens it in the program is not there. Test equipment, not part of the
// program. The device is the data directory's (its "device_identifier"); the
// simulator's demo staff device is authorised for E1001.
//
//   employee-report [ENT_ID STORE_SERVER_URL]
//       (default: E1001 on "$MERCHANT_WEB_HOST/s1/")
//
// Prints "signed in" once the device login answered "00", or the code it
// answered and exits 1.

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/report/MCEmployeeReportIndexVC.h"
#include "Classes/report/MCTodaySummaryListVC.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIApplicationMain.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "tools/common/ToolSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include "Tests/support/SendPermitForTesting.h"

namespace {

struct Store {
    std::string entId = "E1001";
    std::string nodeUrl; // empty: the web host's "s1/"
};

class Delegate : public UIApplicationDelegate {
public:
    explicit Delegate(Store store) : store_(std::move(store)) {}

    bool didFinishLaunchingWithOptions(UIApplication&, const Json&) override {
        MCEmployeeReportIndexVC::registerStoryboard();
        nav_ = showFirstScreen(*this, std::make_shared<MCBaseVC>());
        // What the authorisation push leaves in the session record.
        auto account = MCAccount::currentAccount();
        account->entId = store_.entId;
        account->appNodeUrl = store_.nodeUrl.empty() ? BuildSettings::webHost() + "/s1/" : store_.nodeUrl;
        account->save();
        MCAccountManager::sharedInstance()->employeeSigninWithCallback(MCSendPermitForTesting::permit(), [this](const std::string& code) {
            if (code != "00") {
                std::printf("the device login answered %s\n", code.c_str());
                std::fflush(stdout);
                std::exit(1);
            }
            std::printf("signed in\n");
            std::fflush(stdout);
            nav_->pushViewController(UIStoryboard::storyboardWithName(kMCEmployeeReportStoryboard)
                                         ->instantiateInitialViewController(),
                                     true);
        });
        return true;
    }

private:
    Store store_;
    std::shared_ptr<KQNavigationController> nav_;
};

} // namespace

int main(int argc, char** argv) {
    Store store;
    if (argc == 3) {
        store = {argv[1], argv[2]};
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: employee-report [ENT_ID STORE_SERVER_URL]\n");
        return 2;
    }
    return UIApplicationMain(argc, argv, [store] { return std::make_shared<Delegate>(store); });
}
