// The dish editors' save when its answer is lost: after the server added or
// changed the dish (the connection cut), without it (a refusal whose answer
// is cut), held past the request's time-out and made late, and stopped by
// the user at the slow-network way out. The editor looks the dish up in the
// menu before it says anything, shows the success once, keeps what was typed
// when nothing is found, and never saves the dish twice.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCDishAttrPricingVC.h"
#include "Classes/menu/MCAddSetMealVC.h"
#include "Classes/menu/MCDishCategoryGroupInfoChooseVC.h"
#include "Classes/menu/MCDishEditorRoute.h"
#include "Classes/menu/MCEditDishVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIImagePickerController.h"
#include "Tests/support/Require.h"
#include "Tests/Classes/menu/DishEditorScreenFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/support/WindowPicture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

constexpr const char* kAdd = "/order/addDish.action";
constexpr const char* kUpdate = "/order/updateDish.action";

// How the first answer gets lost, and what the server did.
struct Lost {
    const char* name;
    Json override;
    std::function<void()> wait; // from the tap until the first outcome shows
    bool made;                  // the server made the change before the first outcome
};

class DishSaveLostAnswerTest : public DishEditorScreenTest {
protected:
    std::shared_ptr<MCEditDishVC> open(const std::shared_ptr<MCMerchantMenuDish>& dish) {
        auto vc = std::make_shared<MCEditDishVC>();
        vc->setEditDish(dish);
        push(vc);
        return vc;
    }
    static long countOf(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::count(texts.begin(), texts.end(), text);
    }
    // HUDs that said `text` at some point (a busy HUD's texts included).
    static long said(const std::string& text) {
        const auto& log = ProgressHud::log();
        return std::count_if(log.begin(), log.end(), [&](const auto& entry) {
            return std::find(entry->texts.begin(), entry->texts.end(), text) != entry->texts.end();
        });
    }
    // The change HUD over the window while a save waits.
    std::shared_ptr<ProgressHud> waitingHud() const { return ProgressHud::HUDForView(*window); }
    std::vector<Lost> lostCases(const std::string& path) {
        const auto arrived = [path] { ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(path).size() == 1; })); };
        const auto cut = [] { EXPECT_TRUE(testenv::runNetworkUntilQuiet()); };
        return {
            {"made, then the connection cut", {{"loseReply", "close"}, {"times", 1}}, cut, true},
            {"refused, then the connection cut", {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}}, cut, false},
            {"held past the time-out, made after the check",
             {{"delayMs", 600000}, {"times", 1}},
             [arrived] {
                 arrived();
                 testenv::advance(40);
                 EXPECT_TRUE(testenv::runNetworkUntilQuiet());
             },
             false},
            {"held, the user stops waiting at the way out",
             {{"delayMs", 600000}, {"times", 1}},
             [this, arrived] {
                 arrived();
                 testenv::advance(MCChangeOutcome::kWayOutSeconds);
                 testenv::runUntilIdle();
                 auto h = waitingHud();
                 ASSERT_TRUE(h);
                 EXPECT_EQ(h->labelText(), MCChangeOutcome::kSlow);
                 ASSERT_TRUE(h->actionButton());
                 EXPECT_EQ(h->actionButton()->titleForState(UIControlStateNormal), MCChangeOutcome::kStop);
                 uitest::tap(*h->actionButton());
                 EXPECT_TRUE(testenv::runNetworkUntilQuiet()) << "the request is cancelled, nothing waits";
             },
             false},
        };
    }
};

