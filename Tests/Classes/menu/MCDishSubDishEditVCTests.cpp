// The side-dish list and its editor: placeholder, add, edit in place, delete,
// the price and name rules, and the refusals that keep a bad side dish from
// the dish's save.

#include "Classes/menu/MCDishEditSubDishCell.h"
#include "Classes/menu/MCDishSubDishEditVC.h"
#include "Tests/Classes/menu/MenuScreenTestFixture.h"

#include <vector>

namespace {

// Prices are held in fen, so 300 is the side dish that a row shows as ￥3.00.
std::shared_ptr<MCMerchantMenuDish> subDish(const std::string& name, std::int64_t fen) {
    auto d = std::make_shared<MCMerchantMenuDish>();
    d->setDishName(name);
    d->dishPrice = NSNumber(fen);
    return d;
}

// The fixture plays the owning dish: dishOwned holds the list as last reported by the screen and
// reports counts the callbacks, so a test can compare what is shown with what the dish would
// receive.
class SubDishTest : public MenuScreenTest {
protected:
    // The dishes go in before the handler is set, so reports counts only what happens after
    // loading. dishOwned starts with the same shared records as the screen, which lets tests check
    // identity as well as values.
    std::shared_ptr<MCDishSubDishEditVC> open(std::vector<std::shared_ptr<MCMerchantMenuDish>> dishes) {
        dishOwned = dishes;
        auto vc = std::make_shared<MCDishSubDishEditVC>();
        vc->setSubDishes(dishes);
        vc->subDishDidChangeHandler = [this](MCDishSubDishEditVC&, const auto& list) {
            dishOwned = list;
            ++reports;
        };
        push(vc);
        return vc;
    }
    // "name price" of each row as shown.
    static std::vector<std::string> rows(MCDishSubDishEditVC& vc) {
        std::vector<std::string> out;
        auto table = vc.tableView();
        // The section count is tested first on every pass, so a table with no sections gives an
        // empty list and is never asked for the rows of section 0.
        for (NSInteger i = 0; table->numberOfSections() > 0 && i < table->numberOfRowsInSection(0); ++i) {
            auto c = std::dynamic_pointer_cast<MCDishEditSubDishCell>(table->cellForRowAtIndexPath(NSIndexPath{0, i}));
            if (c)
                out.push_back(c->nameLabel()->text().value_or("") + " " +
                              (c->priceLabel()->attributedText() ? c->priceLabel()->attributedText()->string() : ""));
        }
        return out;
    }
    // Gives null when the cell is missing or of another type, so callers pass the result through
    // uitest::present before touching its buttons.
    std::shared_ptr<MCDishEditSubDishCell> row(MCDishSubDishEditVC& vc, NSInteger i) {
        return std::dynamic_pointer_cast<MCDishEditSubDishCell>(vc.tableView()->cellForRowAtIndexPath(NSIndexPath{0, i}));
    }
    // Null whenever another screen is on top, which makes it double as the check that the editor
    // is open.
    std::shared_ptr<MCDishSubDishDetailEditVC> editor() {
        return std::dynamic_pointer_cast<MCDishSubDishDetailEditVC>(nav->topViewController());
    }
    // Both fields are cleared first because an edit opens with them filled; otherwise "12.05"
    // would be added to the existing "2.5". The new text goes through typeText, not setText, so
    // that the fields' typing rules apply. The ASSERT leaves only this helper, and the calling
    // test carries on.
    void fill(const std::string& name, const std::string& price) {
        auto e = editor();
        ASSERT_TRUE(e);
        e->dishNameEditor()->textField()->setText("");
        e->dishPriceEditor()->textField()->setText("");
        uitest::typeText(*e->dishNameEditor()->textField(), name);
        uitest::typeText(*e->dishPriceEditor()->textField(), price);
    }
    // Settling lets the navigation finish, so a following look at the top controller sees the list
    // after a save or the editor after a refusal.
    void confirm() {
        tapRightBarButton();
        settle();
    }
    std::vector<std::shared_ptr<MCMerchantMenuDish>> dishOwned;
    int reports = 0;
};

TEST_F(SubDishTest, AddingEditingAndDeletingReportEachChangeAndThePlaceholderFollows) {
    auto vc = open({});
    EXPECT_EQ(vc->title(), "配菜");
    EXPECT_TRUE(uitest::isShown(*vc->emptyView()));
    EXPECT_EQ(vc->emptyView()->label()->text(), "暂无配菜");

    uitest::tap(*uitest::findButtonWithTitle(*vc->view(), "添加配菜"));
    settle();
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->title(), "新增配菜");
    // A new side dish starts with a blank price, not a zero.
    EXPECT_EQ(editor()->dishPriceEditor()->textField()->text(), "");
    fill("加蛋", "3");
    confirm();
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_FALSE(uitest::isShown(*vc->emptyView()));
    EXPECT_EQ(rows(*vc), std::vector<std::string>{"加蛋 ￥3.00/份"});
    ASSERT_EQ(dishOwned.size(), 1u);
    EXPECT_EQ(dishOwned[0]->dishPrice->longLongValue(), 300);

    vc->toAddNewSubDish();
    settle();
    fill("加芝士", "2.5");
    confirm();
    EXPECT_EQ(rows(*vc), (std::vector<std::string>{"加蛋 ￥3.00/份", "加芝士 ￥2.50/份"}));
    EXPECT_EQ(reports, 2);

