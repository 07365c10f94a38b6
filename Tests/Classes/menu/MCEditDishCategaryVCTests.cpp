// The edit group screen against the simulator's demo menu (E1001): adding and
// renaming a group (the group query shows it afterwards), the name's length
// limit, the empty name, failures and the save button while a request runs.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCFoundAtStart.h"
#include "Classes/core/MCHttpUtil.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Tests/support/Require.h"
#include "Classes/menu/MCEditDishCategaryVC.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/Qt/QtViewHost.h"
#include "Tests/Classes/menu/DishGroupScreenFixture.h"
#include "Tests/Classes/menu/GoneScreenAnswer.h"
#include "Tests/support/HostMouse.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kAddPath = "/groupManage/addDishGroup.action";
constexpr const char* kRenamePath = "/groupManage/renameDishGroup.action";

class RecordingDelegate : public MCEditDishCategaryVCDelegate {
public:
    struct Call {
        std::shared_ptr<MCDishCategoryGroupInfo> group;
        std::string name;
    };
    void renameGroup(const std::shared_ptr<MCDishCategoryGroupInfo>& groupInfo, const std::string& newName) override {
        calls.push_back({groupInfo, newName});
    }
    std::vector<Call> calls;
};

class EditGroupTest : public DishGroupScreenTest {
protected:
    void open(const std::shared_ptr<MCDishCategoryGroupInfo>& group) {
        vc = std::make_shared<MCEditDishCategaryVC>();
        vc->groupInfo = group;
        vc->delegate = delegate;
        push(vc);
        ASSERT_TRUE(vc->edit());
    }
    // Clears the field and types as the keyboard does.
    void retype(const std::string& text) {
        UITextField& field = *vc->edit()->textField();
        uitest::deleteBackward(field, static_cast<int>(UTF16::length(field.text())) + 1);
        if (!text.empty()) uitest::typeText(field, text);
    }
    // "保存", then the answer and its message gone.
    void save() {
        tapRightButton();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        testenv::runUntilIdle();
    }
    static std::vector<Json> sent(const char* path) {
        std::vector<Json> out;
        for (const auto& r : sim->requestsTo(path)) out.push_back(r["params"]);
        return out;
    }
    static std::shared_ptr<MCDishCategoryGroupInfo> groupWithId(const MCDishManager::JoinedMenu& menu,
                                                                const std::string& id) {
        if (menu.groups)
            for (const auto& g : *menu.groups)
                if (g->idStr == id) return g;
        return nullptr;
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<MCEditDishCategaryVC> vc;
};

TEST_F(EditGroupTest, AddingAGroupSendsTheNameAndTheReloadShowsIt) {
    open(nullptr);
    EXPECT_EQ(vc->title(), "添加类别");
    EXPECT_EQ(vc->edit()->textField()->text(), "");
    EXPECT_EQ(vc->edit()->textFieldRightLabel()->text().value_or(""), "");
    ASSERT_TRUE(uitest::findViewWithText(*vc->view(), "类别名"));

    retype("海鲜 ");
    EXPECT_EQ(vc->edit()->textFieldRightLabel()->text(), "3/15");
    save();

    ASSERT_EQ(sent(kAddPath).size(), 1u);
    EXPECT_EQ(sent(kAddPath)[0], (Json{{"entId", "E1001"}, {"groupName", "海鲜 "}}));
    ASSERT_TRUE(hudWith("正在保存，请稍候..."));
    EXPECT_TRUE(hudWith("保存成功"));
    EXPECT_EQ(top(), home.get());
    EXPECT_TRUE(delegate->calls.empty());

    const auto menu = reloadMenu();
    ASSERT_TRUE(groupNamed(menu, "海鲜 "));
    EXPECT_EQ(menu.groups->back()->dishGroupName, "海鲜 ");
}

TEST_F(EditGroupTest, RenamingTellsTheDelegateOnceAndTheReloadShowsTheNewName) {
    const auto group = groupWithId(reloadMenu(), "G03");
    ASSERT_TRUE(group);
    open(group);
    EXPECT_EQ(vc->title(), "重命名");
    EXPECT_EQ(vc->edit()->textField()->text(), "凉菜");
    EXPECT_EQ(vc->edit()->textFieldRightLabel()->text(), "2/15");

    retype("   ");
    save();
    ASSERT_EQ(sent(kRenamePath).size(), 1u);
    EXPECT_EQ(sent(kRenamePath)[0], (Json{{"entId", "E1001"}, {"groupId", "G03"}, {"newName", "   "}}));
    EXPECT_TRUE(hudWith("保存成功"));
    EXPECT_EQ(top(), home.get());
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_EQ(delegate->calls[0].group, group);
    EXPECT_EQ(delegate->calls[0].name, "   ");
    // The screen leaves the record to its delegate.
    EXPECT_EQ(group->dishGroupName, "凉菜");

    EXPECT_EQ(groupWithId(reloadMenu(), "G03")->dishGroupName, "   ");
}

TEST_F(EditGroupTest, NamesAreCutToFifteenCharacters) {
    struct Case {
        const char* name;
        std::string stored; // the group's name when the screen opens
        std::string typed;  // typed after the stored name
        std::string shown;
        std::string count;
    };
    const std::string fifteen = "一二三四五六七八九十壹贰叁肆伍";
    const std::vector<Case> cases{
        {"exactly fifteen", fifteen, "", fifteen, "15/15"},
        {"typing past fifteen", fifteen, "陆柒", fifteen, "15/15"},
        {"a longer stored name", fifteen + "陆柒捌", "", fifteen, "15/15"},
        {"typing up to the limit", "凉菜", "一二三四五六七八九十壹贰叁肆伍", "凉菜一二三四五六七八九十壹贰叁", "15/15"},
        // A character of two UTF-16 units that does not fit is left out whole.
        {"a two-unit character at the edge", "一二三四五六七八九十壹贰叁肆", "😀", "一二三四五六七八九十壹贰叁肆",
         "14/15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        MCDishManager::resetForTesting();
        ASSERT_TRUE(signInOneStoreBoss());
        sim->clearRequests();
        delegate->calls.clear();
        auto group = std::make_shared<MCDishCategoryGroupInfo>();
        group->idStr = "G02";
        group->dishGroupName = c.stored;
        open(group);
        if (!c.typed.empty()) uitest::typeText(*vc->edit()->textField(), c.typed);
        EXPECT_EQ(vc->edit()->textField()->text(), c.shown);
        EXPECT_EQ(vc->edit()->textFieldRightLabel()->text(), c.count);
        save();
        ASSERT_EQ(sent(kRenamePath).size(), 1u);
        EXPECT_EQ(sent(kRenamePath)[0]["newName"], c.shown);
        ASSERT_EQ(delegate->calls.size(), 1u);
        EXPECT_EQ(delegate->calls[0].name, c.shown);
    }
}

TEST_F(EditGroupTest, AnEmptyNameSendsNothing) {
    for (const bool rename : {false, true}) {
        SCOPED_TRACE(rename ? "rename" : "add");
        ProgressHud::resetLogForTesting();
        open(rename ? groupWithId(reloadMenu(), "G02") : nullptr);
        retype("");
        tapRightButton();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        auto hud = hudWith("请输入类别名！");
        ASSERT_TRUE(hud);
        testenv::advance(2);
        ASSERT_TRUE(hud->duration().has_value());
        EXPECT_NEAR(*hud->duration(), 0.5, 0.4);
        EXPECT_FALSE(hudWith("正在保存，请稍候..."));
        EXPECT_TRUE(sent(kAddPath).empty());
        EXPECT_TRUE(sent(kRenamePath).empty());
        EXPECT_EQ(top(), vc.get());
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}

TEST_F(EditGroupTest, FailuresKeepTheScreenAndTheTextAndSavingWorksAgain) {
    struct Case {
        const char* name;
        const char* groupId; // nullptr: a new group
        std::string text;
        Json override; // null: the simulator's own refusal
    };
    const std::vector<Case> cases{
        {"duplicate name", nullptr, "热菜", Json()},
        {"system group", "G06", "新主食", Json()},
        {"refused", nullptr, "海鲜", Json{{"returnCode", "99"}, {"returnMsg", "系统繁忙"}}},
        {"server error", "G03", "冷盘", Json{{"status", 500}, {"body", "oops"}}},
        {"no returnCode", nullptr, "甜品", Json{{"json", Json{{"returnMsg", "?"}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHud::resetLogForTesting();
        delegate->calls.clear();
        const bool rename = c.groupId != nullptr;
        const char* path = rename ? kRenamePath : kAddPath;
        if (!c.override.is_null()) sim->overridePath(path, c.override);
        open(rename ? groupWithId(reloadMenu(), c.groupId) : nullptr);
        retype(c.text);
        save();
        EXPECT_TRUE(hudWith("保存失败！"));
        EXPECT_FALSE(hudWith("保存成功"));
        EXPECT_EQ(top(), vc.get());
        EXPECT_EQ(vc->edit()->textField()->text(), c.text);
        EXPECT_TRUE(vc->saveItem()->isEnabled());
        EXPECT_TRUE(delegate->calls.empty());
        sim->clearOverride(path);
        if (c.override.is_null()) {
            nav->popViewControllerAnimated(false);
            testenv::runUntilIdle();
        } else {
            // The server is well again: the same text saves.
            save();
            EXPECT_TRUE(hudWith("保存成功"));
            EXPECT_EQ(top(), home.get());
            EXPECT_EQ(delegate->calls.size(), rename ? 1u : 0u);
            EXPECT_TRUE(groupNamed(reloadMenu(), c.text));
        }
        EXPECT_EQ(sent(path).size(), c.override.is_null() ? 1u : 2u);
        sim->clearRequests();
    }
}

// A save whose answer is lost: the group list tells whether the group was
// added or renamed. Found, it is saved once and the screen closes; not
// found, the text stays and the next 保存 looks again before it sends, so a
// group the server made late is not made twice.
TEST_F(EditGroupTest, ALostAnswerIsLookedUpInTheGroupListAndNothingIsSavedTwice) {
    struct Case {
        const char* name;
        const char* groupId; // nullptr: a new group
        std::string text;
        Json override;
        bool late;      // held past the time-out, made after the check
        bool made;      // made before the first outcome
        std::size_t sends;
    };
    const std::vector<Case> cases{
        {"new, made then cut", nullptr, "海鲜", Json{{"loseReply", "close"}, {"times", 1}}, false, true, 1},
        {"rename, made then cut", "G03", "冷盘", Json{{"loseReply", "close"}, {"times", 1}}, false, true, 1},
        {"rename, refused then cut", "G03", "凉拌",
         Json{{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}}, false, false, 2},
        {"new, made after the time-out", nullptr, "甜品", Json{{"delayMs", 600000}, {"times", 1}}, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHud::resetLogForTesting();
        delegate->calls.clear();
        sim->clearRequests();
        const bool rename = c.groupId != nullptr;
        const char* path = rename ? kRenamePath : kAddPath;
        open(rename ? groupWithId(reloadMenu(), c.groupId) : nullptr);
        retype(c.text);
        sim->overridePath(path, c.override);
        if (c.late) {
            tapRightButton();
            ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(path).size() == 1; }));
            testenv::advance(40);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(3);
            testenv::runUntilIdle();
        } else {
            save();
            testenv::advance(1);
            testenv::runUntilIdle();
        }
        if (!c.made) {
            EXPECT_TRUE(hudWith(MCChangeOutcome::kNotFound));
            EXPECT_EQ(top(), vc.get());
            EXPECT_EQ(vc->edit()->textField()->text(), c.text);
            EXPECT_TRUE(vc->saveItem()->isEnabled());
            sim->release();
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            save();
        }
        EXPECT_FALSE(hudWith("保存失败！"));
        EXPECT_TRUE(hudWith("保存成功"));
        EXPECT_EQ(top(), home.get());
        EXPECT_EQ(delegate->calls.size(), rename ? 1u : 0u);
        EXPECT_EQ(sent(path).size(), c.sends);
        const auto menu = reloadMenu();
        EXPECT_EQ(std::count_if(menu.groups->begin(), menu.groups->end(),
                                [&](const auto& g) { return g->dishGroupName == c.text; }),
                  1);
        sim->clearOverride(path);
    }
}

// A save made late, found by the check before the next tap after the name
// was corrected: never 保存成功 for the corrected name. A new group names the
// one that landed, sends nothing and keeps the form (a further tap adds the
// corrected one); a rename says the earlier one went through and sends the
// corrected name as its own rename.
TEST_F(EditGroupTest, ACorrectedNameAfterALateSaveIsNeverShownAsSaved) {
    struct Case {
        const char* name;
        const char* groupId; // nullptr: a new group
    };
    for (const Case& c : {Case{"new", nullptr}, Case{"rename", "G03"}}) {
        SCOPED_TRACE(c.name);
        ProgressHud::resetLogForTesting();
        delegate->calls.clear();
        sim->clearRequests();
        const bool rename = c.groupId != nullptr;
        const char* path = rename ? kRenamePath : kAddPath;
        const std::string first = rename ? "冷盘" : "Seafood";
        const std::string second = rename ? "拌菜" : "Noodles";
        open(rename ? groupWithId(reloadMenu(), c.groupId) : nullptr);
        retype(first);
        sim->overridePath(path, {{"delayMs", 600000}, {"times", 1}});
        tapRightButton();
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(path).size() == 1; }));
        testenv::advance(40);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3);
        ASSERT_TRUE(hudWith(MCChangeOutcome::kNotFound));
        sim->release(); // the server makes the first save now
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());

        retype(second);
        save();
        if (rename) {
            // The corrected name goes once the note that the earlier one was saved has had its time.
            testenv::advance(MCChangeOutcome::kMessageSeconds);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(2);
        }
        const auto named = [](const std::string& name) {
            const auto menu = reloadMenu();
            return std::count_if(menu.groups->begin(), menu.groups->end(),
                                 [&](const auto& g) { return g->dishGroupName == name; });
        };
        if (rename) {
            EXPECT_EQ(sent(path).size(), 2u) << "the corrected name is sent";
            EXPECT_TRUE(hudWith("保存成功"));
            EXPECT_EQ(top(), home.get());
            EXPECT_EQ(named(second), 1);
            EXPECT_EQ(named(first), 0);
            ASSERT_EQ(delegate->calls.size(), 1u);
            EXPECT_EQ(delegate->calls[0].name, second);
            sim->clearOverride(path);
            continue;
        }
        EXPECT_FALSE(hudWith("保存成功")) << "Noodles was not sent";
        EXPECT_TRUE(hudWith(MCChangeOutcome::landedText("Seafood")));
        EXPECT_EQ(sent(path).size(), 1u) << "nothing more sent";
        EXPECT_EQ(top(), vc.get()) << "the form stays";
        EXPECT_EQ(vc->edit()->textField()->text(), "Noodles");
        EXPECT_TRUE(vc->saveItem()->isEnabled());
        EXPECT_EQ(named("Seafood"), 1);
        EXPECT_EQ(named("Noodles"), 0);

        save(); // the person's own choice: a second group
        EXPECT_EQ(sent(path).size(), 2u);
        EXPECT_TRUE(hudWith("保存成功"));
        EXPECT_EQ(top(), home.get());
        EXPECT_EQ(named("Noodles"), 1);
        EXPECT_EQ(named("Seafood"), 1);
        sim->clearOverride(path);
    }
}

