// dish-editor: signs a boss in to one store (as tools/account-balance does)
// and shows a home listing the store's dish groups with their dishes, with
// "新菜上架" opening the edit dish screen (each group's dishes newest first) and
// "搭配套餐" the set meal list, for walking it by hand or under
// Xvfb (tools/xvfb-editdish-check.sh, tools/xvfb-setmeal-check.sh) while the
// dish main screen that opens them in the program is not there. A row of the list opens that dish for
// editing. Test equipment, not part of the program.
//
//   dish-editor [PHONE SMS_CODE ENT_ID]     (default: the demo boss of E1001)
//
// Prints "signed in", then after every saved dish "saved NAME" and the
// groups as loaded again: "group NAME: DISH, DISH, ...".

#include "Classes/core/MCAppDelegate.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCEditDishVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIApplicationMain.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UIWindow.h"
#include "tools/common/ToolSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The groups and their dishes, one row per group; "新菜上架" at the top.
class HomeScreen : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Lays out two buttons over a table that stays empty until load() has brought the groups.
    void viewDidLoad() override {
        MCBaseVC::viewDidLoad();
        setTitle(std::string("菜品"));
        const CGRect b = view()->bounds();
        auto add = UIButton::buttonWithType(UIButtonType::Custom);
        // Two equal buttons with 10 at each side and 10 between them, hence the 30 taken off the
        // width. On a view 375 wide each is 172.5 wide; the second starts at 192.5 and ends at
        // 365.
        add->setFrame(CGRectMake(10, 10, (b.size.width - 30) / 2, 44));
        add->setBackgroundColor(UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 108 / 255.0, 1));
        add->setTitle(std::string("新菜上架"), UIControlStateNormal);
        add->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        // Held weakly by both button actions, as the buttons belong to this screen's view and a
        // strong pointer would keep the screen alive through them.
        std::weak_ptr<UIViewController> weak = weak_from_this();
        add->addAction(
            [weak](UIControl&) {
                if (auto me = weak.lock())
                    if (auto* nav = me->navigationController()) nav->pushViewController(std::make_shared<MCEditDishVC>(), true);
            },
            UIControlEventTouchUpInside);
        view()->addSubview(add);
        auto meals = UIButton::buttonWithType(UIButtonType::Custom);
        meals->setFrame(CGRectMake(20 + (b.size.width - 30) / 2, 10, (b.size.width - 30) / 2, 44));
        meals->setBackgroundColor(UIColor::colorWithRed(21 / 255.0, 94 / 255.0, 181 / 255.0, 1));
        meals->setTitle(std::string("搭配套餐"), UIControlStateNormal);
        meals->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        meals->addAction(
            [weak](UIControl&) {
                auto me = weak.lock();
                // Null both when the screen is gone and when it is in no navigation controller, so
                // one test covers the two cases.
                auto* nav = me ? me->navigationController() : nullptr;
                if (nav)
                    nav->pushViewController(
                        UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCSetMealVC"),
                        true);
            },
            UIControlEventTouchUpInside);
        view()->addSubview(meals);
        // The table starts under the buttons: 10 above them, 44 of height and 10 below make 64.
        auto table = std::make_shared<UITableView>(CGRectMake(0, 64, b.size.width, b.size.height - 64));
        table->setRowHeight(60);
        // The table is given plain pointers to this screen, so the screen must stay alive for as
        // long as the table asks it for rows.
        table->setDataSource(static_cast<UITableViewDataSource*>(this));
        table->setDelegate(static_cast<UITableViewDelegate*>(this));
        view()->addSubview(table);
        table_ = table;
    }

    // Asks the dish manager for the groups and shows them when the reply comes, printing them too
    // if asked. The handler holds a plain this, so the screen has to outlive the request; the
    // delegate sees to that by keeping home_.
    void load(bool print) {
        MCDishManager::sharedInstance()->queryDishGroups([this, print](const MCDishManager::Code& code, const auto&,
                                                                      const auto& groups) {
            // A failed reply, or one without groups, leaves the earlier groups and the table as
            // they are and prints nothing.
            if (code != "00" || !groups) return;
            // Replaced before reloadData(), because the row count and the cells are both read from
            // groups_.
            groups_ = *groups;
            if (print) {
                for (const auto& g : groups_) {
                    std::string line = "group " + g->dishGroupName.value_or("") + ":";
                    bool first = true;
                    // A group without a dish list counts as an empty one and prints just "group
                    // NAME:". With dishes A and B, first puts a space before A and a comma before
                    // B, giving "group NAME: A, B".
                    for (const auto& d : g->dishes().value_or(MCMerchantMenuDishArray{})) {
                        line += (first ? " " : ", ") + d->dishName().value_or("");
                        first = false;
                    }
                    std::printf("%s\n", line.c_str());
                }
                // Flushed once after all the groups, so a script reading the output gets the whole
                // list without waiting for the tool to end.
                std::fflush(stdout);
            }
            if (auto t = table_.lock()) t->reloadData();
        });
    }

    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override { return static_cast<NSInteger>(groups_.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Subtitle, "group");
        // The row is an index into groups_ and is not checked here; it is in range as long as the
        // table was reloaded after the last change of groups_.
        const auto& g = groups_[static_cast<std::size_t>(path.row)];
        cell->textLabel()->setText(g->dishGroupName);
        // Newest first, so a dish just added shows.
        std::string names;
        // value_or() gives a list of its own, kept in a local so that both iterators below walk
        // the same one.
        const auto dishes = g->dishes().value_or(MCMerchantMenuDishArray{});
        // The list is walked from its end, so dishes loaded as A, B, C read "C B A" in the row.
        for (auto it = dishes.rbegin(); it != dishes.rend(); ++it)
            names += (names.empty() ? "" : " ") + (*it)->dishName().value_or("");
        cell->detailTextLabel()->setText(names);
        return cell;
    }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
        // The last dish of the list is the one opened, which is the first name the row shows. A
        // group without dishes has nothing to edit, and back() on an empty list would be
        // undefined, so the tap is ignored.
        const auto& dishes = groups_[static_cast<std::size_t>(path.row)]->dishes();
        if (!dishes || dishes->empty()) return;
        auto editor = std::make_shared<MCEditDishVC>();
        editor->setEditDish(dishes->back());
        if (auto* nav = navigationController()) nav->pushViewController(editor, true);
    }