// A new dish whose answer is lost: found in the menu when the server added
// it, else 未查到 with everything kept; the next 保存 looks again first, so a
// dish the server added late is not added a second time.
TEST_F(DishSaveLostAnswerTest, ANewDishIsFoundInTheMenuAndNeverAddedTwice) {
    int round = 0;
    for (const auto& c : lostCases(kAdd)) {
        SCOPED_TRACE(c.name);
        const std::string name = "蒜蓉生蚝" + std::to_string(++round);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        posts.clear();
        auto vc = newDish(name);
        sim->overridePath(kAdd, c.override);
        tapRightBarButton();
        c.wait();
        testenv::advance(3);
        testenv::runUntilIdle();

        if (!c.made) {
            EXPECT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
            EXPECT_EQ(nav->topViewController(), vc) << "the editor stays";
            EXPECT_EQ(header(*vc).dishNameEditor()->textField()->text(), name) << "what was typed stays";
            EXPECT_EQ(header(*vc).dishPriceEditor()->textField()->text(), "25");
            EXPECT_TRUE(posts.empty());
            sim->release(); // a held request is made now, after the check
            EXPECT_TRUE(testenv::runNetworkUntilQuiet());
            tapRightBarButton();
            // Refused and the refusal lost: still not found, it may still
            // arrive, and the person is asked before it goes again.
            const bool refused = std::string(c.name).rfind("refused", 0) == 0;
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(1);
            EXPECT_EQ(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion) != nullptr, refused);
            if (refused) uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
            settle();
        }
        EXPECT_EQ(countOf("添加菜品成功"), 1);
        for (const auto& text : uitest::hudTexts()) EXPECT_EQ(text.find("失败"), std::string::npos) << text;
        EXPECT_EQ(nav->topViewController(), home);
        EXPECT_EQ(posts.size(), 1u);
        const bool madeOnRetry = std::string(c.name).rfind("refused", 0) == 0;
        EXPECT_EQ(sim->requestsTo(kAdd).size(), madeOnRetry ? 2u : 1u);
        EXPECT_EQ(dishesNamed(name), 1u);
        sim->clearOverride(kAdd);
    }
}

// After 不再等待 and 未查到 on a new dish, the price is changed and the group
// chooser opened and left while the server adds the dish late: the editor,
// shown again, finds the dish but keeps the newer price and says which dish
// was added, instead of closing with 添加菜品成功 over the edit. With the form
// as it was sent, the same finding is the success and the editor closes.
TEST_F(DishSaveLostAnswerTest, TheEditorShownAgainKeepsAnEditMadeAfterTheLostSave) {
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(edited ? "the price changed" : "the form as sent");
        const std::string name = edited ? "椒盐濑尿虾" : "清蒸基围虾";
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        posts.clear();
        auto vc = newDish(name);
        sim->overridePath(kAdd, {{"delayMs", 600000}, {"times", 1}});
        tapRightBarButton();
        lostCases(kAdd)[3].wait(); // stopped at the way out
        testenv::advance(3);
        testenv::runUntilIdle();
        ASSERT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
        if (edited) typeInto(*header(*vc).dishPriceEditor(), "30");

        vc->tableView()->delegate()->didSelectRowAtIndexPath(*vc->tableView(), NSIndexPath{0, 1});
        settle();
        auto chooser = std::dynamic_pointer_cast<MCDishCategoryGroupInfoChooseVC>(nav->topViewController());
        ASSERT_TRUE(chooser);
        sim->release(); // the server adds the dish now
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        auto hot = std::make_shared<MCDishCategoryGroupInfo>();
        hot->idStr = "G02";
        hot->dishGroupName = "热菜";
        chooser->finishChoose(chooser, {hot});
        settle();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        testenv::runUntilIdle();

        EXPECT_EQ(sim->requestsTo(kAdd).size(), 1u);
        EXPECT_EQ(dishesNamed(name), 1u);
        if (!edited) {
            EXPECT_EQ(countOf("添加菜品成功"), 1);
            EXPECT_EQ(nav->topViewController(), home);
            sim->clearOverride(kAdd);
            continue;
        }
        EXPECT_EQ(countOf("添加菜品成功"), 0) << "the 30 was not sent";
        EXPECT_EQ(countOf(MCChangeOutcome::landedText(name)), 1);
        EXPECT_EQ(nav->topViewController(), vc) << "the editor stays";
        EXPECT_EQ(header(*vc).dishPriceEditor()->textField()->text(), "30");
        testenv::advance(3);
        sim->clearOverride(kAdd);
        nav->popViewControllerAnimated(false);
        settle();
    }
}

