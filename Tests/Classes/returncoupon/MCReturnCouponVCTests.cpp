// The return-coupon entry screen against the store simulator: the layout for
// a running activity (picture, rules box, amount keypad) and for one that is
// not running (the closed view), a fresh layout on every appearance, failures
// that leave the screen alone, the keypad's place for an employee, the record
// button by role and rights, and the typed amount handed on.

#include "Classes/coupon/MCReturnAndCheckRecordVC.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Tests/Classes/returncoupon/ReturnCouponScreenFixture.h"

namespace {

// Reports the class name it was given, so a test can tell by className() which screen the
// navigation stack ended up on without loading the real one.
class StandIn : public MCBaseVC {
public:
    explicit StandIn(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }

private:
    std::string name_;
};

// Amounts travel as strings, and the id comes back as the first word of each line that describe()
// yields, which is how the tests tell rules apart.
Json rule(const char* id, const char* amount, const char* content) {
    return {{"id", id}, {"amount", amount}, {"couponContent", content}, {"isDeleted", "0"}, {"consumeAmountLimit", "0"}};
}

// An activity reply with these status and rules.
Json activityReply(const char* status, const Json& rules) {
    return {{"returnCode", "00"},
            {"returnMsg", "成功"},
            {"data", {{"status", status}, {"deadlineDay", "15"}, {"rules", rules}}}};
}

using EntryTest = ReturnCouponScreenTest;

TEST_F(EntryTest, RunningActivityShowsTheRulesOverTheAmountKeypad) {
    signInAs(MCLoginTypeBoss, 0);
    sim->overridePath(kActivityPath,
                      {{"json", activityReply("1", Json::array({rule("A", "100", "10"), rule("B", "200", "30"),
                                                                rule("C", "50", "5")}))}});
    auto vc = openEntry();
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->title(), "返券");
    EXPECT_TRUE(vc->closeCouponView()->isHidden());
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey), "1");
    // The rules keep the order of the reply and are not sorted by amount: C, with the smallest
    // amount, stays last.
    EXPECT_EQ(describe(vc->sendRules), (std::vector<std::string>{"A 100/10/-", "B 200/30/-", "C 50/5/-"}));

    // With H = 667 the keypad is K = 266.8 + 70 = 336.8 high, and Y = 667 - 336.8 - 64 = 266.2 is
    // both its top edge and the height of the picture above it.
    const double H = 667, K = H * 0.4 + 70, Y = H - K - 64;
    ASSERT_TRUE(vc->keyBoard());
    EXPECT_EQ(vc->keyBoard()->type(), "1");
    EXPECT_EQ(vc->keyBoard()->title()->text(), "消费金额");
    EXPECT_TRUE(sameFrame(vc->keyBoard()->frame(), CGRectMake(0, Y, 375, K)));
    EXPECT_EQ(vc->keyBoard()->delegate(), static_cast<KeyBoardDelegate*>(vc.get()));
    ASSERT_TRUE(vc->pictureView());
    EXPECT_TRUE(sameFrame(vc->pictureView()->frame(), CGRectMake(0, 0, 375, Y)));
    EXPECT_TRUE(vc->pictureView()->image()) << "home_above_bg";

    // Three rules, three lines, no line break after the last.
    UITextView* box = vc->rulesView();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "消费满100元返10元\n消费满200元返30元\n消费满50元返5元");
    // Here the box starts at x = 67.5 and y = 63.1, and keeps its 240 by 140 size whatever the
    // text.
    EXPECT_TRUE(sameFrame(box->frame(), CGRectMake((375 - 240) / 2.0, (Y - 140) / 2, 240, 140)))
        << "centred in the picture";
    EXPECT_FALSE(box->isEditable());
    ASSERT_TRUE(box->attributedText());
    const auto attributes = box->attributedText()->attributesAtIndex(0);
    ASSERT_TRUE(attributes.font && attributes.paragraphStyle);
    EXPECT_DOUBLE_EQ(attributes.font->pointSize(), 20);
    EXPECT_DOUBLE_EQ(attributes.paragraphStyle->lineSpacing, 10);
    // Centred: the space above the text is half of what the text and its
    // spacing leave of the box.
    NSTextAttributes font;
    font.font = UIFont::systemFontOfSize(20);
    // The width is fixed to that of the box and the height left practically unbounded, so the
    // measured height is that of the whole text rather than one cut off at 140.
    const CGSize text = kt_sizeWithMaxSize(box->text(), CGSizeMake(240, 10000), font);
    EXPECT_GT(box->contentInset().top, 0);
    // Solved for the inset this is (140 - text height - 40) / 2, where the 40 is 10 for each of
    // the three lines plus 10 more. A text 70 high would get an inset of 15. The check above needs
    // a text height below 100.
    EXPECT_DOUBLE_EQ(box->contentInset().top * 2 + text.height + 3 * 10 + 10, 140);
}

