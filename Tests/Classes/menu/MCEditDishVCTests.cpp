// The edit dish screen and its table: the rows a dish shows, the default
// attribute groups, per-combination prices kept by key, new attribute
// groups, the checks of "保存", the picture upload and its quality steps,
// the add and update requests against the store simulator with the order of
// the change notification, and the caller's records left alone when the
// screen is left without saving.

#include "Classes/kits/KQTableViewBottonHeaderFooterView.h"
#include "Classes/menu/MCDishAttrCombCheckBoxCell.h"
#include "Classes/menu/MCDishAttrPricingCell.h"
#include "Classes/menu/MCDishAttrPricingVC.h"
#include "Classes/menu/MCDishPricingAdapter.h"
#include "Classes/menu/MCDishAttrSettingVC.h"
#include "Classes/menu/MCDishCategoryGroupInfoChooseVC.h"
#include "Classes/menu/MCDishNewAttrGroupAlert.h"
#include "Classes/menu/MCDishPictureUpload.h"
#include "Classes/menu/MCDishSubDishEditVC.h"
#include "Classes/menu/MCDishUnitVC.h"
#include "Classes/menu/MCDishUnitCell.h"
#include "Tests/Classes/menu/PictureAddressRecorder.h"
#include "Classes/menu/MCEditDishCell.h"
#include "Classes/menu/MCEditDishVC.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIImagePickerController.h"
#include "Tests/Classes/menu/DishEditorScreenFixture.h"

#include <QTest>
#include <QWindow>

#include <cmath>
#include <functional>
#include <map>
#include <regex>

namespace {

using Groups = std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>>;

std::shared_ptr<MCMerchantMenuDishSubProperty> attrGroup(const std::string& name,
                                                         const std::vector<std::pair<std::string, bool>>& options) {
    auto g = std::make_shared<MCMerchantMenuDishSubProperty>();
    g->name = name;
    std::vector<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>> list;
    for (const auto& [option, offered] : options) {
        auto item = std::make_shared<MCMerchantMenuDishSubPropertyItem>();
        item->optionName = option;
        item->isAvailable = !offered;
        list.push_back(item);
    }
    g->list = list;
    return g;
}

std::shared_ptr<MCMerchantMenuDishPriceProperty> priceOf(const std::string& key, std::int64_t fen,
                                                         std::optional<std::string> id = std::nullopt) {
    auto p = std::make_shared<MCMerchantMenuDishPriceProperty>();
    p->options = key;
    p->price = NSNumber(fen);
    p->idStr = std::move(id);
    return p;
}

std::shared_ptr<MCMerchantMenuDish> sideDish(const std::string& name, std::int64_t fen) {
    auto d = std::make_shared<MCMerchantMenuDish>();
    d->setDishName(name);
    d->dishPrice = NSNumber(fen);
    return d;
}

std::shared_ptr<MCDishCategoryGroupInfo> category(const std::string& id, const std::string& name) {
    auto g = std::make_shared<MCDishCategoryGroupInfo>();
    g->idStr = id;
    g->dishGroupName = name;
    return g;
}

// Each price as "key=fen".
std::vector<std::string> priceTexts(const std::optional<MCEditDishAdapter::PriceList>& prices) {
    std::vector<std::string> out;
    if (prices)
        for (const auto& p : *prices) out.push_back(p->options.value_or("") + "=" + p->price->stringValue());
    return out;
}

// JPEG-looking bytes of a given length.
Bytes jpegOfSize(std::size_t n) {
    Bytes b(n, 0x20);
    if (n >= 2) {
        b[0] = 0xFF;
        b[1] = 0xD8;
    }
    return b;
}

class EditDishTest : public DishEditorScreenTest {
protected:
    static void SetUpTestSuite() {
        DishEditorScreenTest::SetUpTestSuite();
        setPictureRoot("/pictures");
    }
    void SetUp() override {
        DishEditorScreenTest::SetUp();
        MCDishPictureUpload::setEncoder(nullptr);
    }
    void TearDown() override {
        MCDishPictureUpload::setEncoder(nullptr);
        DishEditorScreenTest::TearDown();
    }

    std::shared_ptr<MCEditDishVC> open(const std::shared_ptr<MCMerchantMenuDish>& dish) {
        auto vc = std::make_shared<MCEditDishVC>();
        vc->setEditDish(dish);
        push(vc);
        return vc;
    }
    static MCEditDishCellItem& row(MCEditDishVC& vc, NSInteger section, NSInteger r) {
        auto any = vc.adapter()->itemAtIndexPath(NSIndexPath{section, r});
        return *std::any_cast<std::shared_ptr<MCEditDishCellItem>>(any);
    }
    // "title subtitle" of every row, as the cells show them.
    static std::vector<std::string> rows(MCEditDishVC& vc) {
        std::vector<std::string> out;
        auto table = vc.tableView();
        for (NSInteger s = 0; s < table->numberOfSections(); ++s)
            for (NSInteger r = 0; r < table->numberOfRowsInSection(s); ++r) {
                auto cell = std::dynamic_pointer_cast<MCEditDishCell>(
                    table->dataSource()->cellForRowAtIndexPath(*table, NSIndexPath{s, r}));
                out.push_back(cell ? cell->textLabel()->text().value_or("") + " " +
                                         cell->detailTextLabel()->text().value_or("")
                                   : "?");
            }
        return out;
    }
    static void tapRow(MCEditDishVC& vc, NSInteger section, NSInteger r) {
        vc.tableView()->delegate()->didSelectRowAtIndexPath(*vc.tableView(), NSIndexPath{section, r});
        settle();
    }
    static MCAddNewDishHeaderView& header(MCEditDishVC& vc) { return *vc.adapter()->headerEditor(); }
    static void typeInto(MCAdvanceEditField& field, const std::string& text) {
        field.textField()->setText("");
        uitest::typeText(*field.textField(), text);
    }
    static void pickPicture(MCEditDishVC& vc) {
        UIImagePickerController picker;
        UIImagePickerMediaInfo info;
        info.mediaType = kUTTypeImage;
        info.editedImage = uitest::solidImage(120, 120);
        header(vc).imagePickerControllerDidFinishPickingMediaWithInfo(picker, info);
        testenv::runUntilIdle();
    }
    void addGroupThroughPopup(MCEditDishVC& vc, const std::string& name) {
        vc.adapter()->addNewDishAttribute();
        settle();
        auto* alert = vc.adapter()->newAttrGroupAlert();
        ASSERT_TRUE(alert);
        uitest::typeText(*alert->nameEditor()->textField(), name);
        uitest::tap(*alert->confirmButton());
        settle();
    }
    // Offers the options (by name) of the attribute group in row `index`.
    static void offer(MCEditDishVC& vc, std::size_t index, const std::vector<std::string>& names) {
        auto group = vc.adapter()->currentDishAttr()[index];
        for (auto& option : *group->list)
            if (std::find(names.begin(), names.end(), option->optionName.value_or("")) != names.end())
                option->isAvailable = false;
        vc.adapter()->refershDishAttrGroup();
    }

};

// ---- the table -------------------------------------------------------------------

TEST_F(EditDishTest, ANewDishShowsTheDefaultRowsAndTheAddTitle) {
    auto vc = open(nullptr);
    EXPECT_EQ(vc->title(), "新菜上架");
    EXPECT_EQ(rows(*vc), (std::vector<std::string>{"单位 份", "所属分类 无", "规格 无", "口味 无", "不同属性单独定价 未设置",
                                                   "配菜 无"}));
    // Both default groups offer nothing, with their options in order.
    const auto& groups = vc->adapter()->currentDishAttr();
    ASSERT_EQ(groups.size(), 2u);
    std::vector<std::string> options;
    for (const auto& o : *groups[1]->list) options.push_back(o->optionName.value_or("") + (o->isAvailable ? "" : "*"));
    EXPECT_EQ(options, (std::vector<std::string>{"麻辣", "香辣", "糖醋", "鱼香", "豆豉"}));
    EXPECT_EQ(header(*vc).dishPriceEditor()->textField()->text(), "");
    // Separator margins: section 0's first row has a top line at 10, its others none.
    EXPECT_EQ(row(*vc, 0, 0).topLineLeftMargin, 10);
    EXPECT_EQ(row(*vc, 0, 1).topLineLeftMargin, -1);
    EXPECT_EQ(row(*vc, 0, 0).underLineLeftMargin, 10);
    EXPECT_EQ(row(*vc, 0, 1).underLineLeftMargin, 0);
    EXPECT_EQ(row(*vc, 1, 0).topLineLeftMargin, 0);
    // Only the attribute section ends in the add button.
    auto table = vc->tableView();
    EXPECT_EQ(vc->adapter()->heightForFooterInSection(*table, 1), 50);
    EXPECT_EQ(vc->adapter()->heightForFooterInSection(*table, 0), 15);
    EXPECT_EQ(vc->adapter()->viewForFooterInSection(*table, 0), nullptr);
    auto footer = std::dynamic_pointer_cast<KQTableViewBottonHeaderFooterView>(
        vc->adapter()->viewForFooterInSection(*table, 1));
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->button()->titleForState(UIControlStateNormal), "添加其他属性");
}