// The save made late (held past its time-out: 未查到, then the server acts)
// and found by the check before the next 保存. With the form corrected since,
// success is never shown for what was not sent: a new dish is named, nothing
// is sent and the form stays (a further 保存 changes the dish that landed to
// the corrected form); a changed dish is said to be saved and the corrected
// fields are sent as its own update. With the form as it was sent: nothing
// sent again, the success once.
TEST_F(DishSaveLostAnswerTest, ARetryAfterALateSaveNeverShowsTheCorrectedFormAsSaved) {
    struct Case {
        const char* name;
        bool update;    // an existing dish (else a new one)
        bool corrected; // the form changed after 未查到
    };
    const std::vector<Case> cases = {
        {"new dish, name and price corrected", false, true},
        {"new dish, form unchanged", false, false},
        {"changed dish, price corrected", true, true},
        {"changed dish, form unchanged", true, false},
    };
    const std::string sendingAgain = MCChangeOutcome::kEarlierSaved + "\n保存中，请稍后..";
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const char* path = c.update ? kUpdate : kAdd;
        const std::string first = "白灼花甲" + std::to_string(round), second = "葱油花甲" + std::to_string(round);
        const auto priceOf = [](const std::string& name) {
            auto dish = dishNamed(reloadMenu(), name);
            return dish && dish->dishPrice ? dish->dishPrice->longLongValue() : -1;
        };
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        posts.clear();
        std::shared_ptr<MCEditDishVC> vc;
        if (c.update) {
            vc = open(dishNamed(reloadMenu(), "荔枝肉"));
            typeInto(*header(*vc).dishPriceEditor(), "41");
        } else {
            vc = newDish(first); // at 25
        }
        unknownoutcome::madeLateAfterNotFound(*sim, *window, path, [this] { tapRightBarButton(); }, [&] {
            return c.update ? priceOf("荔枝肉") == 4100 : dishesNamed(first) == 1;
        });
        ASSERT_EQ(countOf(MCChangeOutcome::kNotFound), 1);

        if (c.corrected) {
            if (!c.update) typeInto(*header(*vc).dishNameEditor(), second);
            typeInto(*header(*vc).dishPriceEditor(), c.update ? "45" : "28");
        }
        tapRightBarButton();
        const bool corrects = c.update && c.corrected; // a second update is due
        if (corrects) unknownoutcome::noteBeforeTheCorrection();
        unknownoutcome::settle();

        EXPECT_EQ(sim->requestsTo(path).size(), corrects ? 2u : 1u);
        EXPECT_EQ(said(sendingAgain), corrects ? 1 : 0);
        if (c.update) {
            EXPECT_EQ(countOf("更新菜品成功"), 1);
            EXPECT_EQ(priceOf("荔枝肉"), c.corrected ? 4500 : 4100);
            EXPECT_EQ(nav->topViewController(), home);
            EXPECT_EQ(posts.size(), 1u);
            continue;
        }
        EXPECT_EQ(dishesNamed(first), 1u);
        if (!c.corrected) {
            EXPECT_EQ(countOf("添加菜品成功"), 1);
            EXPECT_EQ(nav->topViewController(), home);
            EXPECT_EQ(posts.size(), 1u);
            continue;
        }
        EXPECT_EQ(countOf("添加菜品成功"), 0) << second << " was not sent";
        EXPECT_EQ(countOf(MCChangeOutcome::landedText(first)), 1);
        EXPECT_EQ(nav->topViewController(), vc) << "the form stays";
        EXPECT_EQ(header(*vc).dishNameEditor()->textField()->text(), second);
        EXPECT_EQ(header(*vc).dishPriceEditor()->textField()->text(), "28");
        EXPECT_EQ(dishesNamed(second), 0u);
        EXPECT_TRUE(posts.empty());

        tapRightBarButton(); // the editor now edits the dish that landed
        unknownoutcome::settle();
        EXPECT_EQ(sim->requestsTo(kAdd).size(), 1u);
        EXPECT_EQ(sim->requestsTo(kUpdate).size(), 1u);
        EXPECT_EQ(countOf("更新菜品成功"), 1);
        EXPECT_EQ(priceOf(second), 2800);
        EXPECT_EQ(dishesNamed(first), 0u);
        EXPECT_EQ(dishesNamed(second), 1u);
        EXPECT_EQ(nav->topViewController(), home);
    }
}

