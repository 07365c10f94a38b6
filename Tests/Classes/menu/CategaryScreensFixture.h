#pragma once
// The group list, group detail, off-sale and special dishes screens against the simulator's demo menu
// (E1001): the navigation stack of the dish group screens' fixture, the two
// screens registered in the storyboard "dish", and stand-ins for the screens
// of other work they open (the dish editors and the set-meal list), which
// record what they were handed.

#include "Classes/menu/MCAddDishGroupParam.h"
#include "Classes/menu/MCCategaryManagerDetailVC.h"
#include "Classes/menu/MCCategaryManagerVC.h"
#include "Classes/menu/MCDishEditorRoute.h"
#include "Classes/menu/MCDishUnitCell.h"
#include "Classes/menu/MCDishUnitVC.h"
#include "Classes/menu/MCMCSoldOutDishTipCell.h"
#include "Classes/menu/MCQuerySetMeal.h"
#include "Classes/menu/MCSetMealVC.h"
#include "Classes/menu/MCSoldOutDishVC.h"
#include "Classes/menu/MCSelectDishDetailVC.h"
#include "Classes/menu/MCSelectDishVC.h"
#include "Classes/menu/MCShelveDishVC.h"
#include "Classes/menu/MCSpecialDishesVC.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Tests/Classes/menu/DishGroupScreenFixture.h"
#include "Tests/support/SendPermitForTesting.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class StandInEditor : public MCBaseVC, public MCDishEditorTarget {
public:
    explicit StandInEditor(std::string name) : name_(std::move(name)) {}
    void setEditDish(const std::shared_ptr<MCMerchantMenuDish>& dish) override { editDish = dish; }
    void setOutdishId(const std::optional<std::string>& dishId) override { outdishId = dishId; }
    void setPopToViewController(const std::shared_ptr<UIViewController>& vc) override { popTo = vc; }
    std::string className() const override { return name_; }

    std::shared_ptr<MCMerchantMenuDish> editDish;
    std::optional<std::string> outdishId;
    std::weak_ptr<UIViewController> popTo;

private:
    std::string name_;
};