TEST_F(EditDishTest, AnExistingDishFillsTheHeaderAndKeepsItsOwnDefaultGroupsAfterAFreshOne) {
    auto dish = std::make_shared<MCMerchantMenuDish>();
    dish->dishId = "M900";
    dish->setDishName("沙茶面");
    dish->dishNo = "090";
    dish->intro = "现熬";
    dish->dishPrice = NSNumber(1800);
    dish->setDishUnit("碗");
    auto taste = attrGroup("口味", {{"麻辣", true}, {"微辣", false}});
    auto extra = attrGroup("加料", {{"蛋", true}});
    dish->propsList = Groups{taste, extra};
    dish->priceProps = std::vector{priceOf("麻辣|蛋", 1650)};
    dish->groups = std::vector{std::make_shared<MCCategaryIdAndNameInfo>()};
    dish->groups->front()->idStr = "G02";
    dish->groups->front()->name = "热菜";
    dish->auxiliary = MCMerchantMenuDishArray{sideDish("卤蛋", 200), sideDish("豆腐泡", 300)};
    auto vc = open(dish);

    EXPECT_EQ(vc->title(), "编辑菜品");
    EXPECT_EQ(rows(*vc), (std::vector<std::string>{"单位 碗", "所属分类 热菜", "规格 无", "口味 麻辣", "加料 蛋",
                                                   "不同属性单独定价 已设置", "配菜 卤蛋 豆腐泡"}));
    EXPECT_EQ(header(*vc).dishNameEditor()->textField()->text(), "沙茶面");
    EXPECT_EQ(header(*vc).dishNoEditor()->textField()->text(), "090");
    EXPECT_EQ(header(*vc).dishCommentTextView()->text(), "现熬");
    EXPECT_EQ(header(*vc).dishPriceEditor()->textField()->text(), "16.50") << "the lowest combination price";
    // The screen's own copy of "口味" stands second, behind a fresh "规格".
    const auto& groups = vc->adapter()->currentDishAttr();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->name, "规格");
    EXPECT_EQ(groups[1]->name, "口味");
    EXPECT_NE(groups[1], taste);
    EXPECT_EQ(groups[1], vc->editDish()->propsList->front());
}

// A stored dish's picture is loaded from the picture root, one "/" between.
TEST_F(EditDishTest, AStoredPictureIsLoadedFromThePictureRoot) {
    PictureAddressRecorder pictures;
    auto dish = std::make_shared<MCMerchantMenuDish>();
    dish->dishId = "M901";
    dish->setDishName("海蛎煎");
    dish->dishPrice = NSNumber(2800);
    dish->dishPic = "uploads/M901.jpg";
    auto vc = open(dish);
    EXPECT_TRUE(pictures.asked(sim->baseUrl() + "/pictures/uploads/M901.jpg")) << ::testing::PrintToString(pictures.addresses());
    EXPECT_EQ(header(*vc).addDishImgBtn()->titleForState(UIControlStateNormal), "修改美食图片");
}

// A stored picture the server does not have: the picture button keeps its
// add-a-picture image, while loading and after the load failed, and is not
// left blank beside "修改美食图片".
TEST_F(EditDishTest, APictureThatCannotBeLoadedLeavesTheAddPicture) {
    RemoteImageLoader::resetForTesting();
    auto dish = std::make_shared<MCMerchantMenuDish>();
    dish->dishId = "M902";
    dish->setDishName("蚵仔煎");
    dish->dishPrice = NSNumber(2600);
    dish->dishPic = "uploads/no-such-picture.jpg";
    auto vc = open(dish);
    UIButton& button = *header(*vc).addDishImgBtn();
    auto shown = [&] { return button.imageForState(UIControlStateNormal); };
    ASSERT_TRUE(shown()) << "while loading";
    EXPECT_EQ(shown()->name(), "new_dish_add_btn");
    settle();
    ASSERT_TRUE(shown()) << "after the load failed";
    EXPECT_EQ(shown()->name(), "new_dish_add_btn");
    EXPECT_EQ(button.titleForState(UIControlStateNormal), "修改美食图片");
}