// A new dish with 大 offered at 20, its save held: 不再等待 and 未查到; then
// 单独定价 sets 大 to 25 while the server adds the dish late. Found by the
// quiet check when the editor shows again, or by the check before the next
// 保存: the editor names what landed and keeps 25, and becomes the editor
// of that dish: the next 保存 changes it (an update by its id), so the menu
// holds one dish, at 25, and nothing is refused as a second one.
TEST_F(DishSaveLostAnswerTest, ANewDishFoundLandedAfterAnEditBecomesAnUpdateOfThatDish) {
    for (const bool foundOnReturn : {true, false}) {
        SCOPED_TRACE(foundOnReturn ? "found when the editor shows again" : "found by the check before 保存");
        const std::string name = foundOnReturn ? "蚵仔煎特大" : "蚵仔煎加大";
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        posts.clear();
        auto vc = newDish(name);
        typeInto(*header(*vc).dishPriceEditor(), "20");
        auto size = vc->adapter()->currentDishAttr()[0];
        for (auto& option : *size->list)
            if (option->optionName == std::optional<std::string>("大")) option->isAvailable = false;
        vc->adapter()->refershDishAttrGroup();
        sim->overridePath(kAdd, {{"delayMs", 600000}, {"times", 1}});
        tapRightBarButton();
        lostCases(kAdd)[3].wait(); // stopped at the way out
        testenv::advance(3);
        testenv::runUntilIdle();
        ASSERT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);

        vc->toPriceSettingVC();
        settle();
        auto pricing = std::dynamic_pointer_cast<MCDishAttrPricingVC>(nav->topViewController());
        ASSERT_TRUE(pricing);
        if (foundOnReturn) unknownoutcome::releaseUntilActed(*sim, [&] { return dishesNamed(name) == 1; });
        auto large = std::make_shared<MCMerchantMenuDishPriceProperty>();
        large->options = "大";
        large->price = NSNumber(2500);
        pricing->finishChooseHandler(*pricing, {large});
        settle();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        testenv::runUntilIdle();
        ASSERT_EQ(nav->topViewController(), vc);
        if (!foundOnReturn) {
            unknownoutcome::releaseUntilActed(*sim, [&] { return dishesNamed(name) == 1; });
            tapRightBarButton(); // the check finds the dish; nothing is sent
            unknownoutcome::settle();
            EXPECT_EQ(sim->requestsTo(kUpdate).size(), 0u);
        }
        EXPECT_EQ(countOf(MCChangeOutcome::landedText(name)), 1);
        EXPECT_EQ(header(*vc).dishPriceEditor()->textField()->text(), "25");
        EXPECT_EQ(vc->title(), "编辑菜品");
        testenv::advance(MCChangeOutcome::kMessageSeconds);

        tapRightBarButton();
        unknownoutcome::settle();
        EXPECT_EQ(sim->requestsTo(kAdd).size(), 1u);
        const auto updates = sim->requestsTo(kUpdate);
        ASSERT_EQ(updates.size(), 1u);
        const auto stored = dishNamed(reloadMenu(), name);
        ASSERT_TRUE(stored);
        EXPECT_EQ(updates[0]["params"]["dishId"], stored->dishId.value_or("?"));
        EXPECT_EQ(countOf("更新菜品成功"), 1);
        for (const auto& text : uitest::hudTexts()) EXPECT_EQ(text.find("失败"), std::string::npos) << text;
        EXPECT_EQ(dishesNamed(name), 1u);
        ASSERT_TRUE(stored->priceProps);
        ASSERT_EQ(stored->priceProps->size(), 1u);
        EXPECT_EQ((*stored->priceProps)[0]->price->longLongValue(), 2500);
        EXPECT_EQ(nav->topViewController(), home);
        sim->clearOverride(kAdd);
    }
}

