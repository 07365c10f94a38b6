// The limited edit field: cutting typed text and text set by code in UTF-16
// units without splitting a character, the counter, and an input method's
// composition through the Qt host.

#include "Classes/menu/MCAdvanceEditField.h"
#include "Platform/Qt/QtViewHost.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Builds a field 320 wide and 50 high that is already laid out. It belongs to no window or parent
// view.
std::shared_ptr<MCAdvanceEditField> field(NSInteger maxLength) {
    auto f = std::make_shared<MCAdvanceEditField>(CGRectMake(0, 0, 320, 50));
    f->setMaxLength(maxLength);
    f->layoutIfNeeded();
    return f;
}

// A label without text reads as "<nil>", so a test that expects an empty counter does not pass on
// a missing text.
std::string counter(const MCAdvanceEditField& f) { return f.textFieldRightLabel()->text().value_or("<nil>"); }

TEST(MCAdvanceEditField, CutsTypedAndSetTextToItsLimitAndCounts) {
    struct Case {
        const char* name;
        NSInteger maxLength;
        bool typed; // else set by code
        std::string input;
        std::string text;
        std::string counter;
    };
    // Lengths are in UTF-16 units: each of these Chinese characters is one, the emoji two. After
    // eleven digits the emoji would make 13 and goes whole, leaving "11/12"; after ten it makes
    // exactly 12 and stays. Limits of -1 and 0 both mean no limit, and the counter is then empty.
    const Case cases[] = {
        {"15 typed into 12", 12, true, "一二三四五六七八九十甲乙丙丁戊", "一二三四五六七八九十甲乙", "12/12"},
        {"20 set into 10", 10, false, "abcdefghijklmnopqrst", "abcdefghij", "10/10"},
        {"typed within the limit", 12, true, "红烧", "红烧", "2/12"},
        {"emoji typed over the limit is dropped whole", 12, true, "12345678901😀", "12345678901", "11/12"},
        {"emoji typed at the limit is kept whole", 12, true, "1234567890😀", "1234567890😀", "12/12"},
        {"emoji set over the limit is dropped whole", 3, false, "ab😀", "ab", "2/3"},
        {"emoji set at the limit is kept whole", 4, false, "ab😀", "ab😀", "4/4"},
        {"no limit typed", -1, true, "一二三四五六七八九十甲乙丙丁戊", "一二三四五六七八九十甲乙丙丁戊", ""},
        {"no limit set", 0, false, "abcdefghijklmnopqrst", "abcdefghijklmnopqrst", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = field(c.maxLength);
        // Typing goes through the keyboard's path and setText through the code's; the same cut and
        // count are expected of both.
        if (c.typed) uitest::typeText(*f->textField(), c.input);
        else f->textField()->setText(c.input);
        EXPECT_EQ(f->textField()->text(), c.text);
        EXPECT_EQ(counter(*f), c.counter);
    }
}

// At a length of zero the counter is an empty string and not "0/5", whether the text was deleted
// by keys or cleared by code.
TEST(MCAdvanceEditField, ClearingTheTextEmptiesTheCounter) {
    auto f = field(5);
    uitest::typeText(*f->textField(), "ab");
    EXPECT_EQ(counter(*f), "2/5");
    uitest::deleteBackward(*f->textField(), 2);
    EXPECT_EQ(counter(*f), "");
    f->textField()->setText("abc");
    EXPECT_EQ(counter(*f), "3/5");
    f->textField()->setText("");
    EXPECT_EQ(counter(*f), "");
}

TEST(MCAdvanceEditField, LaysOutTheLeftViewTheFieldAndTheCounterInsideItsInsets) {
    auto f = field(12);
    // The height of 1 is there to be overruled: the view keeps its width of 50 and is stretched to
    // the inner height, 50 - 2 * 5 = 40.
    const auto left = std::make_shared<UIView>(CGRectMake(0, 0, 50, 1));
    f->setLeftView(left);
    f->layoutIfNeeded();
    EXPECT_EQ(f->leftView()->frame(), CGRectMake(10, 5, 50, 40));
    // The text field starts at 10 + 50 + 5 = 65 and ends 10 before the right edge: 320 - 10 - 65 =
    // 245.
    EXPECT_EQ(f->textField()->frame(), CGRectMake(65, 5, 245, 40));
    // The counter is placed by the text field's own layout, so its right edge at 245 is in the
    // text field's coordinates.
    f->textField()->layoutIfNeeded();
    EXPECT_EQ(f->textFieldRightLabel()->frame().size, CGSizeMake(40, 40));
    EXPECT_EQ(CGRectGetMaxX(f->textFieldRightLabel()->frame()), 245);

    // A new left view replaces the old one in the tree.
    f->setLeftView(nullptr);
    EXPECT_EQ(left->superview(), nullptr);
    f->layoutIfNeeded();
    // Without a left view its width and the gap after it are both given back: 320 - 2 * 10 = 300.
    EXPECT_EQ(f->textField()->frame(), CGRectMake(10, 5, 300, 40));
}

// The counter is as wide as its count needs (at least 40), so a two- or
// three-digit count is read whole; the text gives up that room, and the
// counter narrows again with a shorter count.
TEST(MCAdvanceEditField, TheCounterHoldsItsWholeCount) {
    struct Case {
        const char* name;
        NSInteger maxLength;
        std::string text;
        std::string counter;
    };
    const Case cases[] = {
        {"one digit", 5, "12.5", "4/5"},
        {"two digits", 15, "一二三四五六七八九十甲乙", "12/15"},
        {"at a two-digit limit", 15, "一二三四五六七八九十甲乙丙丁戊", "15/15"},
        {"three digits", 200, std::string(120, 'a'), "120/200"},
    };
    // One field serves all the cases, so the counter has to adapt from whatever width the case
    // before left.
    auto f = field(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit must be raised before the text is set, or the twelve characters of the second
        // case would be cut to the first case's five.
        f->setMaxLength(c.maxLength);
        f->textField()->setText(c.text);
        f->layoutIfNeeded();
        f->textField()->layoutIfNeeded();
        auto* counterLabel = f->textFieldRightLabel();
        ASSERT_EQ(counter(*f), c.counter);
        EXPECT_EQ(uitest::textCutIn(*counterLabel), "");
        EXPECT_GE(counterLabel->frame().size.width, 40);
        EXPECT_DOUBLE_EQ(CGRectGetMaxX(counterLabel->frame()), f->textField()->bounds().size.width);
        // The area the field gives its text must end where the counter begins, or long text would
        // run underneath the count.
        const CGRect textRect = f->textField()->textRectForBounds(f->textField()->bounds());
        EXPECT_LE(CGRectGetMaxX(textRect), counterLabel->frame().origin.x) << "the text stops at the counter";
    }
    f->setMaxLength(15);
    f->textField()->setText("");
    uitest::typeText(*f->textField(), "一二三四五六七八九十甲乙");
    ASSERT_EQ(counter(*f), "12/15");
    const double wide = f->textFieldRightLabel()->frame().size.width;
    EXPECT_GT(wide, 40);
    // Twelve characters less ten leaves "2/15", a shorter count under the same limit, so the
    // narrowing comes from the count alone.
    uitest::deleteBackward(*f->textField(), 10);
    f->textField()->layoutIfNeeded();
    EXPECT_EQ(counter(*f), "2/15");
    EXPECT_EQ(uitest::textCutIn(*f->textFieldRightLabel()), "");
    EXPECT_LT(f->textFieldRightLabel()->frame().size.width, wide) << "narrower again";
}

// A Chinese input method composes pinyin in the field and commits characters;
// the limit waits for the commit.
TEST(MCAdvanceEditField, AnInputMethodCompositionIsCutOnlyAtItsCommit) {
    // Composition arrives as Qt input method events, so this test needs a shown host with a real
    // line edit instead of the typing helper.
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 100));
    auto f = std::make_shared<MCAdvanceEditField>(CGRectMake(0, 0, 320, 50));
    f->setMaxLength(12);
    root->addSubview(f);
    QtViewHost host;
    host.setRootView(root);
    host.show();
    host.syncNow();

    // The centre of the 320 x 50 field. The press and release there make it first responder, and
    // the host's line edit is fetched only after that.
    const QPointF at(160, 25);
    QMouseEvent press(QEvent::MouseButtonPress, at, host.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &press);
    testenv::advance(0.05);
    QMouseEvent release(QEvent::MouseButtonRelease, at, host.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &release);
    testenv::runUntilIdle();
    host.syncNow();
    ASSERT_TRUE(f->textField()->isFirstResponder());
    QLineEdit* input = host.lineEdit();
    ASSERT_NE(input, nullptr);

    // Sends one step of an input method. The preedit replaces the one before it, a commit enters
    // final text, and an empty preedit ends the composition. The sync then brings the host and the
    // field into step before the checks.
    auto send = [&](const QString& preedit, const QString& commit) {
        QInputMethodEvent e(preedit, {});
        if (!commit.isEmpty()) e.setCommitString(commit);
        QCoreApplication::sendEvent(input, &e);
        host.syncNow();
    };
    send({}, QString::fromUtf8("一二三四五六七八九十"));
    EXPECT_EQ(f->textField()->text(), "一二三四五六七八九十");
    EXPECT_EQ(counter(*f), "10/12");

    send(QStringLiteral("zhong"), {});
    // Replaces "zhong" and does not add to it. The field now holds 10 + 9 = 19 units, well over
    // 12; cutting here would destroy the pinyin before it could become characters.
    send(QStringLiteral("zhongwenz"), {});
    EXPECT_EQ(f->textField()->text(), "一二三四五六七八九十zhongwenz") << "composition is not cut";
    EXPECT_TRUE(f->textField()->hasMarkedText());
    EXPECT_EQ(counter(*f), "10/12") << "the counter waits for the commit";

    // The commit makes 10 + 3 = 13 units, so the last character is dropped and 12 remain.
    send({}, QString::fromUtf8("中文字"));
    EXPECT_FALSE(f->textField()->hasMarkedText());
    EXPECT_EQ(f->textField()->text(), "一二三四五六七八九十中文");
    EXPECT_EQ(counter(*f), "12/12");
    // The cut has to reach the Qt input as well, or the next key would edit a text the field no
    // longer holds.
    EXPECT_EQ(input->text(), QString::fromUtf8("一二三四五六七八九十中文")) << "the input shows the cut text";

    // A composition given up (empty preedit, nothing committed) leaves
    // nothing behind.
    uitest::deleteBackward(*f->textField(), 3);
    // Three of the twelve characters are gone, and the sync gives the input the remaining nine
    // before a new composition starts on them.
    host.syncNow();
    send(QStringLiteral("ab"), {});
    EXPECT_EQ(f->textField()->text(), "一二三四五六七八九ab");
    send({}, {});
    EXPECT_EQ(f->textField()->text(), "一二三四五六七八九");
    EXPECT_EQ(counter(*f), "9/12");
    EXPECT_EQ(input->text(), QString::fromUtf8("一二三四五六七八九"));
}

} // namespace