// The unit row of a stored dish hands over the unit's name only (the dish
// knows no unit id): the unit list ticks the unit of that name.
TEST_F(EditDishTest, TheUnitListTicksTheStoredDishsUnit) {
    struct Case {
        const char* unit;             // the dish's stored unit; "" for none
        std::vector<std::string> ticked;
    };
    const Case cases[] = {{"碗", {"碗"}}, {"份", {"份"}}, {"", {"份"}}, {"打", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        auto dish = std::make_shared<MCMerchantMenuDish>();
        dish->dishId = "M902";
        dish->setDishName("沙茶面");
        dish->dishPrice = NSNumber(1800);
        if (*c.unit) dish->setDishUnit(c.unit);
        auto vc = open(dish);
        tapRow(*vc, 0, 0);
        auto units = std::dynamic_pointer_cast<MCDishUnitVC>(nav->topViewController());
        ASSERT_TRUE(units);
        std::vector<std::string> ticked;
        UITableView& table = *units->tableView();
        table.layoutIfNeeded();
        for (NSInteger i = 0; i < table.numberOfRowsInSection(0); ++i) {
            auto cell = std::dynamic_pointer_cast<MCDishUnitCell>(table.cellForRowAtIndexPath(NSIndexPath{0, i}));
            ASSERT_TRUE(cell) << i;
            if (cell->radioBox()->isSelected()) ticked.push_back(cell->dishUnitLabel()->text().value_or(""));
        }
        EXPECT_EQ(ticked, c.ticked);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(EditDishTest, SubtitlesOfMoreThanTenUnitsAreCutToNineAndDots) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"一二三四五六七八九十", "一二三四五六七八九十"},
        {"一二三四五六七八九十壹", "一二三四五六七八九..."},
        {"12345678😀x", "12345678..."}, // the ninth unit would split the emoji
        {"", ""},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(MCEditDishAdapter::shortened(text), shown) << text;

    auto vc = open(nullptr);
    vc->adapter()->setCheckedCategoryGroups({category("G02", "热菜"), category("G03", "凉菜"), category("G04", "汤品饮品")});
    EXPECT_EQ(rows(*vc)[1], "所属分类 热菜 凉菜 汤品饮品") << "ten units";
    vc->adapter()->setCheckedCategoryGroups(
        {category("G02", "热菜"), category("G03", "凉菜"), category("G04", "汤品饮品"), category("G06", "主食")});
    EXPECT_EQ(rows(*vc)[1], "所属分类 热菜 凉菜 汤品饮...");
}

TEST_F(EditDishTest, CombinationPricesFollowTheOfferedOptionsAndKeepKnownPricesByKey) {
    auto vc = open(nullptr);
    typeInto(*header(*vc).dishPriceEditor(), "0.29");
    offer(*vc, 0, {"大", "小"});
    offer(*vc, 1, {"麻辣", "糖醋", "豆豉"});
    // The typed price read exactly: 0.29 yuan is 29 fen (a double gives 28.999...).
    EXPECT_EQ(priceTexts(vc->adapter()->currentPriceProperties()),
              (std::vector<std::string>{"大|麻辣=29", "大|糖醋=29", "大|豆豉=29", "小|麻辣=29", "小|糖醋=29",
                                        "小|豆豉=29"}));
    EXPECT_EQ(rows(*vc)[2], "规格 大 小");
    EXPECT_EQ(rows(*vc)[3], "口味 麻辣 糖醋 豆豉");

    // Prices set before survive for the combinations that remain; two
    // entries of one key: the later wins, with its id.
    vc->adapter()->setCurrentPriceProperties({priceOf("小|糖醋", 900, "P1"), priceOf("小|糖醋", 950, "P2"),
                                              priceOf("大|豆豉", 1200)});
    EXPECT_EQ(rows(*vc)[4], "不同属性单独定价 已设置");
    offer(*vc, 1, {"香辣"});
    auto prices = vc->adapter()->currentPriceProperties();
    EXPECT_EQ(priceTexts(prices), (std::vector<std::string>{"大|麻辣=29", "大|香辣=29", "大|糖醋=29", "大|豆豉=1200",
                                                            "小|麻辣=29", "小|香辣=29", "小|糖醋=950", "小|豆豉=29"}));
    EXPECT_EQ((*prices)[6]->idStr, "P2");

    // Withdrawing every option empties the list; the price row keeps its text.
    for (auto& g : vc->adapter()->currentDishAttr())
        for (auto& o : *g->list) o->isAvailable = true;
    vc->adapter()->refershDishAttrGroup();
    EXPECT_TRUE(vc->adapter()->currentPriceProperties()->empty());
    EXPECT_EQ(rows(*vc)[4], "不同属性单独定价 已设置");
}

// New combinations start at the price in the dish's price field, not at the
// stored one, in the editor's own list and on the pricing screen;
// combinations already listed keep theirs.
TEST_F(EditDishTest, NewCombinationsStartAtThePriceInThePriceFieldInTheListAndOnThePricingScreen) {
    auto dish = std::make_shared<MCMerchantMenuDish>();
    dish->dishId = "M901";
    dish->dishPrice = NSNumber(1800);
    auto vc = open(dish);
    auto& field = *header(*vc).dishPriceEditor()->textField();
    EXPECT_EQ(field.text(), "18.00");
    typeInto(*header(*vc).dishPriceEditor(), "15.00");
    offer(*vc, 0, {"大"});
    EXPECT_EQ(priceTexts(vc->adapter()->currentPriceProperties()), std::vector<std::string>{"大=1500"});

    // The pricing screen hands back 9 yuan for 大; the field shows it.
    vc->toPriceSettingVC();
    settle();
    auto pricing = std::dynamic_pointer_cast<MCDishAttrPricingVC>(nav->topViewController());
    ASSERT_TRUE(pricing);
    EXPECT_EQ(pricing->dishOriginalPrice()->longLongValue(), 1500);
    pricing->finishChooseHandler(*pricing, {priceOf("大", 900)});
    settle();
    ASSERT_EQ(field.text(), "9");

    offer(*vc, 0, {"小"});
    EXPECT_EQ(priceTexts(vc->adapter()->currentPriceProperties()), (std::vector<std::string>{"大=900", "小=900"}));
    offer(*vc, 1, {"麻辣"});
    EXPECT_EQ(priceTexts(vc->adapter()->currentPriceProperties()), (std::vector<std::string>{"大|麻辣=900", "小|麻辣=900"}));
    vc->toPriceSettingVC();
    settle();
    pricing = std::dynamic_pointer_cast<MCDishAttrPricingVC>(nav->topViewController());
    ASSERT_TRUE(pricing);
    EXPECT_EQ(pricing->dishOriginalPrice()->longLongValue(), 900);
}

// What a tick or untick carries over: a combination keeps the id and price
// of the known record whose options are exactly its key, whatever the key
// looks like.
TEST_F(EditDishTest, ATickCarriesTheKnownRecordOfExactlyTheSameKey) {
    const auto record = [](std::optional<std::string> id, std::optional<std::string> key, std::optional<std::int64_t> fen) {
        auto p = std::make_shared<MCMerchantMenuDishPriceProperty>();
        p->idStr = std::move(id);
        p->options = std::move(key);
        if (fen) p->price = NSNumber(*fen);
        return p;
    };
    const auto offering = [](const std::string& name, const std::vector<std::string>& names) {
        std::vector<std::pair<std::string, bool>> options;
        for (const auto& n : names) options.emplace_back(n, true);
        return attrGroup(name, options);
    };
    struct Case {
        const char* name;
        Groups groups;
        MCEditDishAdapter::PriceList known;
        std::vector<std::string> prices; // "id options fen", "-" for no id
    };
    const std::vector<Case> cases = {
        {"the later of two records of a key wins, with its id",
         {offering("规格", {"大", "小"})},
         {record("P1", "大", 900), record("P2", "大", 950), record(std::nullopt, "小", 700)},
         {"P2 大 950", "- 小 700"}},
        {"a later record without id or price still wins",
         {offering("规格", {"大", "小"})},
         {record("P1", "大", 900), record(std::nullopt, "大", std::nullopt)},
         {"- 大 <nil>", "- 小 1500"}},
        {"no record, a record without options and an empty key match nothing",
         {offering("规格", {"大"})},
         {nullptr, record("P3", std::nullopt, 800), record("P4", "", 800)},
         {"- 大 1500"}},
        {"keys match as whole texts only",
         {offering("规格", {"大", "小"}), offering("口味", {"麻辣"})},
         {record("P1", "麻辣|大", 100), record("P2", "大|麻辣 ", 200), record("P3", "大 | 麻辣", 300),
          record("P4", "大|麻辣|", 400), record("P5", "大", 500), record("P6", "小|麻辣", 600)},
         {"- 大|麻辣 1500", "P6 小|麻辣 600"}},
        {"groups offering nothing are passed over in the key",
         {attrGroup("规格", {{"大", false}}), offering("口味", {"麻辣"})},
         {record("P1", "|麻辣", 100), record("P2", "麻辣", 200)},
         {"P2 麻辣 200"}},
        {"a lone option without a name makes no combination",
         {offering("规格", {"", "大"})},
         {record("P1", "", 100), record("P2", "大", 200)},
         {"P2 大 200"}},
        {"an option without a name beside another group keeps its combination",
         {offering("规格", {""}), offering("口味", {"麻辣"})},
         {record("P1", "|麻辣", 100)},
         {"P1 |麻辣 100"}},
        {"one name offered twice: two combinations of one key, both priced",
         {offering("口味", {"麻辣", "麻辣"})},
         {record("P1", "麻辣", 800)},
         {"P1 麻辣 800", "P1 麻辣 800"}},
        {"names holding \"|\" can make one key twice",
         {offering("规格", {"a|b", "a"}), offering("口味", {"c", "b|c"})},
         {record("P1", "a|b|c", 300)},
         {"P1 a|b|c 300", "- a|b|b|c 1500", "- a|c 1500", "P1 a|b|c 300"}},
    };
    auto vc = open(nullptr);
    typeInto(*header(*vc).dishPriceEditor(), "15");
    const auto shown = [&vc] {
        std::vector<std::string> out;
        for (const auto& p : vc->adapter()->currentPriceProperties().value_or(MCEditDishAdapter::PriceList{})) {
            if (!p) {
                out.push_back("<no record>");
                continue;
            }
            out.push_back(p->idStr.value_or("-") + " " + p->options.value_or("<nil>") + " " +
                          (p->price ? p->price->stringValue() : std::string("<nil>")));
        }
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vc->adapter()->setCurrentDishAttr(c.groups);
        vc->adapter()->setCurrentPriceProperties(c.known);
        vc->adapter()->refershDishAttrGroup();
        EXPECT_EQ(shown(), c.prices);
        // The rows carry copies: changing one leaves the known record alone.
        for (const auto& p : *vc->adapter()->currentPriceProperties()) {
            for (const auto& k : c.known) EXPECT_NE(p, k);
            p->price = NSNumber(1);
        }
        for (const auto& k : c.known) {
            if (k && k->price) {
                EXPECT_NE(k->price->longLongValue(), 1);
            }
        }
    }
}

// Five groups of ten offered options: 100,000 combinations, as many as the
// pricing screen still builds. An untick and a tick through the attribute
// screen keep the known prices of the combinations that remain; those of the
// unticked option leave the list and come back with it.
TEST_F(EditDishTest, UntickAndTickAgainAmongAHundredThousandCombinations) {
    const std::vector<std::string> groupNames = {"规格", "口味", "温度", "主食", "加料"};
    std::vector<std::vector<std::string>> names(5);
    for (std::size_t g = 0; g < 5; ++g)
        for (int i = 0; i < 10; ++i) names[g].push_back(groupNames[g] + std::to_string(i));
    // Every combination in the order of the walk (first group slowest), with
    // the options of `skip` (group, option) left out.
    const auto keys = [&names](std::optional<std::pair<std::size_t, std::size_t>> skip) {
        std::vector<std::string> out;
        std::vector<std::size_t> at(5, 0);
        for (int n = 0; n < 100000; ++n) {
            bool skipped = skip && at[skip->first] == skip->second;
            if (!skipped) {
                std::string key;
                for (std::size_t g = 0; g < 5; ++g) key += (g ? "|" : "") + names[g][at[g]];
                out.push_back(key);
            }
            for (std::size_t pos = 5; pos-- > 0;) {
                if (++at[pos] < 10) break;
                at[pos] = 0;
            }
        }
        return out;
    };
    const auto all = keys(std::nullopt);
    ASSERT_EQ(all.size(), 100000u);

    auto dish = std::make_shared<MCMerchantMenuDish>();
    dish->dishId = "M990";
    dish->setDishName("自选套餐");
    dish->dishPrice = NSNumber(1500);
    Groups groups;
    for (std::size_t g = 0; g < 5; ++g) {
        std::vector<std::pair<std::string, bool>> options;
        for (const auto& n : names[g]) options.emplace_back(n, true);
        groups.push_back(attrGroup(groupNames[g], options));
    }
    dish->propsList = groups;
    // Every other combination priced before (50,000 records).
    std::map<std::string, std::pair<std::string, std::int64_t>> known;
    MCEditDishAdapter::PriceList priceProps;
    for (std::size_t i = 0; i < all.size(); i += 2) {
        const std::string id = "P" + std::to_string(i);
        const std::int64_t fen = 1000 + static_cast<std::int64_t>(i % 700);
        known[all[i]] = {id, fen};
        priceProps.push_back(priceOf(all[i], fen, id));
    }
    dish->priceProps = priceProps;
    auto vc = open(dish);
    EXPECT_EQ(MCDishPricingAdapter::combinationCount(
                  MCDishPricingAdapter::offeredOptionLists(vc->adapter()->currentDishAttr())),
              100000u);
    EXPECT_LE(100000u, MCDishPricingAdapter::kMaxCombinations);

    // Each record against the walk: the known id and price, else the price
    // in the price field (the lowest stored, 10.00) and no id. Stops at the
    // first difference.
    ASSERT_EQ(header(*vc).dishPriceEditor()->textField()->text(), "10.00");
    const auto expectCarried = [&](const std::vector<std::string>& expected,
                                   const std::map<std::string, std::pair<std::string, std::int64_t>>& priced) {
        const auto& prices = vc->adapter()->currentPriceProperties();
        ASSERT_TRUE(prices);
        ASSERT_EQ(prices->size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto& p = (*prices)[i];
            ASSERT_TRUE(p && p->price) << i;
            ASSERT_EQ(p->options, expected[i]) << i;
            const auto it = priced.find(expected[i]);
            const std::optional<std::string> id = it == priced.end() ? std::nullopt : std::optional(it->second.first);
            const std::int64_t fen = it == priced.end() ? 1000 : it->second.second;
            ASSERT_EQ(p->idStr, id) << expected[i];
            ASSERT_EQ(p->price->longLongValue(), fen) << expected[i];
        }
    };

    // Untick 温度3 on the attribute screen of 温度.
    tapRow(*vc, 1, 2);
    auto attr = std::dynamic_pointer_cast<MCDishAttrSettingVC>(nav->topViewController());
    ASSERT_TRUE(attr);
    const auto optionCell = [&attr](NSInteger index) {
        return std::dynamic_pointer_cast<MCDishAttrCombCheckBoxCell>(
            attr->tableView()->cellForRowAtIndexPath(NSIndexPath{0, index}));
    };
    auto cell = optionCell(3);
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->dishAttrNameLabel()->text(), "温度3");
    const auto option = (*vc->adapter()->currentDishAttr()[2]->list)[3];
    ASSERT_EQ(option->optionName, "温度3");
    uitest::tap(*cell);
    testenv::runUntilIdle();
    ASSERT_TRUE(option->isAvailable) << "no longer offered";
    expectCarried(keys(std::pair<std::size_t, std::size_t>{2, 3}), known);

    // Tick it again: the 10,000 combinations of 温度3 are back, those priced
    // before with their ids and prices.
    cell = optionCell(3);
    ASSERT_TRUE(cell);
    uitest::tap(*cell);
    testenv::runUntilIdle();
    ASSERT_FALSE(option->isAvailable) << "offered again";
    expectCarried(all, known);
}