// A changed dish whose answer is lost: its load by id tells whether the
// change was made.
TEST_F(DishSaveLostAnswerTest, AChangedDishIsLookedUpByIdAndItsChangeShownOnce) {
    struct Case {
        const char* name;
        Json override;
        bool made;
    };
    const std::vector<Case> cases = {
        {"made, then the connection cut", {{"loseReply", "close"}, {"times", 1}}, true},
        {"refused, then the connection cut", {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}}, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string price = std::to_string(40 + ++round);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        posts.clear();
        auto dish = dishNamed(reloadMenu(), "荔枝肉");
        ASSERT_TRUE(dish);
        auto vc = open(dish);
        typeInto(*header(*vc).dishPriceEditor(), price);
        sim->overridePath(kUpdate, c.override);
        tapRightBarButton();
        settle();
        EXPECT_EQ(sim->requestsTo("/order/queryDishInfoById.action").size(), 1u) << "looked up by its id";
        if (!c.made) {
            EXPECT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
            EXPECT_EQ(nav->topViewController(), vc);
            EXPECT_EQ(header(*vc).dishPriceEditor()->textField()->text(), price);
            testenv::advance(MCChangeOutcome::kMessageSeconds); // the message has gone
            tapRightBarButton();
            settle();
        }
        EXPECT_EQ(countOf("更新菜品成功"), 1);
        EXPECT_EQ(posts.size(), 1u);
        EXPECT_EQ(nav->topViewController(), home);
        EXPECT_EQ(sim->requestsTo(kUpdate).size(), c.made ? 1u : 2u);
        auto stored = dishNamed(reloadMenu(), "荔枝肉");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->dishPrice->longLongValue(), std::stoll(price) * 100);
    }
}

// ---- every field a save sends is judged --------------------------------------------

constexpr const char* kDishRead = "/order/queryDishInfoById.action";

// One field of a stored dish or set meal changed on its editor: the dish (by
// name), the change made on the editor the menu's route opens for it, and
// whether a stored dish (as the simulator keeps it) holds the change.
struct FieldChange {
    const char* name;
    const char* dish;
    std::function<void(UIViewController& editor)> change;
    std::function<bool(const Json& stored)> holds;
};

// The network answered and the slides ended, as the fixture's settle.
void settleScreens() {
    EXPECT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2);
    testenv::runUntilIdle();
}

MCEditDishVC& dishEditor(UIViewController& editor) { return dynamic_cast<MCEditDishVC&>(editor); }

// The entry of the stored record's list whose `field` is `value`, or nullptr.
const Json* storedEntry(const Json& record, const char* list, const char* field, const std::string& value) {
    const auto entries = record.find(list);
    if (entries == record.end() || !entries->is_array()) return nullptr;
    for (const auto& entry : *entries)
        if (entry.value(field, "") == value) return &entry;
    return nullptr;
}

// A price of the stored record's list entry whose `field` is `value` (-1
// without that entry).
long storedPrice(const Json& record, const char* list, const char* field, const std::string& value,
                 const char* price) {
    const Json* entry = storedEntry(record, list, field, value);
    return entry ? entry->value(price, -1L) : -1;
}

// 单独定价 through the pricing screen: the combination `options` at `fen`,
// the other combinations as they are.
void priceCombination(UIViewController& editor, const std::string& options, int fen) {
    auto& vc = dishEditor(editor);
    MCPricePropertyList prices;
    for (const auto& p : vc.adapter()->currentPriceProperties().value_or(MCPricePropertyList{})) {
        auto copy = std::make_shared<MCMerchantMenuDishPriceProperty>(*p);
        if (copy->options == std::optional<std::string>(options)) copy->price = NSNumber(fen);
        prices.push_back(copy);
    }
    vc.toPriceSettingVC();
    settleScreens();
    auto nav = vc.navigationController();
    auto pricing = std::dynamic_pointer_cast<MCDishAttrPricingVC>(nav ? nav->topViewController() : nullptr);
    ASSERT_TRUE(pricing);
    pricing->finishChooseHandler(*pricing, prices);
    settleScreens();
}

// The side dish `name` at `fen`, the others as they are.
void priceSideDish(UIViewController& editor, const std::string& name, int fen) {
    auto& vc = dishEditor(editor);
    MCMerchantMenuDishArray sides;
    for (const auto& side : vc.adapter()->currentSubDishes()) {
        auto copy = side->copy();
        if (copy->dishName() == std::optional<std::string>(name)) copy->dishPrice = NSNumber(fen);
        sides.push_back(copy);
    }
    vc.adapter()->setCurrentSubDishes(sides);
}