class CategaryScreensTest : public DishGroupScreenTest {
protected:
    void SetUp() override {
        UIStoryboard::removeAllRegistrationsForTesting();
        MCCategaryManagerVC::registerStoryboard();
        MCShelveDishVC::registerStoryboard();
        MCSpecialDishesVC::registerStoryboard();
        auto sb = UIStoryboard::storyboardWithName("dish");
        for (const char* name : {"MCEditDishVC", "MCAddSetMealVC", "MCSetMealVC"})
            sb->registerViewController(name, [name] { return std::make_shared<StandInEditor>(name); });
        UIStoryboard::resetForTesting();
        DishGroupScreenTest::SetUp();
    }
    void TearDown() override {
        DishGroupScreenTest::TearDown();
        testenv::advance(5);
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    static void settle() {
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        testenv::runUntilIdle();
    }
    // Taps a button of the list's section header by its title.
    static void tapHeaderButton(UITableView& table, const std::string& title) {
        table.layoutIfNeeded();
        auto header = table.headerViewForSection(0);
        ASSERT_TRUE(header) << "no header";
        UIButton* button = uitest::findButtonWithTitle(*header, title);
        ASSERT_TRUE(button) << title;
        uitest::tap(*button);
        testenv::runUntilIdle();
    }
    // The cell of a row, scrolled into view.
    template <class Cell>
    static std::shared_ptr<Cell> cellAt(UITableView& table, NSInteger row) {
        const auto path = NSIndexPath::indexPathForRow(row, 0);
        table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Middle, false);
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath(path));
    }
    static void tapRow(UITableView& table, NSInteger row) {
        auto cell = cellAt<UITableViewCell>(table, row);
        ASSERT_TRUE(cell) << row;
        uitest::tap(*cell);
        testenv::runUntilIdle();
    }
    // A long press on a row, then the finger moved onto another row's place
    // and lifted: the drag of the reorder table.
    static void dragRow(UITableView& table, NSInteger from, NSInteger to) {
        table.scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0), UITableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        auto y = [&](NSInteger row) {
            return CGRectGetMidY(table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0))) -
                   table.contentOffset().y;
        };
        uitest::Finger finger(table, uitest::rootPoint(table, CGPoint{100, y(from)}));
        testenv::advance(0.6);
        finger.moveTo(uitest::rootPoint(table, CGPoint{100, (y(from) + y(to)) / 2}));
        finger.moveTo(uitest::rootPoint(table, CGPoint{100, y(to)}));
        finger.lift();
        testenv::advance(0.3);
        testenv::runUntilIdle();
    }
    static Json menuState() { return sim->state("/menuStores/E1001"); }

    // The batch selection reads the ordering menu, which the simulator makes
    // from the back office's menu; this fixes the reply to the menu as it
    // stands now, whatever the screen asks later.
    static void serveBackOfficeMenuForSelection() {
        const Json menu = menuState();
        Json groups = Json::array(), onSale = Json::array(), soldOut = Json::array();
        for (const auto& g : menu["groups"]) {
            Json group = g;
            std::string joined;
            for (const auto& id : g["dishIds"]) joined += (joined.empty() ? "" : ",") + id.get<std::string>();
            group["dishIds"] = joined;
            groups.push_back(group);
        }
        for (const auto& d : menu["dishes"]) {
            if (d.value("isSale", "") != "1") continue;
            (d.value("isSoldOut", "") == "1" ? soldOut : onSale).push_back(d);
        }
        sim->overridePath("/order/queryEntDishMenus.action",
                          {{"json", {{"returnCode", "00"}, {"groupInfo", groups}, {"allDishJa", onSale},
                                     {"soldOutDishes", soldOut}}}});
    }
    // On the batch selection on top: ticks a dish of a group in the grid,
    // opens the review and confirms it.
    void tickAndConfirmInSelection(const std::string& groupName, const std::string& dishId) {
        tickInSelection(groupName, dishId);
        if (HasFatalFailure()) return;
        confirmSelection();
    }
    // On the off-sale list on top: its batch selection, a dish of a group
    // ticked and confirmed, the review's off-sale question open.
    void askToTakeOffSaleInTheSelection(const std::string& groupName, const std::string& dishId) {
        serveBackOfficeMenuForSelection();
        tapRightButton();
        testenv::advance(1);
        settle();
        tickAndConfirmInSelection(groupName, dishId);
        if (HasFatalFailure()) return;
        auto review = std::dynamic_pointer_cast<MCSelectDishDetailVC>(nav->topViewController());
        ASSERT_TRUE(review && review->openAlert()) << "the off-sale question";
    }
    // On the batch selection on top: ticks a dish of a group in the grid.
    void tickInSelection(const std::string& groupName, const std::string& dishId) {
        auto select = std::dynamic_pointer_cast<MCSelectDishVC>(nav->topViewController());
        ASSERT_TRUE(select);
        select->view()->layoutIfNeeded();
        bool shown = false;
        for (std::size_t i = 0; i < select->groups().size(); ++i)
            if (select->groups()[i]->dishGroupName == groupName) {
                select->topScrollBar()->setSelectedIndex(i);
                shown = true;
            }
        ASSERT_TRUE(shown) << groupName;
        select->menuCollectionView()->layoutIfNeeded();
        auto* g = select->selectedDishGroup();
        ASSERT_TRUE(g && g->dishes());
        bool tapped = false;
        for (std::size_t i = 0; i < g->dishes()->size(); ++i) {
            if ((*g->dishes())[i]->dishId != dishId) continue;
            const auto path = NSIndexPath::indexPathForItem(static_cast<NSInteger>(i), 0);
            select->menuCollectionView()->scrollToItemAtIndexPath(path, UICollectionViewScrollPositionTop, false);
            select->menuCollectionView()->layoutIfNeeded();
            auto cell = select->menuCollectionView()->cellForItemAtIndexPath(path);
            ASSERT_TRUE(cell);
            uitest::tap(*cell);
            testenv::runUntilIdle();
            tapped = true;
            break;
        }
        ASSERT_TRUE(tapped) << dishId;
    }
    // On the batch selection on top: opens the review and confirms it.
    void confirmSelection() {
        auto select = std::dynamic_pointer_cast<MCSelectDishVC>(nav->topViewController());
        ASSERT_TRUE(select);
        uitest::tap(*select->shoppingCarBar()->confirmBtn());
        testenv::advance(1);
        auto review = std::dynamic_pointer_cast<MCSelectDishDetailVC>(nav->topViewController());
        ASSERT_TRUE(review);
        review->view()->layoutIfNeeded();
        uitest::tap(*review->sureBtn());
        testenv::runUntilIdle();
        testenv::advance(1);
    }
    static std::vector<std::string> serverGroupNames() {
        std::vector<std::string> out;
        const Json menu = menuState();
        for (const auto& g : menu["groups"]) out.push_back(g.value("dishGroupName", ""));
        return out;
    }
    static Json serverGroup(const std::string& name) {
        const Json menu = menuState();
        for (const auto& g : menu["groups"])
            if (g.value("dishGroupName", "") == name) return g;
        return Json();
    }
    static std::vector<std::string> ids(const Json& array) {
        std::vector<std::string> out;
        for (const auto& id : array) out.push_back(id.get<std::string>());
        return out;
    }
    // An empty group added through the manager, as another device would.
    static void addEmptyGroup(const std::string& name) {
        std::optional<MCDishManager::Code> added;
        MCAddDishGroupParam param;
        param.entId = "E1001";
        param.groupName = name;
        manager()->addDishGroup(MCSendPermitForTesting::permit(), param, [&](const MCDishManager::Code& code) { added = code; });
        ASSERT_TRUE(arrived(added));
    }

    // ---- the menu's list screens ----
    template <class VC>
    std::shared_ptr<VC> openFromStoryboard(const std::string& id) {
        auto vc = std::dynamic_pointer_cast<VC>(UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier(id));
        EXPECT_TRUE(vc) << id;
        if (vc) {
            push(vc);
            vc->view()->layoutIfNeeded();
        }
        return vc;
    }
    // How many HUDs said the text.
    static long countOf(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::count(texts.begin(), texts.end(), text);
    }
    // The dish as the server holds it (an empty object when it has none).
    static Json dish(const std::string& id) {
        const Json menu = menuState();
        if (menu.is_object() && menu.contains("dishes"))
            for (const auto& d : menu["dishes"])
                if (d.value("dishId", "") == id) return d;
        return Json::object();
    }
    static bool unitNamed(const std::string& name) {
        const Json menu = menuState();
        if (menu.is_object() && menu.contains("units"))
            for (const auto& u : menu["units"])
                if (u.value("dishUnitName", "") == name) return true;
        return false;
    }
    static std::vector<std::string> unitRows(MCDishUnitVC& vc) {
        std::vector<std::string> out;
        auto table = vc.tableView();
        for (NSInteger i = 0; table && i < table->numberOfRowsInSection(0); ++i)
            if (auto c = std::dynamic_pointer_cast<MCDishUnitCell>(table->cellForRowAtIndexPath(NSIndexPath{0, i})))
                out.push_back(c->dishUnitLabel()->text().value_or(""));
        return out;
    }
    static std::vector<std::string> soldOutRows(MCSoldOutDishVC& vc) {
        vc.view()->layoutIfNeeded();
        vc.dishList()->layoutIfNeeded();
        std::vector<std::string> out;
        for (NSInteger r = 0; r < vc.dishList()->numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<MCMCSoldOutDishTipCell>(
                vc.dishList()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(r, 0)));
            out.push_back(cell ? cell->disheName()->textValue() : "?");
        }
        return out;
    }
    static std::vector<std::string> shelvedRows(const MCShelveDishVC& vc) {
        std::vector<std::string> out;
        for (const auto& d : vc.dataSource()) out.push_back(d->dishId.value_or("?"));
        return out;
    }
    static std::vector<std::string> setMealNames(const MCSetMealVC::Models& list) {
        std::vector<std::string> out;
        for (const auto& m : list) out.push_back(m->dishName.value_or(""));
        return out;
    }
};