// A stored dish may offer more combinations than the pricing screen builds
// (the server holds what it holds: more groups or options than the editor
// lets a store add). A tick on the attribute screen then recomputes nothing:
// the editor says why, and the stored prices stay as they came, to be saved
// as they were. The count is checked, also past what 64 bits hold.
TEST_F(EditDishTest, ATickAmongTooManyCombinationsIsRefusedAndKeepsTheStoredPrices) {
    struct Case {
        const char* name;
        std::size_t groups;
        int options;
    };
    const Case cases[] = {
        {"a million: six groups of ten", 6, 10},
        {"past 64 bits: twenty-one groups of nine", 21, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dish = std::make_shared<MCMerchantMenuDish>();
        dish->dishId = "M991";
        dish->dishPrice = NSNumber(1500);
        Groups groups;
        for (std::size_t g = 0; g < c.groups; ++g) {
            std::vector<std::pair<std::string, bool>> options;
            for (int i = 0; i < c.options; ++i) options.emplace_back("项" + std::to_string(g) + "-" + std::to_string(i), true);
            groups.push_back(attrGroup("组" + std::to_string(g), options));
        }
        dish->propsList = groups;
        dish->priceProps = MCEditDishAdapter::PriceList{priceOf("项0-0|项1-0", 800, "P1")};
        auto vc = open(dish);

        // Untick the first option of the first group (row 2, after 规格 and 口味).
        tapRow(*vc, 1, 2);
        auto attr = std::dynamic_pointer_cast<MCDishAttrSettingVC>(nav->topViewController());
        ASSERT_TRUE(attr);
        auto cell = std::dynamic_pointer_cast<MCDishAttrCombCheckBoxCell>(
            attr->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
        ASSERT_TRUE(cell);
        uitest::tap(*cell);
        testenv::runUntilIdle();
        ASSERT_TRUE((*vc->adapter()->currentDishAttr()[2]->list)[0]->isAvailable) << "no longer offered";
        EXPECT_EQ(uitest::lastHudText(), "属性组合过多，无法单独定价");
        const auto kept = vc->adapter()->currentPriceProperties();
        ASSERT_TRUE(kept);
        EXPECT_EQ(priceTexts(kept), std::vector<std::string>{"项0-0|项1-0=800"});
        ASSERT_EQ(kept->size(), 1u);
        EXPECT_EQ(kept->front()->idStr, "P1");

        // The pricing screen refuses as well, and hands the same prices back.
        nav->popViewControllerAnimated(false);
        settle();
        tapRow(*vc, 2, 0);
        EXPECT_EQ(uitest::lastHudText(), "属性组合过多，无法单独定价");
        nav->popToRootViewControllerAnimated(false);
        settle();
        EXPECT_EQ(priceTexts(vc->adapter()->currentPriceProperties()), std::vector<std::string>{"项0-0|项1-0=800"});
    }
}

// A stored combination price comes back whenever its combination is offered
// again, whatever the options looked like when the editor opened: the
// options ticked and unticked on the attribute screens, a group added
// through the popup, small groups and one of twenty options. The pricing
// screen's row shows it, and handing the rows back keeps its id and price.
TEST_F(EditDishTest, AStoredPriceComesBackWhenItsCombinationIsOfferedAgain) {
    using Names = std::vector<std::string>;
    struct Toggle {
        std::size_t groupRow; // row in the attribute section
        Names names;          // options whose tick is turned over, in order
    };
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::vector<std::pair<std::string, bool>>>> groups; // name, (option, offered)
        std::vector<std::string> addGroup; // a group added through the popup: its name, then its options
        std::vector<Toggle> toggles;       // one visit of an attribute screen each
        std::string storedKey;             // priced at 6600 fen under the id P77
        std::string otherKey;              // a combination never priced
    };
    const auto options = [](const Names& names, bool offered) {
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& n : names) out.emplace_back(n, offered);
        return out;
    };
    Names twenty = {"清汤"};
    for (int i = 1; i < 20; ++i) twenty.push_back("汤" + std::to_string(i));
    // The dish's own groups come after 规格 and 口味 (rows 0 and 1).
    const std::vector<Case> cases = {
        {"none offered when the editor opened, all ticked",
         {{"锅底", options({"清汤", "红汤"}, false)}, {"辣度", options({"不辣", "微辣"}, false)},
          {"份量", options({"一人", "二人"}, false)}},
         {},
         {{2, {"清汤", "红汤"}}, {3, {"不辣", "微辣"}}, {4, {"一人", "二人"}}},
         "清汤|不辣|一人",
         "红汤|微辣|二人"},
        {"offered when the editor opened, unticked, then ticked again",
         {{"锅底", options({"清汤", "红汤", "白汤"}, true)}, {"辣度", options({"不辣", "微辣"}, true)}},
         {},
         {{2, {"清汤"}}, {3, {"不辣", "微辣"}}, {3, {"不辣", "微辣"}}, {2, {"清汤"}}},
         "清汤|不辣",
         "白汤|微辣"},
        {"its last group added through the popup",
         {{"锅底", options({"清汤", "红汤"}, true)}, {"辣度", options({"不辣", "微辣"}, true)}},
         {"份量", "一人", "二人"},
         {{4, {"一人", "二人"}}},
         "清汤|不辣|一人",
         "红汤|不辣|二人"},
        {"a group of twenty options, one of them unticked and ticked again",
         {{"锅底", options(twenty, true)}, {"辣度", options({"不辣", "微辣"}, true)}},
         {},
         {{2, {"清汤"}}, {2, {"清汤"}}},
         "清汤|微辣",
         "汤19|不辣"},
    };
    const auto tapBarBack = [this] {
        const auto& views = nav->navigationBar()->leftViews();
        ASSERT_FALSE(views.empty());
        uitest::tap(*views.front());
        settle();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dish = std::make_shared<MCMerchantMenuDish>();
        dish->dishId = "M990";
        dish->setDishName("火锅");
        dish->dishPrice = NSNumber(8800);
        Groups groups;
        for (const auto& [name, opts] : c.groups) groups.push_back(attrGroup(name, opts));
        dish->propsList = groups;
        // A stored price of a combination never offered makes the price
        // field read 55.00, the price new combinations start at.
        dish->priceProps = MCEditDishAdapter::PriceList{priceOf(c.storedKey, 6600, "P77"), priceOf("外卖|套餐", 5500, "P78")};
        auto vc = open(dish);

        if (!c.addGroup.empty()) {
            addGroupThroughPopup(*vc, c.addGroup[0]);
            ASSERT_EQ(vc->adapter()->currentDishAttr().back()->name, c.addGroup[0]);
            tapRow(*vc, 1, static_cast<NSInteger>(vc->adapter()->currentDishAttr().size() - 1));
            auto attr = std::dynamic_pointer_cast<MCDishAttrSettingVC>(nav->topViewController());
            ASSERT_TRUE(attr);
            for (std::size_t i = 1; i < c.addGroup.size(); ++i) {
                auto group = attr->editAttr();
                auto option = std::make_shared<MCMerchantMenuDishSubPropertyItem>();
                option->optionName = c.addGroup[i];
                option->isAvailable = true; // a new option is not offered
                group->list->push_back(option);
                attr->editAttrDidChange(*attr, group, MCDishAttrSettingVC::kOptionsChanged);
            }
            nav->popViewControllerAnimated(false);
            settle();
        }
        for (const auto& toggle : c.toggles) {
            tapRow(*vc, 1, static_cast<NSInteger>(toggle.groupRow));
            auto attr = std::dynamic_pointer_cast<MCDishAttrSettingVC>(nav->topViewController());
            ASSERT_TRUE(attr) << "row " << toggle.groupRow;
            for (const auto& name : toggle.names) {
                std::shared_ptr<MCDishAttrCombCheckBoxCell> cell;
                auto table = attr->tableView();
                for (NSInteger r = 0; r < table->numberOfRowsInSection(0) && !cell; ++r) {
                    if (!table->cellForRowAtIndexPath(NSIndexPath{0, r})) {
                        table->scrollToRowAtIndexPath(NSIndexPath{0, r}, UITableViewScrollPosition::Middle, false);
                        table->layoutIfNeeded();
                    }
                    auto candidate =
                        std::dynamic_pointer_cast<MCDishAttrCombCheckBoxCell>(table->cellForRowAtIndexPath(NSIndexPath{0, r}));
                    if (candidate && candidate->dishAttrNameLabel()->text() == std::optional<std::string>(name))
                        cell = candidate;
                }
                ASSERT_TRUE(cell) << name;
                uitest::tap(*cell);
                testenv::advance(0.5);
            }
            tapBarBack();
            ASSERT_EQ(nav->topViewController(), vc) << "back on the editor";
        }

        // The pricing screen: the stored price on its row, the other at the
        // price in the price field.
        ASSERT_EQ(header(*vc).dishPriceEditor()->textField()->text(), "55.00");
        tapRow(*vc, 2, 0);
        auto pricing = std::dynamic_pointer_cast<MCDishAttrPricingVC>(nav->topViewController());
        ASSERT_TRUE(pricing);
        ASSERT_TRUE(testenv::runUntil([&] { return !pricing->adapter()->isBuilding(); }));
        const auto shownPrice = [&](const std::string& key) -> std::string {
            const auto& sections = pricing->adapter()->dataSource();
            for (std::size_t s = 0; s < sections.size(); ++s)
                for (std::size_t r = 0; r < sections[s]->items.size(); ++r) {
                    auto item = MCDishPricingSection::itemAt(sections[s], sections[s]->items[r]);
                    if (!item || item->dishPriceProperty()->options != key) continue;
                    const NSIndexPath path{static_cast<NSInteger>(s), static_cast<NSInteger>(r)};
                    pricing->tableView()->scrollToRowAtIndexPath(path, UITableViewScrollPosition::Middle, false);
                    pricing->tableView()->layoutIfNeeded();
                    auto cell = std::dynamic_pointer_cast<MCDishAttrPricingCell>(pricing->tableView()->cellForRowAtIndexPath(path));
                    return cell ? cell->priceField()->text() : "<no cell>";
                }
            return "<no row>";
        };
        EXPECT_EQ(shownPrice(c.storedKey), "66");
        EXPECT_EQ(shownPrice(c.otherKey), "55");
        tapBarBack();
        ASSERT_EQ(nav->topViewController(), vc);

        std::map<std::string, std::string> kept;
        for (const auto& p : vc->adapter()->currentPriceProperties().value_or(MCEditDishAdapter::PriceList{}))
            if (p && (p->options == c.storedKey || p->options == c.otherKey))
                kept[*p->options] = p->idStr.value_or("-") + " " + (p->price ? p->price->stringValue() : "<nil>");
        EXPECT_EQ(kept, (std::map<std::string, std::string>{{c.storedKey, "P77 6600"}, {c.otherKey, "- 5500"}}));
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

// Saving after an untick and a tick sends the stored combination's price
// again, and the store keeps its record's id.
TEST_F(EditDishTest, AStoredPriceOfferedAgainIsSavedUnderItsId) {
    auto dish = std::make_shared<MCMerchantMenuDish>();
    dish->dishId = "M001";
    dish->setDishName("沙茶面");
    dish->dishPrice = NSNumber(1800);
    dish->propsList = Groups{attrGroup("规格", {{"小份", true}, {"大份", true}, {"中份", true}}),
                             attrGroup("辣度", {{"不辣", true}, {"微辣", true}})};
    dish->priceProps = MCEditDishAdapter::PriceList{priceOf("小份|不辣", 1500, "P001"), priceOf("大份|不辣", 2250, "P003")};
    auto hot = std::make_shared<MCCategaryIdAndNameInfo>();
    hot->idStr = "G02";
    hot->name = "热菜";
    dish->groups = std::vector<std::shared_ptr<MCCategaryIdAndNameInfo>>{hot};
    auto vc = open(dish);
    const auto turnOver = [&](const std::string& name) {
        tapRow(*vc, 1, 1); // 口味 (a default group) comes first

        auto attr = std::dynamic_pointer_cast<MCDishAttrSettingVC>(nav->topViewController());
        ASSERT_TRUE(attr);
        for (NSInteger r = 0; r < attr->tableView()->numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<MCDishAttrCombCheckBoxCell>(
                attr->tableView()->cellForRowAtIndexPath(NSIndexPath{0, r}));
            if (cell && cell->dishAttrNameLabel()->text() == std::optional<std::string>(name)) uitest::tap(*cell);
        }
        testenv::runUntilIdle();
        nav->popViewControllerAnimated(false);
        settle();
    };
    turnOver("大份");
    EXPECT_EQ(rows(*vc)[3], "规格 小份 中份");
    turnOver("大份");
    EXPECT_EQ(rows(*vc)[3], "规格 小份 大份 中份");
    tapRightBarButton();
    settle();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "更新菜品成功");
    const auto updates = sim->requestsTo("/order/updateDish.action");
    ASSERT_EQ(updates.size(), 1u);
    const Json sent = Json::parse(updates[0]["params"]["dishAttrOptionPrice"].get<std::string>());
    EXPECT_EQ(sent["大份|不辣"], Json(22.5)) << sent.dump();
    EXPECT_EQ(sent["小份|不辣"], Json(15)) << sent.dump();

    std::map<std::string, std::string> stored;
    const Json dishes = sim->state("/menuStores/E1001/dishes");
    for (const auto& d : dishes)
        if (d.value("dishId", "") == "M001")
            for (const auto& p : d["priceProps"])
                stored[p.value("options", "")] = p.value("id", "") + " " + std::to_string(p.value("price", 0LL));
    EXPECT_EQ(stored["大份|不辣"], "P003 2250");
    EXPECT_EQ(stored["小份|不辣"], "P001 1500");
}

TEST_F(EditDishTest, NewAttributeGroupsComeFromThePopupUpToFiveGroups) {
    auto vc = open(nullptr);
    addGroupThroughPopup(*vc, "  ");
    EXPECT_EQ(uitest::lastHudText(), "请输入正确的属性名");
    addGroupThroughPopup(*vc, "口味");
    EXPECT_EQ(uitest::lastHudText(), "该属性已存在");
    EXPECT_EQ(vc->adapter()->currentDishAttr().size(), 2u);

    addGroupThroughPopup(*vc, " 加料");
    EXPECT_EQ(rows(*vc)[4], " 加料 无") << "the name as typed";
    vc->adapter()->addNewDishAttribute();
    settle();
    EXPECT_EQ(vc->adapter()->newAttrGroupAlert()->nameEditor()->textField()->text(), "") << "emptied for each group";
    uitest::tap(*vc->adapter()->newAttrGroupAlert()->cancelButton());
    settle();
    EXPECT_EQ(vc->adapter()->currentDishAttr().size(), 3u) << "cancel adds nothing";
    addGroupThroughPopup(*vc, "温度");
    addGroupThroughPopup(*vc, "甜度");
    ASSERT_EQ(vc->adapter()->currentDishAttr().size(), 5u);

    auto footer = std::dynamic_pointer_cast<KQTableViewBottonHeaderFooterView>(
        vc->adapter()->viewForFooterInSection(*vc->tableView(), 1));
    uitest::tap(*footer->button());
    testenv::runUntilIdle();
    EXPECT_EQ(uitest::lastHudText(), "最多只能添加5个属性");
    EXPECT_FALSE(vc->adapter()->popupView()->isShow());
    EXPECT_EQ(vc->adapter()->currentDishAttr().size(), 5u);
}

// ---- the screen --------------------------------------------------------------------

TEST_F(EditDishTest, ThePriceFieldTakesDigitsWithTwoDecimalsUnlessOptionsAreOffered) {
    auto vc = open(nullptr);
    auto& field = *header(*vc).dishPriceEditor()->textField();
    uitest::typeText(field, "12.345");
    EXPECT_EQ(field.text(), "12.34");
    uitest::typeText(field, "a");
    EXPECT_EQ(field.text(), "12.34");
    uitest::deleteBackward(field, 2);
    EXPECT_EQ(field.text(), "12.");

    vc->toPriceSettingVC();
    EXPECT_EQ(uitest::lastHudText(), "该菜品暂无需要定价的属性");
    EXPECT_EQ(nav->topViewController(), vc);

    offer(*vc, 0, {"大", "小"});
    EXPECT_FALSE(vc->textFieldShouldBeginEditing(field));
    settle();
    auto pricing = std::dynamic_pointer_cast<MCDishAttrPricingVC>(nav->topViewController());
    ASSERT_TRUE(pricing);
    EXPECT_EQ(pricing->dishOriginalPrice()->longLongValue(), 1200);
    EXPECT_EQ(pricing->currentAttrGroups().size(), 2u);
    pricing->finishChooseHandler(*pricing, {priceOf("大", 1550), priceOf("小", 1250)});
    settle();
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(field.text(), "12.5");
    EXPECT_EQ(rows(*vc)[4], "不同属性单独定价 已设置");
}

TEST_F(EditDishTest, SavingChecksNameAndPriceThenGroupsAndSendsNothingWhenRefused) {
    struct Case {
        std::string name, price;
        std::vector<std::shared_ptr<MCDishCategoryGroupInfo>> groups;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "12", {category("G02", "热菜")}, "菜品名与价格不能为空"},
        {"新菜", "", {category("G02", "热菜")}, "菜品名与价格不能为空"},
        {"新菜", "12", {}, "请为菜品选择至少一个分类"},
        {"新菜", "12", {category("G01", "特色菜推荐")}, "请再选择一个分类"},
    };
    for (const auto& c : cases) {
        auto vc = open(nullptr);
        typeInto(*header(*vc).dishNameEditor(), c.name);
        typeInto(*header(*vc).dishPriceEditor(), c.price);
        vc->adapter()->setCheckedCategoryGroups(c.groups);
        tapRightBarButton();
        settle();
        EXPECT_EQ(uitest::lastHudText(), c.message) << c.name << "/" << c.price;
        EXPECT_EQ(nav->topViewController(), vc);
        nav->popViewControllerAnimated(false);
        settle();
    }
    EXPECT_TRUE(sim->requestsTo("/order/addDish.action").empty());
    EXPECT_TRUE(sim->requestsTo("/web/catering/uploadFile.action").empty());

    // The special-dish group with another one is accepted; a refusal of the
    // server says so and leaves the editor for another try.
    auto vc = open(nullptr);
    typeInto(*header(*vc).dishNameEditor(), "推荐新菜");
    typeInto(*header(*vc).dishPriceEditor(), "8");
    vc->adapter()->setCheckedCategoryGroups({category("G01", "特色菜推荐"), category("G02", "热菜")});
    sim->overridePath("/order/addDish.action", {{"returnCode", "99"}, {"times", 1}});
    tapRightBarButton();
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "添加菜品失败，请稍后再试");
    EXPECT_EQ(nav->topViewController(), vc);
    tapRightBarButton();
    settle();
    EXPECT_EQ(sim->requestsTo("/order/addDish.action").size(), 2u);
    EXPECT_EQ(uitest::hudTexts().back(), "添加菜品成功");
    const auto sent = lastRequest("/order/addDish.action");
    EXPECT_EQ(sent["params"]["dishGroupIdList"], "G01,G02");
    EXPECT_EQ(sent["params"]["unit"], "份") << "no unit chosen";
    EXPECT_EQ(sent["params"]["price"], "800");
}