const std::vector<FieldChange>& fieldChanges() {
    static const std::vector<FieldChange> changes = {
        {"CombinationPrice", "沙茶面",
         // 单独定价: 大份|微辣 at 27, the other combinations as they are.
         [](UIViewController& editor) { priceCombination(editor, "大份|微辣", 2700); },
         [](const Json& stored) { return storedPrice(stored, "priceProps", "options", "大份|微辣", "price") == 2700; }},
        {"Attribute", "沙茶面",
         [](UIViewController& editor) {
             // 规格 gets the option 特大, not offered: no combination changes.
             auto& vc = dishEditor(editor);
             for (const auto& group : vc.adapter()->currentDishAttr())
                 if (group->name == std::optional<std::string>("规格")) {
                     auto option = std::make_shared<MCMerchantMenuDishSubPropertyItem>();
                     option->optionName = "特大";
                     group->list->push_back(option);
                 }
             vc.adapter()->refershDishAttrGroup();
         },
         [](const Json& stored) {
             const Json* size = storedEntry(stored, "propsList", "name", "规格");
             return size && storedEntry(*size, "list", "optionName", "特大");
         }},
        {"SideDish", "沙茶面", [](UIViewController& editor) { priceSideDish(editor, "加卤蛋", 400); },
         [](const Json& stored) { return storedPrice(stored, "auxiliary", "dishName", "加卤蛋", "dishPrice") == 400; }},
        {"OptionNoLongerOffered", "沙茶面",
         [](UIViewController& editor) {
             // 辣度's 微辣 is no longer offered; the options and prices stay as they are.
             for (const auto& group : dishEditor(editor).adapter()->currentDishAttr())
                 if (group->name == std::optional<std::string>("辣度"))
                     for (const auto& option : *group->list)
                         if (option->optionName == std::optional<std::string>("微辣")) option->isAvailable = true;
         },
         [](const Json& stored) {
             const Json* spice = storedEntry(stored, "propsList", "name", "辣度");
             const Json* mild = spice ? storedEntry(*spice, "list", "optionName", "微辣") : nullptr;
             return mild && mild->value("isAvailable", false);
         }},
        {"CombinationPriceInFen", "沙茶面",
         // 小份|不辣 from 15.00 to 15.50: the same whole yuan.
         [](UIViewController& editor) { priceCombination(editor, "小份|不辣", 1550); },
         [](const Json& stored) { return storedPrice(stored, "priceProps", "options", "小份|不辣", "price") == 1550; }},
        {"SideDishPriceInFen", "沙茶面",
         // 加卤蛋 from 3.00 to 3.50.
         [](UIViewController& editor) { priceSideDish(editor, "加卤蛋", 350); },
         [](const Json& stored) { return storedPrice(stored, "auxiliary", "dishName", "加卤蛋", "dishPrice") == 350; }},
        {"Picture", "沙茶面",
         [](UIViewController& editor) {
             UIImagePickerController picker;
             UIImagePickerMediaInfo info;
             info.mediaType = kUTTypeImage;
             info.editedImage = uitest::solidImage(120, 120);
             dishEditor(editor).adapter()->headerEditor()->imagePickerControllerDidFinishPickingMediaWithInfo(picker, info);
             testenv::runUntilIdle();
         },
         [](const Json& stored) { return stored.value("dishPic", "").rfind("uploads/", 0) == 0; }},
        {"SetMealMembers", "双人闽南套餐",
         [](UIViewController& editor) {
             // 花生汤 leaves the set meal.
             auto& vc = dynamic_cast<MCAddSetMealVC&>(editor);
             MCMerchantMenuDishArray members = vc.addMenuDish();
             ASSERT_EQ(members.size(), 3u);
             members.pop_back();
             vc.setAddMenuDish(members);
             vc.reloadSetMealTable();
         },
         [](const Json& stored) { return stored.value("setMealDishList", Json::array()).size() == 2; }},
        {"SetMealMemberPriceInFen", "双人闽南套餐",
         [](UIViewController& editor) {
             // 沙茶面 in the set meal from 18.00 to 18.50.
             // The members keep their counts and order.
             auto& vc = dynamic_cast<MCAddSetMealVC&>(editor);
             for (const auto& m : vc.addMenuDish())
                 if (m->dishId == std::optional<std::string>("M001")) m->dishPrice = NSNumber(1850);
             vc.reloadSetMealTable();
         },
         [](const Json& stored) {
             const Json* noodles = storedEntry(stored, "setMealDishList", "dishId", "M001");
             return noodles && noodles->value("dishPrice", 0) == 1850;
         }},
        {"SetMealMemberOrder", "双人闽南套餐",
         [](UIViewController& editor) {
             // 荔枝肉 goes first, the same members as before.
             auto& vc = dynamic_cast<MCAddSetMealVC&>(editor);
             MCMerchantMenuDishArray members = vc.addMenuDish();
             ASSERT_EQ(members.size(), 3u);
             std::swap(members[0], members[1]);
             vc.setAddMenuDish(members);
             vc.reloadSetMealTable();
         },
         [](const Json& stored) {
             const Json members = stored.value("setMealDishList", Json::array());
             return members.size() == 3 && members[0].value("dishId", "") == "M004";
         }},
    };
    return changes;
}