TEST_F(EntryTest, AnActivityNotRunningShowsTheClosedViewWithTheWayToItsSettings) {
    struct Case {
        // Covers the ways an activity can be not running: a status other than "1", the store's own
        // reply for a shop without settings, and a reply that has no status at all. The rules that
        // came with the reply, or the defaults, are still handed to sendRules although none are
        // displayed.
        const char* name;
        Json reply;              // of the activity fetch (null: the store's own)
        bool twoStoreBoss;       // E2001: never set up, with default rules
        const char* status;      // "activity_status" afterwards
        std::vector<std::string> rules;
    };
    const Case cases[] = {
        {"stopped", activityReply("2", Json::array({rule("A", "100", "10")})), false, "2", {"A 100/10/-"}},
        {"never set up", Json(), true, "0", {"D1 100/10/-", "D2 200/20/-"}},
        {"no status", Json{{"returnCode", "00"}, {"data", {{"rules", Json::array()}}}}, false, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case relies on the store's own reply, so the override made by the first must
        // be gone before it starts. The stored status must not carry over either, because the last
        // case expects none.
        sim->reset();
        freshDatabase();
        // The assertion macro contains an if/else of its own, which gtest guards against a
        // dangling else, so the else below still belongs to this if.
        if (c.twoStoreBoss)
            ASSERT_TRUE(signInBoss(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2001"));
        else
            signInAs(MCLoginTypeBoss, 0);
        if (!c.reply.is_null()) sim->overridePath(kActivityPath, {{"json", c.reply}});
        auto vc = openEntry();
        ASSERT_TRUE(vc);
        EXPECT_FALSE(vc->closeCouponView()->isHidden());
        EXPECT_TRUE(uitest::isShown(*vc->closeCouponView()));
        EXPECT_FALSE(vc->keyBoard());
        EXPECT_FALSE(vc->pictureView());
        EXPECT_FALSE(vc->rulesView());
        // A null status stands for a key that is absent, which differs from one stored as an empty
        // string. The conditional also keeps a null pointer from reaching the std::string
        // constructor.
        EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey),
                  c.status ? std::optional<std::string>(c.status) : std::nullopt);
        EXPECT_EQ(describe(vc->sendRules), c.rules);

        // Empties the request log, so the last entry checked below can only come from the tap.
        UIStoryboard::resetForTesting();
        uitest::tap(*vc->openCouponButton());
        testenv::advance(1);
        ASSERT_FALSE(UIStoryboard::requests().empty());
        EXPECT_EQ(UIStoryboard::requests().back().storyboard, "Setting");
        EXPECT_EQ(UIStoryboard::requests().back().identifier, "MCReturnCouponSettingVC");
        // Takes this case's screen out of the window before the next round resets the simulator
        // and the database beneath it.
        if (window) window->setRootViewController(nullptr);
    }
}

TEST_F(EntryTest, EveryAppearanceLaysTheScreenOutAnewForTheStatusThen) {
    signInAs(MCLoginTypeBoss, 0);
    auto vc = openEntry();
    ASSERT_TRUE(vc);
    ASSERT_TRUE(vc->keyBoard());
    EXPECT_EQ(vc->rulesView()->text(), "消费满100元返10元\n消费满200元返20元");

    // Shown again with a changed rule: one keypad, picture and box, the new text.
    sim->overridePath(kActivityPath, {{"json", activityReply("1", Json::array({rule("A", "300", "40")}))}});
    // Two appearances in a row, so views that were added without removing the old ones would show
    // up in the counts below.
    appearAgain();
    appearAgain();
    EXPECT_EQ(countSubviews<MCCouponKeyBoard>(*vc->view()), 1u);
    EXPECT_EQ(countSubviews<UIImageView>(*vc->view()), 1u);
    EXPECT_EQ(countSubviews<UITextView>(*vc->view()), 1u);
    EXPECT_EQ(vc->rulesView()->text(), "消费满300元返40元");
    EXPECT_TRUE(vc->closeCouponView()->isHidden());

    // Stopped meanwhile: the keypad goes, the closed view shows.
    sim->overridePath(kActivityPath, {{"json", activityReply("2", Json::array({rule("A", "300", "40")}))}});
    // Only the status differs from the previous reply; the rule is the same, so the status alone
    // decides which layout appears.
    appearAgain();
    EXPECT_EQ(countSubviews<MCCouponKeyBoard>(*vc->view()), 0u);
    EXPECT_EQ(countSubviews<UITextView>(*vc->view()), 0u);
    EXPECT_TRUE(uitest::isShown(*vc->closeCouponView()));

    // Running again: the keypad is back over a hidden closed view.
    sim->overridePath(kActivityPath, {{"json", activityReply("1", Json::array({rule("A", "300", "40")}))}});
    appearAgain();
    EXPECT_EQ(countSubviews<MCCouponKeyBoard>(*vc->view()), 1u);
    EXPECT_TRUE(vc->closeCouponView()->isHidden());
    EXPECT_TRUE(uitest::isShown(*vc->keyBoard()));
}

TEST_F(EntryTest, AFailedFetchLeavesTheScreenAndTheStoredCopyWithoutAMessage) {
    signInAs(MCLoginTypeBoss, 0);
    auto vc = openEntry();
    ASSERT_TRUE(vc && vc->keyBoard());
    // The layout counter and the keypad's address are compared together: a rebuilt keypad might by
    // chance get the old address, but the counter would still have moved.
    const auto layouts = vc->layouts();
    const auto* keypad = vc->keyBoard();
    // Three kinds of failure: a refusal by return code, an HTTP error status, and a body that is
    // not JSON.
    const Json failures[] = {
        {{"returnCode", "03"}},
        {{"status", 502}, {"body", "bad gateway"}},
        {{"body", "<html>busy</html>"}},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.dump());
        sim->overridePath(kActivityPath, failure);
        // Clears earlier messages, so the empty list expected below speaks for this failure alone.
        ProgressHud::resetLogForTesting();
        appearAgain();
        EXPECT_EQ(vc->layouts(), layouts);
        EXPECT_EQ(vc->keyBoard(), keypad);
        EXPECT_TRUE(uitest::hudTexts().empty());
        EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey), "1");
        EXPECT_EQ(describe(storedRules()), (std::vector<std::string>{"R11 100/10/-", "R13 200/20/-"}));
    }

    // Never set up, and the defaults refused: "0" is stored, nothing laid out.
    sim->overridePath(kActivityPath, {{"json", activityReply("0", Json::array())}});
    // A status of "0" leads to a second request, for the default rules, and this makes that one
    // fail after the first has succeeded.
    sim->overridePath(kDefaultPath, {{"returnCode", "03"}});
    appearAgain();
    EXPECT_EQ(vc->layouts(), layouts);
    EXPECT_EQ(vc->keyBoard(), keypad);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey), "0");
    // The empty rule list in the "0" reply does not replace the stored rules; only the status has
    // changed.
    EXPECT_EQ(describe(storedRules()), (std::vector<std::string>{"R11 100/10/-", "R13 200/20/-"}));
}