TEST_F(EditDishTest, AnEmptyDishIdIsTitledAsAnEditButSavedAsAnAdd) {
    auto dish = std::make_shared<MCMerchantMenuDish>();
    dish->dishId = "";
    dish->setDishName("空号菜");
    dish->dishPrice = NSNumber(500);
    dish->groups = std::vector{std::make_shared<MCCategaryIdAndNameInfo>()};
    dish->groups->front()->idStr = "G03";
    dish->groups->front()->name = "凉菜";
    auto vc = open(dish);
    EXPECT_EQ(vc->title(), "编辑菜品");
    tapRightBarButton();
    settle();
    EXPECT_EQ(sim->requestsTo("/order/addDish.action").size(), 1u);
    EXPECT_TRUE(sim->requestsTo("/order/updateDish.action").empty());
    EXPECT_TRUE(dishNamed(reloadMenu(), "空号菜"));
}

// ---- end to end ----------------------------------------------------------------------

TEST_F(EditDishTest, ADishIsAddedWithEverythingThenEditedAndTheNotificationFollowsEachOrder) {
    auto vc = open(nullptr);
    typeInto(*header(*vc).dishNameEditor(), "蒜蓉生蚝");
    typeInto(*header(*vc).dishNoEditor(), "777");
    uitest::typeText(*header(*vc).dishCommentTextView(), "现开");
    typeInto(*header(*vc).dishPriceEditor(), "25");
    pickPicture(*vc);

    // Unit, groups, attributes, prices and side dishes through their screens.
    tapRow(*vc, 0, 0);
    auto units = std::dynamic_pointer_cast<MCDishUnitVC>(nav->topViewController());
    ASSERT_TRUE(units);
    auto dozen = std::make_shared<MCDishUnit>();
    dozen->dishUnitName = "打";
    units->checkedUnit(*units, dozen);
    nav->popViewControllerAnimated(false);
    settle();
    tapRow(*vc, 0, 1);
    auto chooser = std::dynamic_pointer_cast<MCDishCategoryGroupInfoChooseVC>(nav->topViewController());
    ASSERT_TRUE(chooser);
    chooser->finishChoose(chooser, {category("G02", "热菜"), category("G03", "凉菜")});
    settle();
    EXPECT_EQ(nav->topViewController(), vc);
    tapRow(*vc, 1, 0);
    auto attr = std::dynamic_pointer_cast<MCDishAttrSettingVC>(nav->topViewController());
    ASSERT_TRUE(attr);
    EXPECT_EQ(attr->editAttr(), vc->adapter()->currentDishAttr()[0]);
    for (auto& o : *attr->editAttr()->list) o->isAvailable = false;
    attr->editAttrDidChange(*attr, attr->editAttr(), MCDishAttrSettingVC::kOptionsChanged);
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(rows(*vc)[2], "规格 大 小");
    tapRow(*vc, 2, 0);
    auto pricing = std::dynamic_pointer_cast<MCDishAttrPricingVC>(nav->topViewController());
    ASSERT_TRUE(pricing);
    pricing->finishChooseHandler(*pricing, {priceOf("大", 3200), priceOf("小", 2500)});
    settle();
    tapRow(*vc, 3, 0);
    auto sides = std::dynamic_pointer_cast<MCDishSubDishEditVC>(nav->topViewController());
    ASSERT_TRUE(sides);
    sides->subDishDidChangeHandler(*sides, {sideDish("粉丝", 300), sideDish("蒜蓉", 150)});
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(rows(*vc), (std::vector<std::string>{"单位 打", "所属分类 热菜 凉菜", "规格 大 小", "口味 无",
                                                   "不同属性单独定价 已设置", "配菜 粉丝 蒜蓉"}));

    NSDate::setNowForTesting(NSDate::dateWithTimeIntervalSince1970(1462270272)); // 2016-05-03 10:11:12 UTC
    tapRightBarButton();
    NSDate::clearNowForTesting();
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "添加菜品成功");

    const auto uploads = sim->requestsTo("/web/catering/uploadFile.action");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["node"], "/s1");
    EXPECT_NE(uploads[0]["target"].get<std::string>().find("/s1/web/catering/uploadFile.action;jsessionid="),
              std::string::npos);
    ASSERT_EQ(uploads[0]["parts"].size(), 1u);
    EXPECT_EQ(uploads[0]["parts"][0]["name"], "img");
    EXPECT_EQ(uploads[0]["parts"][0]["filename"], "AddImage2016-05-03 10:11:12 +0000.jpg");
    EXPECT_EQ(uploads[0]["parts"][0]["contentType"], "image/jpeg");

    const auto added = lastRequest("/order/addDish.action")["params"];
    EXPECT_EQ(added["dishName"], "蒜蓉生蚝");
    EXPECT_EQ(added["dishNo"], "777");
    EXPECT_EQ(added["dishInfo"], "现开");
    EXPECT_EQ(added["price"], "2500") << "the lowest combination price, written back into the field";
    EXPECT_EQ(added["unit"], "打");
    EXPECT_EQ(added["dishType"], "0");
    EXPECT_EQ(added["dishGroupIdList"], "G02,G03");
    EXPECT_FALSE(added.contains("dishId"));
    EXPECT_EQ(Json::parse(added["dishAttrOptionPrice"].get<std::string>()), (Json{{"大", 32}, {"小", 25}}));
    EXPECT_EQ(Json::parse(added["childDishContent"].get<std::string>()), (Json{{"粉丝", 3}, {"蒜蓉", 1.5}}));
    const Json attrs = Json::parse(added["dishAttrOption"].get<std::string>());
    ASSERT_EQ(attrs.size(), 2u) << "both default groups are sent";
    EXPECT_EQ(attrs[0]["name"], "规格");
    EXPECT_EQ(attrs[0]["option_available"], (Json{{"大", 0}, {"小", 0}}));
    EXPECT_EQ(attrs[1]["option"], "麻辣,香辣,糖醋,鱼香,豆豉");
    const std::string picture = added["dishPic"];
    EXPECT_TRUE(std::regex_match(picture, std::regex("uploads/[0-9A-F]+\\.jpg"))) << picture;

    // Add: the screen is going back when the notification comes.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(topAtPost[0], vc);
    EXPECT_TRUE(poppingAtPost[0]);
    EXPECT_EQ(posts[0][kMCEditDishChangedDishKey]["dishName"], "蒜蓉生蚝");
    EXPECT_EQ(nav->topViewController(), home);

    // The stored dish, in both groups, with its picture served under the picture root.
    auto menu = reloadMenu();
    auto stored = dishNamed(menu, "蒜蓉生蚝");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->dishPic, picture);
    for (const char* group : {"热菜", "凉菜"}) {
        const auto& in = *groupNamed(menu, group)->dishes();
        EXPECT_TRUE(std::any_of(in.begin(), in.end(), [&](const auto& d) { return d->dishId == stored->dishId; }));
    }
    UIImagePtr served;
    bool loaded = false;
    RemoteImageLoader::sharedInstance().loadImage(BuildSettings::pictureRoot() + picture, [&](const UIImagePtr& image) {
        served = image;
        loaded = true;
    });
    ASSERT_TRUE(testenv::runUntil([&] { return loaded; }));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->pixelWidth(), 120);

    // Edit it: no new picture, one side dish fewer, from the second screen
    // back to the first (popToViewController).
    auto middle = std::make_shared<MCBaseVC>();
    push(middle);
    auto edit = std::make_shared<MCEditDishVC>();
    edit->setEditDish(stored);
    edit->setPopToViewController(home);
    push(edit);
    EXPECT_EQ(edit->title(), "编辑菜品");
    EXPECT_EQ(header(*edit).addDishImgBtn()->titleForState(UIControlStateNormal), "修改美食图片");
    EXPECT_EQ(header(*edit).dishPriceEditor()->textField()->text(), "25.00");
    edit->adapter()->setCurrentSubDishes({edit->adapter()->currentSubDishes()[1]});
    typeInto(*header(*edit).dishNameEditor(), "蒜蓉烤生蚝");
    sim->clearRequests();
    tapRightBarButton();
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "更新菜品成功");
    EXPECT_TRUE(sim->requestsTo("/web/catering/uploadFile.action").empty());
    const auto updated = lastRequest("/order/updateDish.action")["params"];
    EXPECT_EQ(updated["dishId"], *stored->dishId);
    EXPECT_EQ(updated["dishPic"], "");
    EXPECT_EQ(updated["dishName"], "蒜蓉烤生蚝");
    EXPECT_EQ(Json::parse(updated["childDishContent"].get<std::string>()), (Json{{"蒜蓉", 1.5}}));
    // Update: the notification comes before the screen goes back.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(topAtPost[1], edit);
    EXPECT_FALSE(poppingAtPost[1]);
    EXPECT_EQ(nav->topViewController(), home);

    auto again = dishNamed(reloadMenu(), "蒜蓉烤生蚝");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->dishPic, picture) << "an empty dishPic keeps the stored picture";
    EXPECT_EQ(again->auxiliary->size(), 1u);
}