// 添加类别 "Noodl" held past its time-out, not found; the name corrected to
// "Noodle" and saved: the first may still arrive, so the person is asked, and
// 继续 saves the correction. "Noodl" landing late is looked for and named on
// the card that stays until read, beside what the correction made.
TEST_F(EditGroupTest, AMistypedNameLandingAfterItsCorrectionIsNamed) {
    sim->clearRequests();
    open(nullptr);
    retype("Noodl");
    sim->overridePath(kAddPath, {{"delayMs", 600000}, {"times", 1}});
    tapRightButton();
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kAddPath).size() == 1; }));
    testenv::advance(kMCHttpDefaultTimeout);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(3);
    ASSERT_TRUE(hudWith(MCChangeOutcome::kNotFound));

    retype("Noodle");
    tapRightButton();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion)) << "sent without asking";
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(3);
    EXPECT_TRUE(hudWith("保存成功"));
    EXPECT_EQ(top(), home.get());

    const auto named = [](const std::string& name) {
        const auto menu = reloadMenu();
        return std::count_if(menu.groups->begin(), menu.groups->end(),
                             [&](const auto& g) { return g->dishGroupName == name; });
    };
    sim->release(); // "Noodl" lands now
    ASSERT_TRUE(testenv::runUntil([&] { return named("Noodl") == 1; }));
    EXPECT_FALSE(MCFoundAtStart::card());
    testenv::advance(MCChangeOutcome::kTrackLookSeconds);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    auto card = MCFoundAtStart::card();
    ASSERT_TRUE(card) << "the mistyped group is on the menu unseen";
    EXPECT_NE(card->message().value_or("").find(MCChangeOutcome::landedText("Noodl")), std::string::npos)
        << card->message().value_or("");
    EXPECT_EQ(named("Noodle"), 1);
    EXPECT_EQ(sent(kAddPath).size(), 2u) << "nothing sent by itself";
    card->dismissWithClickedButtonIndex(0);
    sim->clearOverride(kAddPath);
}

