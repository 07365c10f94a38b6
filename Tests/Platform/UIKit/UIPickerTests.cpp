/*
 * Checks three controls from the user's side: the picker wheel, the date picker built on such a
 * wheel, and the web view. Input comes from simulated drags and taps or from
 * scrollComponentByRows, which reports a change as a user's move does, while selectRow and setDate
 * place the wheels from code. Small recording delegates or a value-changed action collect what the
 * controls report, and the tests compare that with the state the control itself gives back.
 */
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDatePicker.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIPickerView.h"
#include "Platform/UIKit/UIWebView.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <filesystem>
#include <fstream>

namespace {

// One column of 60 rows labelled from 1, so row 4 reads "5". Being a third of the picker's height,
// a row is 50 points in a picker of 150, and three rows fit.
class Copies : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    int numberOfComponentsInPickerView(UIPickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(UIPickerView&, int) override { return 60; }
    double pickerViewRowHeightForComponent(UIPickerView& p, int) override { return p.bounds().size.height / 3; }
    std::shared_ptr<UIView> pickerViewViewForRow(UIPickerView&, int row, int, const std::shared_ptr<UIView>& reusing) override {
        // The cast gives null both when there is no view to reuse and when it is not a label;
        // either way a new label is made. The text is set every time, since a reused label still
        // carries another row's number.
        auto label = std::dynamic_pointer_cast<UILabel>(reusing);
        if (!label) label = std::make_shared<UILabel>();
        label->setText(std::to_string(row + 1));
        return label;
    }
    void pickerViewDidSelectRow(UIPickerView&, int row, int) override { picked.push_back(row); }
    std::vector<int> picked;
};

TEST(UIPickerViewWheel, DragAndTapSelectRowsAndTellTheDelegate) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto picker = std::make_shared<UIPickerView>(CGRectMake(0, 100, 320, 150));
    root->addSubview(picker);
    Copies d;
    picker->setDataSource(&d);
    picker->setDelegate(&d);
    picker->selectRow(4, 0, false);
    EXPECT_EQ(picker->selectedRowInComponent(0), 4);
    EXPECT_TRUE(d.picked.empty()) << "code selection is silent";
    picker->layoutIfNeeded();
    auto middle = std::dynamic_pointer_cast<UILabel>(picker->viewForRow(4, 0));
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->textValue(), "5");
    EXPECT_DOUBLE_EQ(middle->frame().origin.y, 50) << "the selected row sits in the middle third";

    // Drag up by two rows.
    uitest::pan(*picker, {160, 75}, {160, -25}, 0.3, 6);
    // The points are in the picker's own coordinates. The finger travels 100 points up, which is
    // two rows of 50, so the selection goes from 4 to 6.
    EXPECT_EQ(picker->selectedRowInComponent(0), 6);
    EXPECT_EQ(d.picked, std::vector<int>{6});
    // A tap on the row below the middle moves one on.
    uitest::tapAt(*picker, {160, 125});
    EXPECT_EQ(picker->selectedRowInComponent(0), 7);
    // Past the end stays on the last row.
    picker->scrollComponentByRows(0, 100);
    // From row 7 a move of 100 rows would lead to 107, and it is held at 59, the last of the 60
    // rows.
    EXPECT_EQ(picker->selectedRowInComponent(0), 59);
    picker->scrollComponentByRows(0, 1);
    EXPECT_EQ(d.picked.back(), 59);
    // The three entries are 6, 7 and 59; the move by one row at the end added none.
    EXPECT_EQ(d.picked.size(), 3u) << "no news when the row did not change";
}