class DishSaveFieldTest : public DishSaveLostAnswerTest {
protected:
    static void SetUpTestSuite() {
        DishSaveLostAnswerTest::SetUpTestSuite();
        setPictureRoot("/pictures");
    }
    void SetUp() override {
        DishSaveLostAnswerTest::SetUp();
        MCEditDishVC::registerStoryboard();
        MCAddSetMealVC::registerStoryboard();
    }
    // The editor the menu's route opens for the dish as the menu lists it now.
    std::shared_ptr<UIViewController> openEditor(const std::string& name) {
        auto editor = MCDishEditorForDish(dishNamed(reloadMenu(), name), nullptr);
        EXPECT_TRUE(editor);
        if (editor) push(editor);
        return editor;
    }
    // The dish as the simulator stores it.
    static Json stored(const std::string& name) {
        const Json dishes = sim->state("/menuStores/E1001/dishes");
        for (const auto& d : dishes)
            if (d.value("dishName", "") == name) return d;
        return Json::object();
    }
    // The dish saved once as its editor opens it, so that the server holds
    // what the editor sends (its default attribute groups, its price field):
    // the next save differs from it only in the field changed.
    void savedAsTheEditorSendsIt(const std::string& name, const std::string& success) {
        openEditor(name);
        tapRightBarButton();
        settle();
        ASSERT_EQ(countOf(success), 1);
        ASSERT_EQ(nav->topViewController(), home);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
    }
    // The window as drawn, into $MC_TEST_PICTURES when it is set.
    void picture(const std::string& name) const {
        const char* dir = std::getenv("MC_TEST_PICTURES");
        if (!dir) return;
        uitest::windowPicture(window).save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    }
};

class DishSaveFieldLostTest : public DishSaveFieldTest,
                              public ::testing::WithParamInterface<std::tuple<std::size_t, bool>> {};

// A save whose only change is one field (a combination price, an attribute,
// whether an option is offered, a side dish, the picture, a set meal's
// members, a member's price, their order; the prices by half a yuan, which
// the same whole yuan would hide), its answer lost before
// the server (the connection dropped on arrival: nothing done) or after it
// (handled, then reset): the dish read by id is compared in that field too.
// Lost before: 未查到, the editor keeps the change, the server the old value,
// and the next 保存 checks again and sends it once; never the success for a
// save the server never received. Lost after: the success, once.
TEST_P(DishSaveFieldLostTest, AChangeOfOneFieldIsFoundOnlyWhenTheServerHoldsIt) {
    const auto& [index, after] = GetParam();
    const FieldChange& c = fieldChanges()[index];
    const bool setMeal = std::string(c.dish) == "双人闽南套餐";
    const std::string success = setMeal ? "更新套餐成功" : "更新菜品成功";
    savedAsTheEditorSendsIt(c.dish, success);
    auto editor = openEditor(c.dish);
    ASSERT_TRUE(editor);
    c.change(*editor);
    ASSERT_FALSE(c.holds(stored(c.dish)));

    sim->overridePath(kUpdate, {{"loseReply", after ? "reset" : "drop"}, {"times", 1}});
    tapRightBarButton();
    settle();
    EXPECT_EQ(sim->requestsTo(kUpdate).size(), 1u);
    EXPECT_EQ(sim->requestsTo(kDishRead).size(), setMeal ? 2u : 1u) << "looked up by its id";
    if (after) {
        EXPECT_EQ(countOf(success), 1);
        EXPECT_EQ(nav->topViewController(), home);
        EXPECT_TRUE(c.holds(stored(c.dish)));
        return;
    }
    EXPECT_EQ(countOf(success), 0) << "the server never received it";
    EXPECT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
    EXPECT_EQ(nav->topViewController(), editor) << "the editor keeps the change";
    EXPECT_FALSE(c.holds(stored(c.dish)));
    picture(std::string("not-found-") + c.name);

    testenv::advance(MCChangeOutcome::kMessageSeconds);
    tapRightBarButton(); // checked again, then sent
    settle();
    EXPECT_EQ(countOf(success), 1);
    EXPECT_EQ(sim->requestsTo(kUpdate).size(), 2u);
    EXPECT_EQ(nav->topViewController(), home);
    EXPECT_TRUE(c.holds(stored(c.dish)));
    sim->clearOverride(kUpdate);
}