TEST_F(EditGroupTest, SaveIsDisabledWhileTheRequestRuns) {
    for (const bool rename : {false, true}) {
        SCOPED_TRACE(rename ? "rename" : "add");
        const char* path = rename ? kRenamePath : kAddPath;
        sim->overridePath(path, Json{{"delayMs", 600000}});
        open(rename ? groupWithId(reloadMenu(), "G04") : nullptr);
        retype(rename ? "汤羹" : "海鲜");
        tapRightButton();
        ASSERT_TRUE(testenv::runUntil([&] { return sent(path).size() == 1; }));
        EXPECT_FALSE(vc->saveItem()->isEnabled());
        // A second tap sends nothing more.
        vc->saveCategary();
        testenv::runUntilIdle();
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        testenv::runUntilIdle();
        EXPECT_EQ(sent(path).size(), 1u);
        EXPECT_EQ(top(), home.get());
        EXPECT_TRUE(vc->saveItem()->isEnabled());
        sim->clearOverride(path);
        sim->clearRequests();
    }
}

// The editor taken away while its save is held (only the end of the session
// does that: the HUD over the window takes every tap): the answer still ends
// the busy HUD with its message, and tells nobody of a rename.
TEST_F(EditGroupTest, ASaveAnsweredAfterTheEditorHasGoneStillEndsItsHud) {
    struct Case {
        const char* what;
        const char* groupId; // nullptr: a new group
        Json reply;
        const char* outcome;
    };
    const std::vector<Case> cases = {
        {"added", nullptr, Json::object(), "保存成功"},
        {"add refused", nullptr, {{"returnCode", "99"}}, "保存失败！"},
        {"renamed", "G04", Json::object(), "保存成功"},
        {"rename refused", "G04", {{"returnCode", "99"}}, "保存失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressHud::resetLogForTesting();
        delegate->calls.clear();
        const char* path = c.groupId ? kRenamePath : kAddPath;
        sim->overridePath(path, gone_screen::held(c.reply));
        open(c.groupId ? groupWithId(reloadMenu(), c.groupId) : nullptr);
        retype(c.groupId ? "汤羹" : "海鲜");
        tapRightButton();
        ASSERT_TRUE(testenv::runUntil([&] { return sent(path).size() == 1; }));
        ASSERT_TRUE(gone_screen::leave(*nav, vc)) << "the editor has gone";

        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        testenv::runUntilIdle();
        gone_screen::expectChangeHudEnded("正在保存，请稍候...", c.outcome);
        EXPECT_TRUE(delegate->calls.empty());
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        sim->clearOverride(path);
        sim->clearRequests();
    }
}

// In the program's window: the desktop's keys type past the limit, the
// window's field shows the cut name, and a click on "保存" adds the group.
TEST_F(EditGroupTest, TypingInTheWindowStopsAtTheLimitAndSaves) {
    open(nullptr);
    QtViewHost host;
    host.setFollowsKeyWindow(true);
    host.show();
    host.syncNow();
    auto click = [&host](const UIView& view) { uitest::clickInHost(host, view); };

    click(*vc->edit()->textField());
    ASSERT_TRUE(vc->edit()->textField()->isFirstResponder());
    QLineEdit* input = host.lineEdit();
    ASSERT_NE(input, nullptr);
    QTest::keyClicks(input, QString::fromUtf8("Seafood and more!"));
    testenv::runUntilIdle();
    host.syncNow();
    EXPECT_EQ(vc->edit()->textField()->text(), "Seafood and mor");
    EXPECT_EQ(input->text().toStdString(), "Seafood and mor");
    EXPECT_EQ(vc->edit()->textFieldRightLabel()->text(), "15/15");
    QTest::keyClick(input, Qt::Key_Backspace);
    testenv::runUntilIdle();
    EXPECT_EQ(vc->edit()->textField()->text(), "Seafood and mo");
    EXPECT_EQ(vc->edit()->textFieldRightLabel()->text(), "14/15");

    ASSERT_TRUE(rightButton());
    click(*rightButton());
    ASSERT_TRUE(testenv::runUntil([] { return sent(kAddPath).size() == 1; }));
    EXPECT_EQ(sent(kAddPath)[0]["groupName"], "Seafood and mo");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2);
    testenv::runUntilIdle();
    EXPECT_EQ(top(), home.get());
    EXPECT_TRUE(groupNamed(reloadMenu(), "Seafood and mo"));
}

} // namespace
