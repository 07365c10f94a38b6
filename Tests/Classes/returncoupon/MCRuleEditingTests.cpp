// Rule editing through the screens against the store simulator: the rule
// list with its cards, adding, changing and deleting rules through the
// editor, the save by the back button (what is sent, the stored copy after
// "00", a failed save kept for another try), the editor's checks in their
// order, what its fields accept, and the small screen's keyboard offset.

#include "Classes/returncoupon/MCAddOrModifyRuleVC.h"
#include "Classes/returncoupon/MCEditeRuleVC.h"
#include "Classes/returncoupon/MCReturnCouponParam.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/returncoupon/ActivityTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <regex>

namespace {

// Root of the navigation stack in these tests. The rule list is pushed above it, so a save that
// leaves the list lands here, and a test can tell that by asking for this type at the top.
class SettingsStandIn : public MCBaseVC {
public:
    std::string className() const override { return "SettingsStandIn"; }
};

// Helpers that tap, type and read the screens as a person would. They all work on whatever is at
// the top of `nav`, so a test calls openList first; until then `window` and `nav` are null.
// Nothing reaches the server until tapBack, which lets tests look at the edited list beforehand.
class RuleEditingTest : public ActivityTest {
protected:
    // Old storyboard registrations are cleared before the two screens register, so openList and
    // the list's own step to the editor find just these. A failed sign-in or refresh ends the
    // set-up, and the test body does not run.
    void SetUp() override {
        ActivityTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCAddOrModifyRuleVC::registerStoryboard();
        MCEditeRuleVC::registerStoryboard();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_EQ(refresh(), "00"); // R11 (100/10, any spending), R13 (200/20, from 100)
    }
    // The window may be null here, when a test stopped before openList. The screens are let go and
    // the queued work is run while the base fixture is still up. The screen size is reset because
    // the keyboard test changes it.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        testenv::runUntilIdle();
        UIScreen::mainScreen().resetForTesting();
        UIStoryboard::removeAllRegistrationsForTesting();
        ActivityTest::TearDown();
    }

    // The activity's rules in force, fetched as the settings screen does.
    static Rules activityRules() {
        // The optional tells "no answer yet" from "answered with no rules", so an empty activity
        // still ends the wait below.
        std::optional<Rules> rules;
        MCCouponManager::sharedInstance()->getReturnCouponActivityInfoWithCallback(
            [&](const std::shared_ptr<MCReturnCouponInfo>& info, const std::string&) {
                // Rules marked deleted are left out, and a missing info or rule list gives an
                // empty result. If no answer comes, the check fails but the caller still gets an
                // empty list.
                Rules inForce;
                if (info && info->rules)
                    for (const auto& r : *info->rules)
                        if (r->isDeleted == "0") inForce.push_back(r);
                rules = inForce;
            });
        EXPECT_TRUE(testenv::runUntil([&] { return rules.has_value(); }));
        return rules.value_or(Rules{});
    }

    void openList(Rules rules) {
        nav = std::make_shared<UINavigationController>(std::make_shared<SettingsStandIn>());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        auto vc = std::dynamic_pointer_cast<MCAddOrModifyRuleVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCAddOrModifyRuleVC"));
        ASSERT_TRUE(vc);
        // The rules are handed over before the push, so that the list has them when its view is
        // first shown.
        vc->rules = std::move(rules);
        nav->pushViewController(vc, true);
        settle();
    }
    static void settle() {
        // Time moves on a second so that screen changes can end, then the work they queued is run.
        testenv::advance(1);
        testenv::runUntilIdle();
    }