// A screen the editor opened answers after the editor has gone (taken off
// the stack under it): nothing reaches the editor; the group chooser still
// goes back, the other screens stay where they are.
TEST_F(EditDishTest, TheScreensItOpenedAnswerAnEditorThatHasGoneWithoutReachingIt) {
    using Answer = std::function<void(const std::shared_ptr<UIViewController>&)>;
    struct Case {
        const char* what;
        NSInteger section, row;
        Answer answer;
        bool leaves; // the screen goes back by itself
    };
    const std::vector<Case> cases = {
        {"unit", 0, 0,
         [](const auto& screen) {
             auto units = std::dynamic_pointer_cast<MCDishUnitVC>(screen);
             ASSERT_TRUE(units);
             auto dozen = std::make_shared<MCDishUnit>();
             dozen->dishUnitName = "打";
             units->checkedUnit(*units, dozen);
         },
         false},
        {"groups", 0, 1,
         [](const auto& screen) {
             auto chooser = std::dynamic_pointer_cast<MCDishCategoryGroupInfoChooseVC>(screen);
             ASSERT_TRUE(chooser);
             chooser->finishChoose(chooser, {category("G02", "热菜")});
         },
         true},
        {"attributes", 1, 0,
         [](const auto& screen) {
             auto attr = std::dynamic_pointer_cast<MCDishAttrSettingVC>(screen);
             ASSERT_TRUE(attr);
             attr->editAttrDidChange(*attr, attr->editAttr(), MCDishAttrSettingVC::kDeleteGroup);
         },
         false},
        {"side dishes", 3, 0,
         [](const auto& screen) {
             auto sides = std::dynamic_pointer_cast<MCDishSubDishEditVC>(screen);
             ASSERT_TRUE(sides);
             sides->subDishDidChangeHandler(*sides, {sideDish("粉丝", 300)});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto vc = open(nullptr);
        tapRow(*vc, c.section, c.row);
        const auto screen = nav->topViewController();
        ASSERT_NE(screen, vc);
        nav->setViewControllers({home, screen}, false);
        testenv::runUntilIdle();
        const std::weak_ptr<MCEditDishVC> gone = vc;
        vc.reset();
        ASSERT_TRUE(gone.expired()) << "the editor has gone";

        c.answer(screen);
        settle();
        EXPECT_EQ(nav->topViewController(), c.leaves ? home : screen);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(EditDishTest, AnUpdateReturnsOneScreenWhenItsTargetIsGoneAndShowsTheServersRefusals) {
    auto menu = reloadMenu();
    auto dish = dishNamed(menu, "荔枝肉");
    ASSERT_TRUE(dish);
    auto gone = std::make_shared<MCBaseVC>();
    auto middle = std::make_shared<MCBaseVC>();
    push(middle);
    auto vc = std::make_shared<MCEditDishVC>();
    vc->setEditDish(dish);
    vc->setPopToViewController(gone);
    push(vc);

    typeInto(*header(*vc).dishNoEditor(), "003"); // 土笋冻's number
    tapRightBarButton();
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "更新菜品失败，菜品编号已存在");
    typeInto(*header(*vc).dishNoEditor(), "004");
    typeInto(*header(*vc).dishNameEditor(), "土笋冻");
    tapRightBarButton();
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "更新菜品失败，菜品名称已存在");
    sim->overridePath("/order/updateDish.action", {{"returnCode", "99"}, {"times", 1}});
    typeInto(*header(*vc).dishNameEditor(), "荔枝肉");
    tapRightBarButton();
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "更新菜品失败，请稍后再试");
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_TRUE(posts.empty());

    tapRightBarButton();
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "更新菜品成功");
    EXPECT_EQ(nav->topViewController(), middle);
    EXPECT_EQ(posts.size(), 1u);
}