    // Editing changes the shared record in place.
    auto shared = dishOwned[1];
    uitest::tap(*uitest::present(row(*vc, 1), "row(*vc, 1)").editButton());
    settle();
    EXPECT_EQ(editor()->title(), "配菜编辑");
    EXPECT_EQ(editor()->dishNameEditor()->textField()->text(), "加芝士");
    // The editor drops the trailing zero that the row shows: 250 fen is "2.5" here and ￥2.50 in
    // the list.
    EXPECT_EQ(editor()->dishPriceEditor()->textField()->text(), "2.5");
    fill("双份芝士", "12.05");
    confirm();
    EXPECT_EQ(shared->dishName(), "双份芝士");
    EXPECT_EQ(shared->dishPrice->longLongValue(), 1205);
    // This compares pointers: the list must still hold the same record, not an equal copy.
    EXPECT_EQ(dishOwned[1], shared);
    EXPECT_EQ(rows(*vc)[1], "双份芝士 ￥12.05/份");

    uitest::tap(*uitest::present(row(*vc, 0), "row(*vc, 0)").deleteButton());
    testenv::runUntilIdle();
    EXPECT_EQ(rows(*vc), std::vector<std::string>{"双份芝士 ￥12.05/份"});
    EXPECT_EQ(dishOwned.size(), 1u);
    // Row 0 again, because the remaining side dish moved up after the first deletion.
    uitest::tap(*uitest::present(row(*vc, 0), "row(*vc, 0)").deleteButton());
    testenv::runUntilIdle();
    EXPECT_TRUE(dishOwned.empty());
    EXPECT_TRUE(uitest::isShown(*vc->emptyView()));
    // Two additions, one edit and two deletions make five reports.
    EXPECT_EQ(reports, 5);
}

TEST_F(SubDishTest, GoingBackWithoutConfirmingChangesNothing) {
    auto egg = subDish("加蛋", 300);
    auto vc = open({egg});
    vc->toEditSubDishVC(egg);
    settle();
    fill("加两个蛋", "6");
    // Popping directly leaves the editor without its confirm button, so the typed values must not
    // have reached the shared record.
    nav->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(egg->dishName(), "加蛋");
    EXPECT_EQ(egg->dishPrice->longLongValue(), 300);
    EXPECT_EQ(reports, 0);
}

TEST_F(SubDishTest, ThePriceFieldTakesOnlyAmountsAndTheNameFifteenCharacters) {
    auto vc = open({});
    vc->toAddNewSubDish();
    settle();
    UITextField& price = *editor()->dishPriceEditor()->textField();
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Refused characters are dropped and typing goes on. In "1.2.3" the second point is refused,
    // but the 3 still fits as the second decimal, giving "1.23"; in "12.345" the 5 would be a
    // third decimal. A leading point is refused, so ".5" leaves "5".
    const Case cases[] = {
        {".5", "5"}, {"12.345", "12.34"}, {"1.2.3", "1.23"}, {"12a", "12"}, {"123456789", "123456789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        price.setText("");
        uitest::typeText(price, c.typed);
        EXPECT_EQ(price.text(), c.kept);
    }
    UITextField& name = *editor()->dishNameEditor()->textField();
    // Sixteen characters are typed and the last one is dropped. Each takes three bytes in UTF-8,
    // so the limit must count characters, not bytes.
    uitest::typeText(name, "一二三四五六七八九十甲乙丙丁戊己");
    EXPECT_EQ(name.text(), "一二三四五六七八九十甲乙丙丁戊");
}

// The name's counter reads a two-digit count whole ("12/15", not "1…").
TEST_F(SubDishTest, TheNameCounterShowsItsTwoDigitCountWhole) {
    auto vc = open({});
    vc->toAddNewSubDish();
    settle();
    auto* name = editor()->dishNameEditor();
    // The field is not cleared between passes: twelve characters first, then three more, so the
    // counter is checked at 12 and at the full 15.
    for (const char* typed : {"一二三四五六七八九十甲乙", "丙丁戊"}) {
        SCOPED_TRACE(typed);
        uitest::typeText(*name->textField(), typed);
        // Layout is forced after typing so that the label is measured at the size its new text
        // gets.
        editor()->view()->layoutIfNeeded();
        name->textField()->layoutIfNeeded();
        EXPECT_EQ(uitest::textCutIn(*name->textFieldRightLabel()), "");
        EXPECT_TRUE(uitest::isShown(*name->textFieldRightLabel()));
    }
    EXPECT_EQ(name->textFieldRightLabel()->text(), "15/15");
}

TEST_F(SubDishTest, RefusesAMissingNameOrPriceAndADuplicateName) {
    auto egg = subDish("加蛋", 300);
    auto cheese = subDish("加芝士", 250);
    auto vc = open({egg, cheese});
    struct Case {
        const char* name;
        const char* price;
        const char* message;
    };
    // Each case breaks one rule only, so the message shows which check refused it. The last name
    // is already used by egg.
    const Case cases[] = {
        {"加肉", "", "请输入正确的配菜价格"},
        {"", "3", "请输入配菜名"},
        {"加蛋", "4", "已有同名配菜，请换个名字"},
    };
    vc->toAddNewSubDish();
    settle();
    // All cases share one editor, so each refusal must leave it open for the next fill to work.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fill(c.name, c.price);
        confirm();
        EXPECT_EQ(uitest::lastHudText(), c.message);
        EXPECT_TRUE(editor()) << "the editor stays open";
    }
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(rows(*vc).size(), 2u);

    // A side dish keeps its own name when edited.
    nav->popViewControllerAnimated(false);
    vc->toEditSubDishVC(cheese);
    settle();
    // The name is unchanged, so the duplicate check has to skip the record being edited. The price
    // going from 250 to 300 fen shows that the save really went through.
    fill("加芝士", "3");
    confirm();
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(cheese->dishPrice->longLongValue(), 300);
}

} // namespace