    template <class T>
    T* top() const {
        // Gives null when the top screen is of another type, so tests also use it to check which
        // screen is showing.
        return dynamic_cast<T*>(nav->topViewController().get());
    }
    // Dereferences without a check: call it only while the rule list is on top, not while the
    // editor is.
    MCAddOrModifyRuleVC& list() const { return *top<MCAddOrModifyRuleVC>(); }
    MCReturnRuleCell* card(NSInteger row) const {
        UITableView& table = *list().tableView();
        // A table has cells only for rows it has laid out, so the layout is brought up to date
        // before the cell is asked for.
        table.layoutIfNeeded();
        return dynamic_cast<MCReturnRuleCell*>(table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)).get());
    }
    // Each card becomes four strings: threshold, coupon text, condition, and whether the delete
    // button shows. A row without a cell gets a placeholder, so the number of entries still equals
    // the number of rows.
    std::vector<std::vector<std::string>> cards() const {
        std::vector<std::vector<std::string>> out;
        for (NSInteger i = 0; i < list().tableView()->numberOfRowsInSection(0); ++i) {
            auto* c = card(i);
            if (!c) {
                out.push_back(std::vector<std::string>{"<no cell>"});
                continue;
            }
            out.push_back(std::vector<std::string>{c->cost()->text().value_or(""), c->content()->text().value_or(""),
                                           c->use()->text().value_or(""),
                           c->deleteBtn()->isHidden() ? "no delete" : "delete"});
        }
        return out;
    }
    // The navigation bar's buttons, tapped as a person would.
    UIButton* barButton(bool left) const { return uitest::barButton(*nav, left); }
    // Only queued work is run here, no time passes, so a message raised by the tap is still
    // showing afterwards. Callers that expect a change of screen settle for themselves.
    void tapBar(bool left) {
        UIButton* b = barButton(left);
        ASSERT_TRUE(b);
        uitest::tap(*b);
        testenv::runUntilIdle();
    }
    void tapBack() { tapBar(true); }
    void tapCard(NSInteger row) {
        ASSERT_TRUE(card(row));
        uitest::tap(*card(row));
        settle();
    }
    void tapDelete(NSInteger row) {
        ASSERT_TRUE(card(row));
        uitest::tap(*card(row)->deleteBtn());
        testenv::runUntilIdle();
    }
    // Types into the editor's three fields (replacing what they hold) and
    // taps "保存"; a nullptr leaves a field as it is.
    void fillAndSave(const char* cost, const char* content, const char* use) {
        // Needs the editor on top. A failed check here leaves only this helper, so callers check
        // the resulting screen again.
        auto* editor = top<MCEditeRuleVC>();
        ASSERT_TRUE(editor);
        UITextField* fields[] = {editor->cost(), editor->content(), editor->use()};
        const char* texts[] = {cost, content, use};
        for (int i = 0; i < 3; ++i) {
            if (!texts[i]) continue;
            // Typing adds to what the field holds, hence the emptying first. The new text then
            // goes in through typeText, so the field's own limits on digits and length apply to
            // it.
            fields[i]->setText("");
            uitest::typeText(*fields[i], texts[i]);
        }
        tapBar(false);
        settle();
    }
    // The message of the editor's last HUD (its detail text when it has one).
    static std::string editorMessage(MCEditeRuleVC& editor) {
        // The last HUD found in the view counts as the current message.
        auto huds = uitest::findAll<ProgressHud>(*editor.view());
        if (huds.empty()) return "<none>";
        const ProgressHud& hud = *huds.back();
        return hud.detailsLabelText().empty() ? hud.labelText() : hud.detailsLabelText();
    }
    static Json sentRules() {
        const auto reqs = sim->requestsTo(kUpdatePath);
        if (reqs.empty()) return Json();
        // The rule list travels as JSON text inside the request's own "params" field, so it is
        // parsed a second time. With no request, or no such field, the result is a null Json,
        // which equals no expected array. Only the latest request is read, which matters after a
        // second try.
        return Json::parse(reqs.back()["params"].value("params", "null"));
    }
    // Takes the screen by reference because it may already have left the stack: the caller must
    // hold a shared pointer from before the back tap. The operation exists only once the server
    // has accepted the save.
    static void waitForStore(MCAddOrModifyRuleVC& vc) {
        ASSERT_TRUE(vc.storeOperation());
        ASSERT_TRUE(testenv::runUntil([&] { return vc.storeOperation()->isFinished(); }));
        testenv::runUntilIdle();
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> nav;
};

// The five fields expected for each rule sent, all of them strings, the amounts and the deleted
// mark ("0" or "1") included.
Json sentRule(const std::string& id, const char* amount, const char* content, const char* limit, const char* deleted) {
    return {{"id", id}, {"amount", amount}, {"couponContent", content}, {"consumeAmountLimit", limit},
            {"isDeleted", deleted}};
}