TEST(UIDatePickerWheels, TimeOfDayFromTheWheelsInTheDeviceZone) {
    auto picker = std::make_shared<UIDatePicker>();
    picker->setDatePickerMode(UIDatePickerMode::Time);
    // Built in local time, so the wheels should read 9 and 30 whatever the zone is. The 45 seconds
    // are there to show later that they get dropped.
    const QDateTime nine(QDate(2016, 12, 14), QTime(9, 30, 45));
    picker->setDate(NSDate::dateWithTimeIntervalSince1970(nine.toSecsSinceEpoch()));
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 9);
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(1), 30);
    EXPECT_EQ(picker->pickerView()->titleForRow(5, 1), "05");
    std::vector<double> changes;
    picker->addAction([&](UIControl& c) { changes.push_back(static_cast<UIDatePicker&>(c).date().timeIntervalSince1970()); },
                      UIControlEventValueChanged);
    picker->pickerView()->scrollComponentByRows(0, 13);  // 22:30
    // Stops the test here if nothing was reported, since the next line reads the first entry.
    ASSERT_EQ(changes.size(), 1u);
    const QDateTime got = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(changes[0]));
    EXPECT_EQ(got.time(), QTime(22, 30, 0));
    // Only the hour wheel turned, 9 + 13 = 22, so the day must stay as it was set.
    EXPECT_EQ(got.date(), QDate(2016, 12, 14));
    EXPECT_EQ(got.offsetFromUtc(), 8 * 3600) << "the pinned Asia/Shanghai zone";

    // The date is set again after the interval, and 9:30:45 comes back as 9:30:00. With steps of
    // 15 minutes the second wheel has 60 / 15 = 4 rows.
    picker->setMinuteInterval(15);
    picker->setDate(NSDate::dateWithTimeIntervalSince1970(nine.toSecsSinceEpoch()));
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(picker->date().timeIntervalSince1970())).time(),
              QTime(9, 30, 0));
    EXPECT_EQ(picker->pickerView()->numberOfRowsInComponent(1), 4);
}

TEST(UIWebViewPages, HtmlStringsFilesAndTelRequests) {
    auto window = std::make_shared<UIWindow>();
    window->makeKeyAndVisible();
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 375, 200));
    window->addSubview(web);
    struct D : UIWebViewDelegate {
        void webViewDidFinishLoad(UIWebView&) override { ++finished; }
        void webViewDidFailLoadWithError(UIWebView&, const std::string& e) override { errors.push_back(e); }
        int finished = 0;
        std::vector<std::string> errors;
    } d;
    web->setDelegate(&d);
    std::string body = "<html><body><h1>用户协议</h1>";
    for (int i = 0; i < 60; ++i) body += "<p>第" + std::to_string(i) + "条</p>";
    body += "</body></html>";
    web->loadHTMLString(body, "file:///agreement/lhmc.html");
    // Nothing advances the clock after the load, so the delegate has to be told before
    // loadHTMLString returns.
    EXPECT_EQ(d.finished, 1);
    EXPECT_NE(web->plainText().find("用户协议"), std::string::npos);
    EXPECT_GT(web->contentHeight(), 200);
    uitest::pan(*web, {100, 150}, {100, 50});
    EXPECT_GT(web->contentOffsetY(), 50) << "a drag scrolls the long page";

    const auto path = std::filesystem::path(testenv::dataDirectory()) / "page.html";
    // The stream is a temporary: it is destroyed at the end of this statement, which writes out
    // and closes the file before the web view reads it.
    std::ofstream(path) << "<p>本地页面</p>";
    web->loadRequest("file://" + path.string());
    EXPECT_NE(web->plainText().find("本地页面"), std::string::npos);
    web->loadRequest("file:///no/such/page.html");
    // One error in total, so the existing local page loaded without any and the missing one gave
    // exactly one.
    EXPECT_EQ(d.errors.size(), 1u);

    web->loadRequest("tel:4008001234");
    // A tel request goes to the application instead of replacing the page. The application object
    // is shared, so only its latest entry is looked at.
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(), "tel:4008001234");
    EXPECT_TRUE(UIApplication::sharedApplication().phoneNumberPopup());
    EXPECT_NE(web->plainText().find("本地页面"), std::string::npos) << "the page stays";
}

} // namespace