TEST_F(EntryTest, TheKeypadSitsAboveTheEmployeesTabBar) {
    const double H = 667, K = H * 0.4 + 70, Y = H - K - 64;
    struct Case {
        NSInteger loginType;
        bool tabRoot;
        double top;
    } cases[] = {
        {MCLoginTypeBoss, false, Y},
        {MCLoginTypeEmployee, true, Y - 49},
        {MCLoginTypeEmployee, false, Y - 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.loginType) + (c.tabRoot ? " tab" : " pushed"));
        sim->reset();
        signInAs(c.loginType, MCAccountRightReturnCoupon);
        auto vc = openEntry(c.tabRoot);
        ASSERT_TRUE(vc && vc->keyBoard());
        EXPECT_TRUE(sameFrame(vc->keyBoard()->frame(), CGRectMake(0, c.top, 375, K)));
        // Compared with a tolerance because the same height may be reached through a different
        // order of floating-point steps.
        EXPECT_NEAR(vc->pictureView()->frame().size.height, c.top, 1e-9) << "the picture fills the space above";
        EXPECT_EQ(vc->navigationItem()->leftBarButtonItems().size(), c.tabRoot ? 0u : 2u) << "back only when pushed";
        if (window) window->setRootViewController(nullptr);
    }
}

TEST_F(EntryTest, TheBackButtonReturnsToTheRoot) {
    signInAs(MCLoginTypeBoss, 0);
    auto vc = openEntry();
    ASSERT_TRUE(vc);
    const auto& items = vc->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(items.size(), 2u);
    // The first item is a spacer; its negative width draws the real button, which is the second
    // item, closer to the edge.
    EXPECT_DOUBLE_EQ(items[0]->width(), -10);
    ASSERT_TRUE(items[1]->customView());
    uitest::tap(*items[1]->customView());
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), home);
}