INSTANTIATE_TEST_SUITE_P(Fields, DishSaveFieldLostTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, fieldChanges().size()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<std::size_t, bool>>& info) {
                             return std::string(fieldChanges()[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) ? "_LostAfterTheServer" : "_LostBeforeTheServer");
                         });

// A server whose dish read leaves out the combination prices and attributes
// cannot show whether a save that changed a combination price landed: the
// editor says 无法确认 (never the success, never 未查到), keeps the change and
// asks before it sends again: 取消 sends nothing, 继续 sends it once.
TEST_F(DishSaveFieldTest, AFieldTheReadLeavesOutCannotBeJudgedAndTheNextSaveAsksFirst) {
    savedAsTheEditorSendsIt("沙茶面", "更新菜品成功");
    auto editor = openEditor("沙茶面");
    ASSERT_TRUE(editor);
    fieldChanges()[0].change(*editor);
    // The dish as such a read returns it: everything but the attributes and their prices.
    Json dish = stored("沙茶面");
    dish.erase("propsList");
    dish.erase("priceProps");
    dish["groups"] = Json::array({{{"id", "G01"}, {"name", "特色菜推荐"}}, {{"id", "G02"}, {"name", "热菜"}}});
    sim->overridePath(kDishRead, {{"json", {{"returnCode", "00"}, {"returnMsg", "成功"}, {"dishDesc", dish}}}});
    sim->overridePath(kUpdate, {{"loseReply", "drop"}, {"times", 1}});
    tapRightBarButton();
    settle();
    ASSERT_EQ(sim->requestsTo(kDishRead).size(), 1u);
    EXPECT_EQ(countOf("更新菜品成功"), 0);
    EXPECT_EQ(countOf(MCChangeOutcome::kNotFound), 0) << "nothing read tells it was not made";
    EXPECT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kCannotTell);
    EXPECT_EQ(nav->topViewController(), editor);
    picture("dish-combination-price-cannot-tell");

    const std::string question = "上次操作的结果无法确认，再次提交可能重复，是否继续？";
    for (const char* answer : {"取消", "继续"}) {
        SCOPED_TRACE(answer);
        testenv::advance(MCChangeOutcome::kMessageSeconds);
        tapRightBarButton();
        settle();
        ASSERT_TRUE(uitest::findViewWithText(*window, question)) << ::testing::PrintToString(uitest::visibleTexts(*window));
        if (answer == std::string("取消")) picture("dish-combination-price-asks-before-sending");
        UIButton* button = uitest::findButtonWithTitle(*window, answer);
        ASSERT_TRUE(button);
        uitest::tap(*button);
        settle();
        EXPECT_FALSE(uitest::findViewWithText(*window, question));
    }
    EXPECT_EQ(sim->requestsTo(kUpdate).size(), 2u) << "继续 sent it, 取消 did not";
    EXPECT_EQ(countOf("更新菜品成功"), 1);
    EXPECT_EQ(nav->topViewController(), home);
    EXPECT_TRUE(fieldChanges()[0].holds(stored("沙茶面")));
    sim->clearOverride(kDishRead);
}

} // namespace
