// dish-groups: the dish group list ("菜品类别") in the program's window, signed
// in as the demo boss of the store simulator (13800000001, store E1001), for
// checking it by hand or under Xvfb (tools/xvfb-dishgroups-check.sh). Test
// equipment, not part of the program.
//
// The web host and service root (MERCHANT_WEB_HOST, MERCHANT_SERVICE_ROOT)
// must be the simulator. Reported on standard output, whenever it changes:
//   "signed in"
//   "groups MODE NAME,NAME,..."  the list's mode (0, 1, 2) and rows in order
//   "at TEXT X Y"                 window points of the header's buttons and of
//                                 the first rows' centres (TEXT "row:N")

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCCategaryManagerVC.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIApplicationMain.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "tools/common/ToolSupport.h"

#include <functional>

namespace {

std::string point(const UIView& view, const CGPoint& inView) {
    const CGPoint p = view.convertPointToView(inView, nullptr);
    return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
}

void collectButtons(const UIView& view, std::vector<std::string>& out) {
    for (const auto& sub : view.subviews()) {
        if (auto* b = dynamic_cast<UIButton*>(sub.get()); b && !b->isHidden() && b->currentTitle())
            out.push_back("at " + *b->currentTitle() + " " +
                          point(*b, CGPoint{b->bounds().size.width / 2, b->bounds().size.height / 2}));
        collectButtons(*sub, out);
    }
}

class GroupsScreen : public SignInScreen {
public:
    GroupsScreen() : SignInScreen("菜品管理") {}

private:
    void signedIn() override { openList(); }
    void openList() {
        auto list = std::dynamic_pointer_cast<MCCategaryManagerVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCCategaryManagerVC"));
        if (!list) return failed("no group list");
        std::weak_ptr<MCCategaryManagerVC> weakList = list;
        watch_ = NSTimer::scheduledTimerWithTimeInterval(0.2, true, [weakList, this](NSTimer&) {
            auto l = weakList.lock();
            if (!l || !l->isViewLoaded() || l->dataSource().empty()) return;
            std::string names;
            for (const auto& f : l->dataSource())
                names += (names.empty() ? "" : ",") + f->dishGroup()->dishGroupName.value_or("?");
            std::vector<std::string> lines{"groups " + std::to_string(l->status()) + " " + names};
            UITableView& table = *l->tableView();
            if (auto header = table.headerViewForSection(0)) collectButtons(*header, lines);
            for (NSInteger r = 0; r < std::min<NSInteger>(5, table.numberOfRowsInSection(0)); ++r) {
                const CGRect rect = table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(r, 0));
                lines.push_back("at row:" + std::to_string(r) + " " + point(table, CGPoint{120, CGRectGetMidY(rect)}));
            }
            std::string all;
            for (const auto& line : lines) all += line + "\n";
            if (all == last_) return;
            last_ = all;
            for (const auto& line : lines) report(line);
        });
        navigationController()->pushViewController(list, true);
    }

    std::shared_ptr<NSTimer> watch_;
    std::string last_;
};

class Delegate : public UIApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(UIApplication&, const Json&) override {
        MCCategaryManagerVC::registerStoryboard();
        showFirstScreen(*this, std::make_shared<GroupsScreen>());
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    return UIApplicationMain(argc, argv, [] { return std::make_shared<Delegate>(); });
}