TEST_F(EntryTest, TheRecordButtonFollowsRoleAndRights) {
    // The boss always gets the plain record screen, whatever the rights. For an employee the
    // values behave like bits: 1 and 2 together open the combined screen, 2 without 1 the plain
    // one, and 1 alone nothing. Adding 4 changes nothing, as 7 and 6 show.
    const struct {
        NSInteger loginType, rights;
        const char* opens; // nullptr: nothing
    } cases[] = {
        {MCLoginTypeBoss, 0, "MCReturnRecordVC"},
        {MCLoginTypeBoss, 3, "MCReturnRecordVC"},
        {MCLoginTypeEmployee, 3, "MCReturnAndCheckRecordVC"},
        {MCLoginTypeEmployee, 7, "MCReturnAndCheckRecordVC"},
        {MCLoginTypeEmployee, 2, "MCReturnRecordVC"},
        {MCLoginTypeEmployee, 6, "MCReturnRecordVC"},
        {MCLoginTypeEmployee, 1, nullptr},
        {MCLoginTypeEmployee, 0, nullptr},
    };
    UIStoryboard::storyboardWithName("returncoupon")->registerViewController(
        "MCReturnRecordVC", [] { return std::make_shared<StandIn>("MCReturnRecordVC"); });
    // The screen is opened once, as boss, and the account is changed underneath it afterwards. The
    // cases pass only if role and rights are read at the tap, not when the button is made.
    signInAs(MCLoginTypeBoss, 0);
    auto vc = openEntry();
    ASSERT_TRUE(vc);
    auto button = vc->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(button && button->customView());
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.loginType) + "/" + std::to_string(c.rights);
        auto account = MCAccount::currentAccount();
        account->loginType = c.loginType;
        account->accountRights = c.rights;
        ASSERT_TRUE(account->save());
        uitest::tap(*button->customView());
        testenv::advance(1);
        if (!c.opens) {
            EXPECT_EQ(nav->topViewController(), vc) << label;
            continue;
        }
        // Stops the test here if nothing opened, since the class name and the pop below make sense
        // only with another screen on top.
        ASSERT_NE(nav->topViewController(), vc) << label;
        EXPECT_EQ(nav->topViewController()->className(), c.opens) << label;
        // Back to the entry screen without animation, so the next tap starts from the same place.
        nav->popToViewController(vc, false);
        testenv::advance(1);
    }
}

TEST_F(EntryTest, TheTypedAmountOpensTheReturningScreenWithTheRules) {
    signInAs(MCLoginTypeBoss, 0);
    auto vc = openEntry();
    ASSERT_TRUE(vc && vc->keyBoard());

    // An empty amount is refused with a message, and no screen is pushed.
    typeOn(*vc->keyBoard(), "");
    EXPECT_EQ(uitest::lastHudText(), "请输入消费金额");
    // Moves the clock well past the 0.75 that the message is meant to last.
    testenv::advance(2);
    EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), 0.75);
    EXPECT_EQ(nav->topViewController(), vc);

    // The leading zeros show that the amount is passed on as text: converted to a number on the
    // way, it would arrive as 480.
    auto send = typeAmount("00480");
    ASSERT_TRUE(send);
    EXPECT_EQ(send->input, "00480") << "as typed";
    EXPECT_EQ(describe(send->rules), (std::vector<std::string>{"R11 100/10/-", "R13 200/20/-"}));
    EXPECT_EQ(vc->keyBoard()->input()->text(), "") << "the keypad emptied its line";
}

} // namespace