TEST_F(RuleEditingTest, CardsShowTheRulesAndTheLastRuleCannotBeDeleted) {
    openList(activityRules());
    EXPECT_EQ(list().title(), "返券规则");
    EXPECT_EQ(cards(), (std::vector<std::vector<std::string>>{{"100", "10元代金券", "任意消费可用", "delete"},
                                                              {"200", "20元代金券", "消费满100元可使用", "delete"}}));
    EXPECT_EQ(list().tableView()->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 81);

    // A rule without a least spending shows (and gets) "0".
    auto bare = std::make_shared<MCCouponRuleInfo>();
    // The least spending is left unset on purpose. The list and the test share this object, so the
    // "0" the list fills in can be read from `bare` below.
    bare->ruleId = "X";
    bare->amount = "30";
    bare->couponContent = "3";
    bare->isDeleted = "0";
    list().passValue(bare, "add");
    EXPECT_EQ(cards().back(), (std::vector<std::string>{"30", "3元代金券", "任意消费可用", "delete"}));
    EXPECT_EQ(bare->consumeAmountLimit, "0");

    // The higher row goes first, so row 0 still means R11 afterwards. Deleted rules are kept in
    // the order of deletion, X and then R11, even though X was never on the server. With one card
    // left, its delete button disappears.
    tapDelete(2);
    tapDelete(0);
    EXPECT_EQ(cards(), (std::vector<std::vector<std::string>>{{"200", "20元代金券", "消费满100元可使用", "no delete"}}));
    ASSERT_EQ(list().deleteRules.size(), 2u);
    EXPECT_EQ(list().deleteRules[0]->ruleId, "X");
    EXPECT_EQ(list().deleteRules[1]->ruleId, "R11");
    EXPECT_EQ(list().deleteRules[1]->isDeleted, "1");
    EXPECT_TRUE(sim->requestsTo(kUpdatePath).empty()) << "nothing is sent before the back button";
}

TEST_F(RuleEditingTest, RulesAddedChangedAndDeletedAreSentWholeAndStoredAsTheServerKeepsThem) {
    openList(activityRules());

    // Add 300 -> 30, usable from 0.
    tapBar(false);
    ASSERT_TRUE(top<MCEditeRuleVC>());
    EXPECT_EQ(top<MCEditeRuleVC>()->title(), "编辑返券规则");
    fillAndSave("300", "30", "0");
    ASSERT_TRUE(top<MCAddOrModifyRuleVC>());
    ASSERT_EQ(list().rules.size(), 3u);
    // The server has not seen this rule yet, so its id is made on the device: 32 hexadecimal
    // digits.
    const std::string newId = list().rules[2]->ruleId.value_or("");
    EXPECT_TRUE(std::regex_match(newId, std::regex("[0-9A-Fa-f]{32}"))) << newId;

    // Change R13 (shown with its values) to 250 -> 25 from 120; it keeps its id.
    tapCard(1);
    auto* editor = top<MCEditeRuleVC>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->cost()->text(), "200");
    EXPECT_EQ(editor->content()->text(), "20");
    EXPECT_EQ(editor->use()->text(), "100");
    fillAndSave("250", "25", "120");
    ASSERT_TRUE(top<MCAddOrModifyRuleVC>());
    EXPECT_EQ(list().rules[1]->ruleId, "R13");

    tapDelete(0); // R11

    sim->clearRequests();
    // Held here because the save takes the list off the stack, while waitForStore still needs it.
    auto vc = std::static_pointer_cast<MCAddOrModifyRuleVC>(nav->topViewController());
    tapBack();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // Rules still in force come first, in list order, and the deleted ones follow with "1". R11
    // was the first card, yet it is sent last.
    EXPECT_EQ(sentRules(), Json::array({sentRule("R13", "250", "25", "120", "0"),
                                        sentRule(newId, "300", "30", "0", "0"),
                                        sentRule("R11", "100", "10", "0", "1")}));
    EXPECT_EQ(sim->requestsTo(kUpdatePath).back()["params"].size(), 1u) << "the rule list alone";
    waitForStore(*vc);
    settle();
    EXPECT_TRUE(top<SettingsStandIn>()) << "back to the settings screen";
    // The first check ties the stored copy to the server's state, the second pins the actual
    // values, so two lists wrong in the same way cannot pass. R11 is gone from both.
    EXPECT_EQ(describe(storedRules()), serverRulesInForce("E1001"));
    EXPECT_EQ(describe(storedRules()),
              (std::vector<std::string>{"R13 250/25/-", newId + " 300/30/-"}));
}

