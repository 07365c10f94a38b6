// Keeping the window up to date: a list screen of 12 rows of 8 views each
// (labels, a rounded badge, a bordered button), as the table screens show.
// - one label changes: sync the widgets and repaint what changed;
// - the list scrolls by 3 points (every row moves; the mirrors show what
//   their views drew before instead of drawing them again);
// - a full picture of the window (every mirror shown).
// Target: a one-label change under 0.5 ms and a scroll step under 1 ms (16
// times inside a frame of 60 a second), so the window keeps its frames with
// room for the app's own work.

#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Screen {
    std::shared_ptr<UIView> root;
    std::shared_ptr<UIView> list;
    std::vector<std::shared_ptr<UILabel>> prices;
};

Screen makeScreen() {
    Screen s;
    s.root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    s.root->setBackgroundColor(UIColor::whiteColor());
    s.list = std::make_shared<UIView>(CGRectMake(0, 64, 375, 603));
    s.list->setClipsToBounds(true);
    s.root->addSubview(s.list);
    for (int i = 0; i < 12; ++i) {
        auto row = std::make_shared<UIView>(CGRectMake(0, i * 60.0, 375, 60));
        row->setBackgroundColor(UIColor::colorWithWhite(i % 2 ? 0.97 : 1.0, 1));
        auto title = std::make_shared<UILabel>(CGRectMake(15, 8, 200, 20));
        title->setText("桌号 " + std::to_string(i + 1) + " 的订单");
        title->setFont(UIFont::systemFontOfSize(15));
        auto detail = std::make_shared<UILabel>(CGRectMake(15, 32, 200, 18));
        detail->setText(std::string("2026-12-14 12:30 已下单"));
        detail->setFont(UIFont::systemFontOfSize(12));
        detail->setTextColor(UIColor::grayColor());
        auto price = std::make_shared<UILabel>(CGRectMake(230, 8, 80, 20));
        price->setText("￥" + std::to_string(20 + i) + ".00");
        auto badge = std::make_shared<UIView>(CGRectMake(320, 10, 16, 16));
        badge->setBackgroundColor(UIColor::redColor());
        badge->layer()->setCornerRadius(8);
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setFrame(CGRectMake(290, 32, 70, 22));
        button->setTitle(std::string("接单"), UIControlStateNormal);
        button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
        button->layer()->setBorderWidth(1);
        button->layer()->setCornerRadius(3);
        auto line = std::make_shared<UIView>(CGRectMake(15, 59.5, 360, 0.5));
        line->setBackgroundColor(UIColor::colorWithWhite(0.85, 1));
        for (const auto& v : std::vector<std::shared_ptr<UIView>>{title, detail, price, badge, button, line})
            row->addSubview(v);
        s.list->addSubview(row);
        s.prices.push_back(price);
    }
    return s;
}

void BM_OneLabelChanges(benchmark::State& state) {
    Screen s = makeScreen();
    QtViewHost host;
    host.setRootView(s.root);
    host.show();
    host.syncNow();
    QCoreApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        s.prices[5]->setText("￥" + std::to_string(n++) + ".50");
        host.syncNow();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OneLabelChanges)->Unit(benchmark::kMicrosecond);

void BM_ListScrollsBy3Points(benchmark::State& state) {
    Screen s = makeScreen();
    QtViewHost host;
    host.setRootView(s.root);
    host.show();
    host.syncNow();
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        const double y = (step++ % 40) * 3.0;
        s.list->setBounds(CGRectMake(0, y, 375, 603));
        host.syncNow();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ListScrollsBy3Points)->Unit(benchmark::kMicrosecond);

void BM_WholeWindowPicture(benchmark::State& state) {
    Screen s = makeScreen();
    QtViewHost host;
    host.setRootView(s.root);
    host.syncNow();
    for (auto _ : state) benchmark::DoNotOptimize(host.grab().toImage());
}
BENCHMARK(BM_WholeWindowPicture)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
