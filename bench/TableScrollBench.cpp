// Scrolling a table of 1,000 rows whose heights come from precomputed cell
// frames (the order list's pattern): the frames are made once before the
// first reload; scrolling from top to bottom must make no frame again and ask
// no height again, and one scroll step (17 points: a 60 Hz frame of a quick
// flick) lays out the rows in sight in at most 1 ms (a 60 Hz frame has
// 16.7 ms).

#include "Classes/kits/KQBaseCellFrame.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <string>
#include <vector>

namespace {

// Counts the calls of setOrder in the whole process and is never reset. Each benchmark therefore
// compares it with the value read after its own Screen was built, not with 1,000.
int g_frameBuilds = 0;

// One order row: its texts formatted and its subviews placed once.
class RowFrame : public KQBaseCellFrame {
public:
    // Reads contentSize.width, so the width has to be set before this is called. At width 375 the
    // number label spans 15 to 260 and the time label 260 to 360, so they meet without
    // overlapping.
    void setOrder(int index) {
        ++g_frameBuilds;
        number = "订单号 " + std::to_string(20261214000000 + index);
        time = "12-14 " + std::to_string(10 + index % 12) + ":" + std::to_string(10 + index % 50);
        amount = "￥" + std::to_string(20 + index % 300) + ".00";
        const double w = contentSize.width;
        numberFrame = CGRectMake(15, 10, w - 130, 20);
        timeFrame = CGRectMake(w - 115, 10, 100, 20);
        const int lines = 1 + index % 3;
        amountFrame = CGRectMake(15, 35, w - 30, 20.0 * lines);
        // The amount starts at 35 and 10 points stay free below it. Index 4 gives 1 + 4 % 3 = 2
        // lines, so the label is 40 high and the row 85. Rows cycle through 65, 85 and 105, so the
        // table can't rely on one fixed height.
        contentSize.height = 45 + 20.0 * lines;
    }
    std::string number, time, amount;
    CGRect numberFrame{}, timeFrame{}, amountFrame{};
};

class RowCell : public UITableViewCell {
public:
    // The identifier "order" must match the one cellForRowAtIndexPath dequeues with, or cells
    // would not be reused.
    RowCell() : UITableViewCell(UITableViewCellStyle::Default, "order") {
        for (auto* l : {&number, &time, &amount}) {
            *l = std::make_shared<UILabel>();
            (*l)->setFont(UIFont::systemFontOfSize(14));
            contentView()->addSubview(*l);
        }
        // Zero means no limit on lines. This label can be up to three lines high, unlike the other
        // two.
        amount->setNumberOfLines(0);
    }
    // Sets the text and frame of all three labels, so a reused cell keeps nothing of the row it
    // showed before. Nothing is formatted or computed here, as RowFrame already holds the results.
    void setFrameData(const RowFrame& f) {
        number->setText(f.number);
        number->setFrame(f.numberFrame);
        time->setText(f.time);
        time->setFrame(f.timeFrame);
        amount->setText(f.amount);
        amount->setFrame(f.amountFrame);
    }
    std::shared_ptr<UILabel> number, time, amount;
};

class Orders : public UITableViewDataSource, public UITableViewDelegate {
public:
    std::vector<std::shared_ptr<RowFrame>> frames;
    int cellsMade = 0;
    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override { return static_cast<NSInteger>(frames.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& t, const NSIndexPath& p) override {
        auto cell = std::dynamic_pointer_cast<RowCell>(t.dequeueReusableCellWithIdentifier("order"));
        // The cast gives null both when no cell is waiting for reuse and when the cell is of
        // another class. Only then is a new one made and counted, so cellsMade shows how well
        // reuse works.
        if (!cell) {
            cell = std::make_shared<RowCell>();
            ++cellsMade;
        }
        cell->setFrameData(*frames[static_cast<std::size_t>(p.row)]);
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
        return frames[static_cast<std::size_t>(p.row)]->height();
    }
};

struct Screen {
    std::shared_ptr<UIView> root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<UITableView> table = std::make_shared<UITableView>(CGRectMake(0, 64, 375, 603));
    std::shared_ptr<Orders> orders = std::make_shared<Orders>();
    // The order matters: the row count is frames.size(), so the frames must be filled and the data
    // source and delegate set before reloadData(). The 1,000 frame heights add up to 84,980
    // points.
    Screen() {
        for (int i = 0; i < 1000; ++i) {
            auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<RowFrame>(375);
            f->setOrder(i);
            orders->frames.push_back(f);
        }
        root->addSubview(table);
        table->setDataSource(orders);
        table->setDelegate(orders);
        table->reloadData();
    }
};

constexpr double kStep = 17;

void BM_TableScrollStep(benchmark::State& state) {
    Screen s;
    // Both baselines are read after the Screen is built, since making the frames and the first
    // reload belong to the setup.
    const int builds = g_frameBuilds;
    const auto heights = s.table->heightQueries();
    const double end = s.table->maximumContentOffset().y;
    double y = 0;
    for (auto _ : state) {
        y += kStep;
        // Going back to the top replaces the rows in sight at once, so this rare step costs more
        // than an ordinary one of 17 points.
        if (y > end) y = 0;
        s.table->setContentOffset(CGPoint{0, y});
        benchmark::DoNotOptimize(s.table->visibleCells().size());
    }
    if (g_frameBuilds != builds) state.SkipWithError("a cell frame was made again while scrolling");
    if (s.table->heightQueries() != heights) state.SkipWithError("a row height was asked again while scrolling");
    state.counters["cells_made"] = s.orders->cellsMade;
}
BENCHMARK(BM_TableScrollStep)->Unit(benchmark::kMicrosecond);

// The worst step: a whole screen further, so every row in sight is new and
// every cell is configured again.
void BM_TableScrollPageJump(benchmark::State& state) {
    Screen s;
    const int builds = g_frameBuilds;
    const double end = s.table->maximumContentOffset().y;
    // The table was created 603 points high, so each jump moves by 603, far more than the tallest
    // row of 105.
    const double page = s.table->bounds().size.height;
    double y = 0;
    for (auto _ : state) {
        y += page;
        if (y > end) y = 0;
        s.table->setContentOffset(CGPoint{0, y});
    }
    if (g_frameBuilds != builds) state.SkipWithError("a cell frame was made again while scrolling");
    state.counters["cells_made"] = s.orders->cellsMade;
}
BENCHMARK(BM_TableScrollPageJump)->Unit(benchmark::kMicrosecond);

// One iteration is the whole walk down plus the jump back to the top, which is timed too and gives
// every iteration the same start.
void BM_TableScrollTopToBottom(benchmark::State& state) {
    Screen s;
    const int builds = g_frameBuilds;
    const auto heights = s.table->heightQueries();
    const double end = s.table->maximumContentOffset().y;
    for (auto _ : state) {
        for (double y = 0; y <= end; y += kStep) s.table->setContentOffset(CGPoint{0, y});
        s.table->setContentOffset(CGPoint{0, 0});
    }
    if (g_frameBuilds != builds) state.SkipWithError("a cell frame was made again while scrolling");
    if (s.table->heightQueries() != heights) state.SkipWithError("a row height was asked again while scrolling");
    // Divide the time of an iteration by this to estimate the cost of a step. It is a quotient,
    // not a count: an end of 100 would give 5.88, while the loop sets six offsets, 0 to 85.
    state.counters["steps"] = end / kStep;
    state.counters["cells_made"] = s.orders->cellsMade;
}
BENCHMARK(BM_TableScrollTopToBottom)->Unit(benchmark::kMillisecond);

} // namespace

// The labels are never put into a widget here, so QGuiApplication is enough. The font is loaded
// before any benchmark runs, and RowCell needs it for its labels.
int main(int argc, char** argv) { return runQtBenchmarks<QGuiApplication>(argc, argv); }