private:
    // Weak because the view owns the table; load() locks it and skips the reload if it is gone.
    std::weak_ptr<UITableView> table_;
    std::vector<std::shared_ptr<MCDishCategoryGroupInfo>> groups_;
};

// Ties the sign-in, the home screen and the notices of saved dishes together. A successful sign-in
// loads the groups quietly; a saved dish prints its name and loads them again, this time with the
// printed list. The home is kept as its own type so that load() can be called on it.
class Delegate : public UIApplicationDelegate {
public:
    explicit Delegate(DemoBoss boss) : boss_(std::move(boss)) {}

    bool didFinishLaunchingWithOptions(UIApplication&, const Json&) override {
        // Has to come before the screens are used, as the set meal button looks up its screen by
        // storyboard name and identifier.
        MCAppDelegate::registerStoryboards();
        home_ = std::make_shared<HomeScreen>();
        nav_ = showFirstScreen(*this, home_);
        // nullptr as the sender takes the notice from whichever object posts it. The handler uses
        // this and home_, so the token is kept in the delegate beside them.
        token_ = NSNotificationCenter::defaultCenter().addObserverForName(
            kMCEditDishChangeNotification, nullptr, [this](const NSNotification& n) {
                // User info that is no object, or that lacks the dish, becomes a null Json. That,
                // or a dish whose name is no string, prints "saved ?" in place of failing.
                const auto& dish = n.userInfo().is_object() ? n.userInfo().value(kMCEditDishChangedDishKey, Json()) : Json();
                std::printf("saved %s\n", dish.is_object() && dish.value("dishName", Json()).is_string()
                                              ? dish["dishName"].get<std::string>().c_str()
                                              : "?");
                std::fflush(stdout);
                // Asked for after the "saved" line is out, so the groups printed next are those
                // fetched after the save.
                home_->load(true);
            });
        verify();
        return true;
    }

private:
    void verify() {
        // No printing on this first load: the group lines are meant to follow a saved dish. If the
        // sign-in fails, the tool ends with status 1 and the table is never filled.
        signInBoss(boss_, [this] { home_->load(false); }, exitOnSignInFailure);
    }

    DemoBoss boss_;
    std::shared_ptr<HomeScreen> home_;
    std::shared_ptr<KQNavigationController> nav_;
    NSNotificationCenter::Token token_;
};

} // namespace

int main(int argc, char** argv) {
    const auto boss = bossFromArguments(argc, argv, "dish-editor");
    // Wrong usage ends with 2, which a script can tell from the 1 of a failed sign-in. Past this
    // test the optional holds a boss, so the lambda may dereference its copy.
    if (!boss) return 2;
    return UIApplicationMain(argc, argv, [boss] { return std::make_shared<Delegate>(*boss); });
}
