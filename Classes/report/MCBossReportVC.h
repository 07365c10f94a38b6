#pragma once
// The base of the three statistics pages ("返券", "优惠券", "订单"): a plain
// table whose header holds the figures panel and two line charts comparing
// the last 7 days with the 7 before, and whose rows link to the history and
// effect screens. Each kind fills in its texts, its request and its chart
// data; a tapped row is handed to the delegate (the statistics index).
//
// Until its first reply a page shows two empty charts with the weekday labels
// "周一" to "周日", a y range of 0 to 6 and the legends "近7天" and "上7天".
//
// A page whose figures could not be loaded yet (a failure code, a reply it
// cannot show, the server away) shows no figures at all: "统计数据加载失败"
// with "点我重试" covers the page until a load succeeds. A failure after a
// success keeps the figures and says "亲，您的网络不太顺畅哦~" for 1.5 s.
//
// Charts with fewer than 14 days (the server sends 14, newest first): the
// days are split into halves of half the count (rounded down; an odd last
// day is left out), the x labels are the weekdays of the first half, and each
// title carries the first and the last date of its own half (which, with 14
// days, are the 1st/7th and 8th/14th dates). A half without days is titled
// "近7天" or "上7天" alone; without any day the charts keep the weekday labels
// and draw no points.

#include "Classes/core/MCSentRequest.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/KTSettingArrowItem.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/report/MCReportSummaryView.h"
#include "Platform/Foundation/HTTPClient.h"
#include "Platform/UIKit/LineChartView.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCBossReportVC;

class MCSubTableVCDelegate {
public:
    virtual ~MCSubTableVCDelegate() = default;
    // subTableVC:tableView:didSelectAtIndexPath:cellItem:
    virtual void subTableVC(MCBossReportVC& vc, UITableView& tableView, const NSIndexPath& indexPath,
                            const std::shared_ptr<KTSettingItem>& cellItem) = 0;
};

// A link row: its destination screen's class name, and a history row's type
// as its objectData (an NSInteger).
class MCBossReportLinkItem : public KTSettingArrowItem {
public:
    std::string destinationClass;
};

class MCBossReportVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr double kChartHeight = 200;

    MCBossReportVC() = default;
    ~MCBossReportVC() override { *alive_ = false; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    std::string className() const override { return "MCBossReportVC"; }

    void setupTableView();
    void setupChart();
    // One series: title, colour, opacity 0.4, round markers, point labels in
    // system 9, black at 0.95 on clear; values as given.
    static std::shared_ptr<LineChartData> createLineChartData(const std::vector<double>& values,
                                                              const UIColorPtr& lineColor, const std::string& title);
    // One chart of the screen's width and 200 points with the series.
    static std::shared_ptr<LineChartView> createLineChartWithChartDatas(
        const std::vector<std::shared_ptr<LineChartData>>& datas);
    void adjustContentFrames();
    // The new legend takes the old one's frame and place.
    void refershLegendFrom(const std::shared_ptr<LineChartLegendView>& from,
                           const std::shared_ptr<LineChartLegendView>& to);
    // Loads the page's figures unless a load is on its way.
    virtual void refershData();

    // What each kind fills in, once its table is made: the panel's picture and
    // titles, the chart captions, the link rows; and its request.
    virtual void setupSummaryView() {}
    virtual void setupCharTitleLabel() {}
    virtual void setupTableData() {}
    virtual void loadReportData() {}

    const std::shared_ptr<HTTPRequestOperation>& loadData() const { return loadData_; }
    bool isLoading() const { return loading_; }

    // The y maximum for a largest value v with step s: s when v < s, else
    // (v + v/10)/s rounded up, times s; nullopt when that maximum is past
    // what NSInteger holds (the page then refuses the reply).
    static std::optional<NSInteger> maxYValue(NSInteger value, NSInteger step);
    // "MM/dd" and the short weekday of a "yyyyMMdd" date; empty when unreadable.
    static std::string shortDate(const std::string& yyyyMMdd);
    static std::string weekday(const std::string& yyyyMMdd);

    // ---- the table ----
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // ---- parts ----
    UITableView* tableView() const { return tableView_.lock().get(); }
    MCReportSummaryView* summaryView() const { return summaryView_.lock().get(); }
    UIView* chartWarpper() const { return chartWarpper_.lock().get(); }
    UILabel* chartLabel1() const { return chartLabel1_.lock().get(); }
    UILabel* chartLabel2() const { return chartLabel2_.lock().get(); }
    LineChartView* lineChart1() const { return lineChart1_.lock().get(); }
    LineChartView* lineChart2() const { return lineChart2_.lock().get(); }
    LineChartLegendView* legend1() const { return legend1_.lock().get(); }
    LineChartLegendView* legend2() const { return legend2_.lock().get(); }
    UIView* tableHeader() const { return tableHeader_.lock().get(); }
    // The notice over a page that has no figures yet (nullptr: none shown).
    KQLoadingHud* loadFailedNotice() const { return loadFailedNotice_.lock().get(); }
    std::vector<std::shared_ptr<MCBossReportLinkItem>>& dataSource() { return dataSource_; }
    MCSubTableVCDelegate* delegate() const { return delegate_.lock().get(); }
    void setDelegate(std::weak_ptr<MCSubTableVCDelegate> d) { delegate_ = std::move(d); }

    static UIColorPtr lastWeekColor();     // RGB 0/171/243
    static UIColorPtr previousWeekColor(); // RGB 77/196/122

protected:
    // Both charts from the days, oldest first: the dates, the values of
    // chart 1 and of chart 2 (the second list may have its own length), their
    // y maxima, and a point-label formatter for chart 2 (nil: whole numbers).
    struct ChartInput {
        std::vector<std::string> dates;
        std::vector<double> first;
        std::vector<double> second;
        NSInteger firstMax = 0;
        NSInteger secondMax = 0;
        std::function<std::string(CGFloat)> secondFormatter;
    };
    void refreshCharts(const ChartInput& input);
    // The panel's picture, and the titles of its left and right figures (the
    // same for today and the week).
    void setPanelTitles(const std::string& imageName, const std::string& left, const std::string& right);
    void setChartCaptions(const std::string& first, const std::string& second);

    // A report request's answer: the reply's code, and what shows its figures
    // (called only for a success, while the page lives).
    // `show` answers false when the record holds a figure the page cannot
    // show; the page then answers as for a failed request.
    using ReportAnswer = std::function<void(const std::string& code, const std::function<bool()>& show)>;
    // Shows the loading HUD and sends the page's request; one at a time. On an
    // answer the HUD goes, or turns into the network error; a request never
    // sent (nobody signed in) hides it at once.
    void loadReport(const std::function<MCSentRequest(ReportAnswer)>& send);
    void addLinkRow(const std::string& title, const std::string& destinationClass, std::optional<NSInteger> historyType);

private:
    void showLoadFailed();
    void refreshChart(LineChartView& chart, const std::vector<std::string>& xLabels, NSInteger yMax,
                      const std::vector<double>& values, const std::vector<std::string>& dates,
                      const std::function<std::string(CGFloat)>& formatter, bool second);

    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<MCReportSummaryView> summaryView_;
    std::weak_ptr<UIView> chartWarpper_;
    std::weak_ptr<UILabel> chartLabel1_, chartLabel2_;
    std::weak_ptr<LineChartView> lineChart1_, lineChart2_;
    std::weak_ptr<LineChartLegendView> legend1_, legend2_;
    std::weak_ptr<UIView> tableHeader_;
    std::vector<std::shared_ptr<MCBossReportLinkItem>> dataSource_;
    std::weak_ptr<MCSubTableVCDelegate> delegate_;
    std::shared_ptr<HTTPRequestOperation> loadData_;
    bool loading_ = false;
    bool hasFigures_ = false; // a load has succeeded
    std::weak_ptr<KQLoadingHud> loadFailedNotice_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
