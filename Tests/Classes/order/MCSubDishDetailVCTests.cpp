// The side-dish detail page: reached from the order detail by its segue with
// the tapped line; the dish's name, attributes and price in the header, one
// row per side dish, and the subtotal of the side dishes.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/order/MCSubDishDetailCell.h"
#include "Classes/order/MCSubDishDetailVC.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using LinePtr = std::shared_ptr<MCOrderDetailDishList>;

LinePtr sideLine(const std::string& name, NSInteger num, std::optional<NSNumber> msp, const std::string& attr = "") {
    auto d = std::make_shared<MCOrderDetailDishList>();
    d->dishName = name;
    d->num = num;
    d->mainAndCurrentSubPrice = msp;
    if (!attr.empty()) d->attrCombo = attr;
    return d;
}

// Stands in for the order detail: hands the tapped line to the page.
class FakeDetail : public MCBaseVC {
public:
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override {
        auto page = std::dynamic_pointer_cast<MCSubDishDetailVC>(segue.destinationViewController());
        if (const auto* dish = std::any_cast<LinePtr>(&sender); page && dish) page->setDish(*dish);
    }
    std::string className() const override { return "MCOrderDetailVC"; }
};

std::vector<UILabel*> labelsOf(const UIView& view) {
    std::vector<UILabel*> out;
    for (const auto& v : view.subviews())
        if (auto* l = dynamic_cast<UILabel*>(v.get())) out.push_back(l);
    return out;
}

std::string textOf(const UILabel* l) {
    if (l->attributedText() && !l->attributedText()->string().empty()) return l->attributedText()->string();
    return l->textValue();
}

class MCSubDishDetailVCTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIStoryboard::removeAllRegistrationsForTesting();
        MCSubDishDetailVC::registerStoryboard();
        UIStoryboard::storyboardWithName("Order")->registerViewController(
            "MCOrderDetailVC", [] { return std::make_shared<FakeDetail>(); });
    }
    void TearDown() override { UIStoryboard::removeAllRegistrationsForTesting(); }

    // Opens the page from the detail screen as a tap on the line's row does.
    std::shared_ptr<MCSubDishDetailVC> open(const LinePtr& dish) {
        auto detail = UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCOrderDetailVC");
        nav = std::make_shared<UINavigationController>(detail);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        testenv::runUntilIdle();
        detail->performSegueWithIdentifier("toSubDishDetailVC", std::any(dish));
        testenv::advance(1);
        auto page = std::dynamic_pointer_cast<MCSubDishDetailVC>(nav->topViewController());
        if (page) page->view()->layoutIfNeeded();
        return page;
    }

    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

TEST_F(MCSubDishDetailVCTest, HeaderRowsAndSubtotal) {
    auto noodles = sideLine("沙茶面", 1, NSNumber(3200), "大份|微辣");
    noodles->subDishList =
        MCOrderDetailDishListArray{sideLine("加卤蛋", 3, NSNumber(900)), sideLine("加大肠", 1, NSNumber(800))};
    auto page = open(noodles);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->dish(), noodles);
    EXPECT_EQ(page->title(), "菜品详情");
    UITableView* table = page->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->separatorStyle(), UITableViewCellSeparatorStyle::None);
    EXPECT_FALSE(table->showsVerticalScrollIndicator());
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 44);
    EXPECT_EQ(table->rectForHeaderInSection(0).size.height, 115);
    EXPECT_EQ(table->rectForFooterInSection(0).size.height, 36);

    // Header: name with its attributes as stored, the price with the side
    // dishes, the caption.
    auto header = table->headerViewForSection(0);
    ASSERT_TRUE(header);
    const auto headerLabels = labelsOf(*header);
    ASSERT_EQ(headerLabels.size(), 3u);
    EXPECT_EQ(textOf(headerLabels[0]), "沙茶面(大份|微辣)");
    const double h16 = kt_sizeWithFont("沙茶面", UIFont::systemFontOfSize(16)).height;
    EXPECT_EQ(headerLabels[0]->frame(), CGRectMake(10, 20, 375, h16));
    EXPECT_EQ(textOf(headerLabels[1]), "¥32.00");
    EXPECT_EQ(headerLabels[1]->frame(), CGRectMake(10, 30 + h16, 375, h16));
    EXPECT_TRUE(headerLabels[1]->textColor()->isEqual(*UIColor::colorWithRed(207 / 255.0, 17 / 255.0, 45 / 255.0, 1)));
    EXPECT_EQ(textOf(headerLabels[2]), "配菜");

    // Rows: name, count and the line's price as the server sends it.
    std::vector<std::vector<std::string>> rows;
    for (NSInteger r = 0; r < 2; ++r) {
        auto cell = std::dynamic_pointer_cast<MCSubDishDetailCell>(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(r, 0)));
        ASSERT_TRUE(cell);
        rows.push_back({cell->dishName()->textValue(), cell->count()->textValue(), cell->price()->textValue()});
    }
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"加卤蛋", "x3", "¥9.00"}, {"加大肠", "x1", "¥8.00"}}));
    // Rows are not chosen.
    EXPECT_FALSE(page->willSelectRowAtIndexPath(*table, NSIndexPath::indexPathForRow(0, 0)));

    // Subtotal: the side lines' prices as they are (900 + 800; the count is
    // in the line's price already), matching the header's price less the
    // dish's own 1500. Multiplied by the counts it would read ¥35.00.
    auto footer = table->footerViewForSection(0);
    ASSERT_TRUE(footer);
    const auto footerLabels = labelsOf(*footer);
    ASSERT_EQ(footerLabels.size(), 1u);
    EXPECT_EQ(textOf(footerLabels[0]), "小计: ¥17.00");
    EXPECT_EQ(footerLabels[0]->textAlignment(), NSTextAlignment::Right);
    EXPECT_EQ(footerLabels[0]->frame(),
              CGRectMake(0, 10, 360, kt_sizeWithFont("1700", UIFont::systemFontOfSize(13)).height));
    EXPECT_EQ(page->subtotal(), NSDecimalNumber(1700));
}

TEST_F(MCSubDishDetailVCTest, PlainNameFractionalPricesAndNoSideDishes) {
    auto meal = sideLine("土笋冻", 2, std::nullopt);
    auto page = open(meal);
    ASSERT_TRUE(page);
    UITableView* table = page->tableView();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    const auto headerLabels = labelsOf(*table->headerViewForSection(0));
    ASSERT_EQ(headerLabels.size(), 3u);
    EXPECT_EQ(textOf(headerLabels[0]), "土笋冻");
    EXPECT_EQ(textOf(headerLabels[1]), "¥0.00");
    EXPECT_EQ(textOf(labelsOf(*table->footerViewForSection(0))[0]), "小计: ¥0.00");

    // The subtotal takes the whole fen of each side line's price, once
    // whatever its count.
    meal->subDishList = MCOrderDetailDishListArray{sideLine("酱", 2, NSNumber(*NSDecimalNumber::fromString("150.9"))),
                                                   sideLine("汤", 1, std::nullopt)};
    page->setDish(meal);
    table->layoutIfNeeded();
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(textOf(labelsOf(*table->footerViewForSection(0))[0]), "小计: ¥1.50");
}

} // namespace
