#pragma once
// "效果统计" of return coupons (scene "MCCouponEffectStatisticsVC" of the
// storyboard "BossReport"): this month's verify rate against the store's
// historical rate, this month's returned and verified counts (a line folded
// by the rate button), the number of returned coupons still unused, and a
// line chart of the monthly verify rate over the past year (oldest month
// first, "MM月") against the flat historical rate. The content shows only
// once the data arrived; a failure leaves it hidden.
//
// The unused-count button opens the unused returned coupons (scene
// "MCReturnCouponUnusedVC" of the storyboard "returncoupon").
//
// Rates are fractions of 1 and show as percent with one fraction digit; the
// difference to the historical rate is worked out in decimal arithmetic. A
// reply without months draws no points and titles the year's series "近一年".

#include "Classes/core/MCRightImageBtn.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/report/MCReturnCouponEffectStatistics.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/LineChartView.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScrollView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCCouponEffectStatisticsVC : public MCBaseVC {
public:
    static constexpr const char* kStoryboardName = "BossReport";
    static constexpr const char* kStoryboardIdentifier = "MCCouponEffectStatisticsVC";
    static constexpr double kSummaryHeight = 25;
    static constexpr double kChartHeight = 220;

    static void registerStoryboard();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCCouponEffectStatisticsVC"; }

    void loadReturnCouponStatistics();
    void updateContentView(const MCReturnCouponEffectStatistics& record);
    std::shared_ptr<LineChartView> createLineChart(const MCReturnCouponEffectStatistics& record);
    static std::shared_ptr<LineChartData> createLineChartData(const std::vector<double>& values,
                                                              const UIColorPtr& lineColor, const std::string& title);
    // Folds (not selected) or unfolds (selected) the summary line.
    void triggerHeader(UIButton& sender);
    // What the unused-count button does: the unused returned coupons.
    void showUnusedCoupons();

    // The notice comparing this month's rate with the historical one (an
    // absent rate counts as 0).
    static std::string noticeText(const std::optional<NSNumber>& present, const std::optional<NSNumber>& average);
    // A fraction as percent text with one fraction digit (0.375 -> "37.5%").
    static std::string percentText(const std::optional<NSNumber>& rate);

    // ---- outlets, for tests ----
    UIScrollView* scrollView() const { return scrollView_.lock().get(); }
    UIView* topWrapperView() const { return topWrapperView_.lock().get(); }
    MCRightImageBtn* percentBtn() const { return percentBtn_.lock().get(); }
    UILabel* summaryLabel() const { return summaryLabel_.lock().get(); }
    UILabel* noticeLabel() const { return noticeLabel_.lock().get(); }
    UIImageView* topWrapperBottomLine() const { return topWrapperBottomLine_.lock().get(); }
    double summaryHeight() const { return summaryHeight_; }
    UIView* chartWrapper() const { return chartWrapper_.lock().get(); }
    UIView* legendWrapper() const { return legendWrapper_.lock().get(); }
    MCRightImageBtn* surplusBtn() const { return surplusBtn_.lock().get(); }
    LineChartView* lineChart() const { return lineChart_.lock().get(); }
    LineChartLegendView* legend() const { return legend_.lock().get(); }

private:
    void layoutContent();

    std::weak_ptr<UIScrollView> scrollView_;
    std::weak_ptr<UIView> topWrapperView_;
    std::weak_ptr<MCRightImageBtn> percentBtn_;
    std::weak_ptr<UILabel> summaryLabel_;
    std::weak_ptr<UILabel> noticeLabel_;
    std::weak_ptr<UIImageView> topWrapperBottomLine_;
    double summaryHeight_ = kSummaryHeight;
    std::weak_ptr<UIView> chartWrapper_;
    std::weak_ptr<UIView> legendWrapper_;
    std::weak_ptr<MCRightImageBtn> surplusBtn_;
    std::weak_ptr<LineChartView> lineChart_;
    std::weak_ptr<LineChartLegendView> legend_;
};