TEST_F(RuleEditingTest, AFailedSaveKeepsTheChangesAndTheBackButtonTriesAgain) {
    openList(activityRules());
    tapDelete(1); // R13
    auto vc = std::static_pointer_cast<MCAddOrModifyRuleVC>(nav->topViewController());

    // The refusal is used up by one request, so the second tap on back gets the simulator's normal
    // answer.
    sim->overridePath(kUpdatePath, {{"returnCode", "03"}, {"times", 1}});
    tapBack();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::runUntilIdle();
    EXPECT_EQ(uitest::lastHudText(), "更新返券规则失败，点返回再试一次");
    EXPECT_EQ(top<MCAddOrModifyRuleVC>(), vc.get()) << "the screen stays";
    EXPECT_EQ(cards().size(), 1u);
    // No storing was started, which is why the stored copy checked next still holds both rules,
    // R13 included.
    EXPECT_FALSE(vc->storeOperation());
    EXPECT_EQ(describe(storedRules()), (std::vector<std::string>{"R11 100/10/-", "R13 200/20/-"}));

    tapBack(); // while the message still shows
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // The refused request counts too, as the log is not cleared between the two tries.
    ASSERT_EQ(sim->requestsTo(kUpdatePath).size(), 2u);
    // R13 is sent as deleted again: the failed save did not lose the list of deleted rules.
    EXPECT_EQ(sentRules(), Json::array({sentRule("R11", "100", "10", "0", "0"),
                                        sentRule("R13", "200", "20", "100", "1")}));
    waitForStore(*vc);
    settle();
    EXPECT_TRUE(top<SettingsStandIn>());
    EXPECT_EQ(describe(storedRules()), (std::vector<std::string>{"R11 100/10/-"}));
    EXPECT_EQ(describe(storedRules()), serverRulesInForce("E1001"));
}