// A double click on 保存 through the program's window (the second press as
// Qt's double click, or two clicks 60 ms apart): the picture is uploaded and
// the dish sent once, the editor goes back one screen, and the HUD goes away.
TEST_F(EditDishTest, TwoClicksOnSaveSendTheDishOnce) {
    struct Case {
        const char* name;
        bool update;
        std::function<void(QWindow*, QPoint)> click;
    };
    const auto doubleClick = [](QWindow* w, QPoint at) { QTest::mouseDClick(w, Qt::LeftButton, {}, at); };
    const auto twoClicks = [](QWindow* w, QPoint at) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        testenv::advance(0.06);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    };
    const std::vector<Case> cases = {
        {"new dish, double click", false, doubleClick},
        {"new dish, two clicks 60 ms apart", false, twoClicks},
        {"stored dish, double click", true, doubleClick},
        {"stored dish, two clicks 60 ms apart", true, twoClicks},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        auto middle = std::make_shared<MCBaseVC>();
        push(middle);
        std::shared_ptr<MCEditDishVC> vc;
        if (c.update) {
            auto dish = dishNamed(reloadMenu(), "荔枝肉");
            ASSERT_TRUE(dish);
            vc = open(dish);
            typeInto(*header(*vc).dishPriceEditor(), std::to_string(30 + round));
        } else {
            vc = open(nullptr);
            typeInto(*header(*vc).dishNameEditor(), "蒜蓉生蚝" + std::to_string(round));
            typeInto(*header(*vc).dishPriceEditor(), "25");
            tapRow(*vc, 0, 1);
            auto chooser = std::dynamic_pointer_cast<MCDishCategoryGroupInfoChooseVC>(nav->topViewController());
            ASSERT_TRUE(chooser);
            chooser->finishChoose(chooser, {category("G02", "热菜")});
            settle();
        }
        pickPicture(*vc);
        ASSERT_EQ(nav->topViewController(), vc);

        {
            QtViewHost host;
            host.setFollowsKeyWindow(true);
            host.show();
            host.syncNow();
            ASSERT_NE(host.windowHandle(), nullptr);
            const auto& bar = nav->navigationBar()->rightViews();
            ASSERT_FALSE(bar.empty());
            const CGPoint at = uitest::rootPoint(*bar.front());
            c.click(host.windowHandle(), QPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
        }
        settle();

        EXPECT_EQ(sim->requestsTo("/web/catering/uploadFile.action").size(), 1u);
        EXPECT_EQ(sim->requestsTo(c.update ? "/order/updateDish.action" : "/order/addDish.action").size(), 1u);
        EXPECT_EQ(uitest::hudTexts().back(), c.update ? "更新菜品成功" : "添加菜品成功");
        EXPECT_EQ(nav->topViewController(), middle) << "one screen back";
        for (const auto& entry : ProgressHud::log()) EXPECT_TRUE(entry->hiddenAt) << "still up: " << entry->text;
        EXPECT_EQ(ProgressHud::HUDForView(*nav->view()), nullptr);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

// ---- the picture ------------------------------------------------------------------------

TEST_F(EditDishTest, ThePictureIsEncodedAtFallingQualitiesUntilSmallEnough) {
    const auto image = uitest::solidImage(10, 10);
    struct Case {
        std::map<int, std::size_t> sizeAtTenths; // others: 300,000 bytes
        std::vector<double> tried;
        std::size_t sent;
    };
    const std::vector<Case> cases = {
        {{{10, 200000}}, {1.0}, 200000},
        {{{10, 200001}, {9, 150000}}, {1.0, 0.9}, 150000},
        {{{3, 199999}}, {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3}, 199999},
        {{{0, 250000}}, {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.0}, 250000},
    };
    for (const auto& c : cases) {
        const MCDishPictureUpload::Encoder encoder = [&c](const UIImage&, double quality) {
            const int tenths = static_cast<int>(std::lround(quality * 10));
            const auto it = c.sizeAtTenths.find(tenths);
            return jpegOfSize(it == c.sizeAtTenths.end() ? 300000 : it->second);
        };
        std::vector<double> tried;
        EXPECT_EQ(MCDishPictureUpload::compressedJPEG(*image, encoder, &tried).size(), c.sent);
        ASSERT_EQ(tried.size(), c.tried.size());
        for (std::size_t i = 0; i < tried.size(); ++i) EXPECT_DOUBLE_EQ(tried[i], c.tried[i]);
    }

    // What the screen sends is the encoder's data at the last step.
    std::vector<double> used;
    MCDishPictureUpload::setEncoder([&used](const UIImage&, double quality) {
        used.push_back(quality);
        return jpegOfSize(quality == 0 ? 210000 : 400000);
    });
    auto dish = dishNamed(reloadMenu(), "五香卷");
    auto vc = open(dish);
    pickPicture(*vc);
    tapRightBarButton();
    settle();
    EXPECT_EQ(used.size(), 11u);
    const auto uploads = sim->requestsTo("/web/catering/uploadFile.action");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["parts"][0]["size"], 210000);
    EXPECT_EQ(uitest::hudTexts().back(), "更新菜品成功");
}

TEST_F(EditDishTest, AFailedUploadSavesNothingAndSigningOutRefusesIt) {
    auto dish = dishNamed(reloadMenu(), "五香卷");
    auto vc = open(dish);
    pickPicture(*vc);
    sim->overridePath("/web/catering/uploadFile.action", {{"returnCode", "01"}, {"times", 1}});
    tapRightBarButton();
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "上传图片失败，请稍候再试...");
    sim->overridePath("/web/catering/uploadFile.action", {{"json", Json{{"returnCode", "00"}}}, {"times", 1}});
    tapRightBarButton();
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "上传图片失败，请稍候再试...") << "a success naming no picture";
    EXPECT_TRUE(sim->requestsTo("/order/updateDish.action").empty());
    EXPECT_EQ(nav->topViewController(), vc);

    // Without a completion nothing happens; signed out nothing is sent.
    vc->saveImage(nullptr);
    auto account = MCAccount::currentAccount();
    account->sessionId.reset();
    account->save();
    sim->clearRequests();
    std::optional<bool> ok;
    std::string path = "x";
    vc->saveImage([&](bool success, const std::string& p) {
        ok = success;
        path = p;
    });
    EXPECT_EQ(ok, false);
    EXPECT_EQ(path, "");
    EXPECT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo("/web/catering/uploadFile.action").empty());
}