TEST_F(RuleEditingTest, TheEditorChecksItsFieldsInOrder) {
    struct Case {
        const char* name;
        // Row 1 is R13 (200/20, from 100), and row 0 is R11, whose threshold of 100 the
        // repeated-threshold cases run into.
        int modifyRow; // -1: adding
        const char *cost, *content, *use;
        const char* message; // nullptr: saved
    };
    // Empty fields are checked first, then ranges, then repeated thresholds, each from the first
    // field to the last. Threshold and coupon value must lie in 1 to 99999; the least spending may
    // also be 0. Thresholds are compared as numbers, so "0100" meets R11's 100, and a changed rule
    // is not compared with itself.
    const Case cases[] = {
        {"no threshold", -1, "", "10", "0", "消费数为空，请填写"},
        {"no coupon value", -1, "300", "", "0", "返券金额为空，请填写"},
        {"no least spending", -1, "300", "10", "", "满用金额为空，请填写"},
        {"threshold 0", -1, "0", "10", "0", "消费金额不能是0或者大于100000，请修改"},
        {"threshold 100000", -1, "100000", "10", "0", "消费金额不能是0或者大于100000，请修改"},
        {"both bad: threshold first", -1, "0", "0", "100000", "消费金额不能是0或者大于100000，请修改"},
        {"coupon value 0", -1, "300", "0", "0", "返券金额不能是0或者大于100000，请修改"},
        {"coupon value 100000", -1, "300", "100000", "0", "返券金额不能是0或者大于100000，请修改"},
        {"least spending 100000", -1, "300", "10", "100000", "满用金额不能是0或者大于100000，请修改"},
        {"threshold of another rule", -1, "100", "10", "0", "对不起，不能设置相同消费额的返券规则"},
        {"the same threshold with a zero before it", -1, "0100", "10", "0", "对不起，不能设置相同消费额的返券规则"},
        {"changed to another rule's threshold", 1, "100", nullptr, nullptr, "对不起，不能设置相同消费额的返券规则"},
        {"threshold 99999, least spending 0", -1, "99999", "99999", "0", nullptr},
        {"threshold 1, coupon value 1, least spending 99999", -1, "1", "1", "99999", nullptr},
        {"own old threshold kept", 1, nullptr, "30", nullptr, nullptr},
        {"own old threshold with a zero before it", 1, "0200", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHud::resetLogForTesting();
        // Each case starts again from the server's two rules. A saved edit changes only the open
        // list, since back is never tapped, so no case affects the next.
        openList(activityRules());
        if (c.modifyRow < 0)
            tapBar(false);
        else
            tapCard(c.modifyRow);
        auto editor = std::dynamic_pointer_cast<MCEditeRuleVC>(nav->topViewController());
        ASSERT_TRUE(editor);
        fillAndSave(c.cost, c.content, c.use);
        if (c.message) {
            EXPECT_EQ(nav->topViewController(), editor) << "the editor stays";
            EXPECT_EQ(editorMessage(*editor), c.message);
            // The flag is down after every kind of refusal, the repeated threshold included.
            EXPECT_FALSE(editor->hasAmount);
            // Lets the message run its full 0.75 seconds and a little more before its duration is
            // read from the log.
            testenv::advance(0.75 + 0.5);
            EXPECT_NEAR(uitest::lastHudDuration(), 0.75, 1e-9);
        } else {
            ASSERT_TRUE(top<MCAddOrModifyRuleVC>()) << "saved and back to the list";
            if (c.modifyRow < 0) {
                ASSERT_EQ(list().rules.size(), 3u);
                EXPECT_EQ(list().rules[2]->amount, c.cost);
                EXPECT_EQ(list().rules[2]->couponContent, c.content);
                EXPECT_EQ(list().rules[2]->consumeAmountLimit, c.use);
            } else {
                ASSERT_EQ(list().rules.size(), 2u);
                EXPECT_EQ(list().rules[1]->ruleId, "R13");
                EXPECT_EQ(list().rules[1]->amount, "200") << "kept as a number, without the zero";
            }
        }
        window->setRootViewController(nullptr);
        settle();
    }
}

TEST_F(RuleEditingTest, AmountFieldsTakeAtMostSixDigits) {
    openList(activityRules());
    tapBar(false);
    auto* editor = top<MCEditeRuleVC>();
    ASSERT_TRUE(editor);
    struct Case {
        const char* typed;
        // How many of the typed characters the field let in.
        int accepted;
        const char* text;
    };
    const Case cases[] = {
        {"12a4", 3, "124"},       // letters pasted or typed never arrive
        {"1234567", 6, "123456"}, // the seventh digit is refused
        {"８8", 1, "8"},           // full-width digits are no digits here
        {"-5", 1, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        editor->cost()->setText("");
        EXPECT_EQ(uitest::typeText(*editor->cost(), c.typed), c.accepted);
        EXPECT_EQ(editor->cost()->text(), c.text);
    }
    // A pasted text that would pass six characters is refused whole.
    editor->use()->setText("1234");
    // An insertion at the end: 4 characters and 3 more would make 7, so none of the three is
    // taken. The next call replaces all 4 with 5, which leaves 5 and fits.
    EXPECT_FALSE(editor->use()->replaceCharactersInRange(NSRange{4, 0}, "567"));
    EXPECT_TRUE(editor->use()->replaceCharactersInRange(NSRange{0, 4}, "99999"));
    EXPECT_EQ(editor->use()->text(), "99999");
    // A longer text from the server can still be shortened from its end.
    editor->content()->setText("12345678");
    EXPECT_TRUE(editor->content()->replaceCharactersInRange(NSRange{7, 1}, ""));
    EXPECT_EQ(editor->content()->text(), "1234567");
}

TEST_F(RuleEditingTest, OnTheSmallScreenTheFormMovesUpWhileTheLeastSpendingIsEdited) {
    struct Case {
        CGSize screen;
        bool editUse;
        // The first case comes to 480 - 216 - 20 - 44 - 210 = -10, so the form moves up by 10.
        // With the threshold field edited, or on the taller screen, it stays where it is.
        double top; // while the keyboard shows
    };
    const Case cases[] = {
        {CGSizeMake(320, 480), true, 480 - 216 - 20 - 44 - 210.0},
        {CGSizeMake(320, 480), false, 0},
        {CGSizeMake(375, 667), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.height);
        // Set before the screens are built, so that they are laid out for this size.
        UIScreen::mainScreen().setSize(c.screen);
        openList(activityRules());
        tapBar(false);
        auto* editor = top<MCEditeRuleVC>();
        ASSERT_TRUE(editor);
        const double formY = editor->form()->frame().origin.y;
        // The field takes the focus before the keyboard is announced, because the offset depends
        // on which field is being edited.
        ASSERT_TRUE((c.editUse ? editor->use() : editor->cost())->becomeFirstResponder());
        const double h = c.screen.height;
        // The keyboard slides in from just below the screen to its bottom 216 points. Advancing
        // 0.3 seconds takes the clock past the 0.25 second animation, so the form is read at rest.
        postKeyboardFrameChange(CGRectMake(0, h, c.screen.width, 216), CGRectMake(0, h - 216, c.screen.width, 216),
                                0.25);
        testenv::advance(0.3);
        EXPECT_EQ(editor->top, c.top);
        EXPECT_EQ(editor->form()->frame().origin.y, formY + c.top);
        // The same move backwards: the offset must return to 0 and the form to the place noted
        // before the keyboard came.
        postKeyboardFrameChange(CGRectMake(0, h - 216, c.screen.width, 216), CGRectMake(0, h, c.screen.width, 216),
                                0.25);
        testenv::advance(0.3);
        EXPECT_EQ(editor->top, 0);
        EXPECT_EQ(editor->form()->frame().origin.y, formY);
        window->setRootViewController(nullptr);
        settle();
    }
}

} // namespace