TEST_F(EditDishTest, LeavingWithoutSavingLeavesTheCallersRecordsAsTheyWere) {
    auto dish = dishNamed(reloadMenu(), "沙茶面");
    ASSERT_TRUE(dish);
    const auto sideNames = [&dish] {
        std::vector<std::string> names;
        for (const auto& side : dish->auxiliary.value_or(MCMerchantMenuDishArray{}))
            names.push_back(side->dishName().value_or(""));
        return names;
    };
    // Reading a unit fills in "份" (the record's reader); read them first.
    for (const auto& side : *dish->auxiliary) side->dishUnit();
    const Json before = kt_dictionary(*dish);
    const auto sidesBefore = sideNames();
    ASSERT_FALSE(sidesBefore.empty());
    auto vc = open(dish);

    // Change an option in place through the attribute screen, add a group,
    // edit a side dish in place and change the groups and unit.
    tapRow(*vc, 1, 0);
    auto attr = std::dynamic_pointer_cast<MCDishAttrSettingVC>(nav->topViewController());
    ASSERT_TRUE(attr);
    for (auto& o : *attr->editAttr()->list) o->isAvailable = !o->isAvailable;
    attr->editAttrDidChange(*attr, attr->editAttr(), MCDishAttrSettingVC::kOptionsChanged);
    nav->popViewControllerAnimated(false);
    settle();
    addGroupThroughPopup(*vc, "温度");
    vc->adapter()->currentSubDishes()[0]->setDishName("改名配菜");
    vc->adapter()->setCheckedCategoryGroups({category("G03", "凉菜")});
    (*vc->adapter()->currentPriceProperties())[0]->price = NSNumber(1);
    nav->popViewControllerAnimated(false);
    settle();

    EXPECT_EQ(kt_dictionary(*dish), before);
    EXPECT_EQ(sideNames(), sidesBefore);
    EXPECT_TRUE(sim->requestsTo("/order/updateDish.action").empty());
}

} // namespace
