/*
 * Fills the pricing table from the screen's option groups and known prices, working out the
 * combinations on a worker queue. A build starts by copying its input into a snapshot; the job
 * reads only that copy and posts its rows back to the main thread, where they are adopted, dropped
 * or built anew. The adapter and its jobs share one flag, cancelled_, and the generation number
 * tells a late result from the current one.
 */
#include "Classes/menu/MCDishPricingAdapter.h"

#include "Classes/core/MCSimpleTableViewHeaderFooterView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/Foundation/NSOperationQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UILabel.h"

#include <algorithm>


namespace {
constexpr double kHeaderHeight = 44;
constexpr double kRefusalHeight = 100;

std::shared_ptr<NSOperationQueue>& buildQueue() {
    static std::shared_ptr<NSOperationQueue> queue;
    return queue;
}
} // namespace

void MCDishPricingAdapter::setBuildQueue(const std::shared_ptr<NSOperationQueue>& queue) { buildQueue() = queue; }

MCDishPricingAdapter::~MCDishPricingAdapter() {
    // The job holds its own pointer to this flag, so it can still read it once the adapter is
    // gone, and a long build stops early.
    cancelled_->store(true);
    if (hud_) hud_->hide(false);
}

void MCDishPricingAdapter::initWithViewController(const std::shared_ptr<UIViewController>& actionVC,
                                                  CellConfiger cellConfig) {
    // The base comes first because setupData asks actionVC() for the screen.
    KQBaseTableViewAdapter::initWithViewController(actionVC, std::move(cellConfig));
    setupData();
}

MCAttrGroupList MCDishPricingAdapter::currentAttrGroups() {
    if (!currentAttrGroups_)
        if (auto* support = dynamic_cast<MCDishPricingAdapterSupport*>(actionVC().get()))
            currentAttrGroups_ = support->currentAttrGroups();
    return currentAttrGroups_.value_or(MCAttrGroupList{});
}

MCPricePropertyList MCDishPricingAdapter::currentPriceProperty() {
    if (!currentPriceProperty_)
        if (auto* support = dynamic_cast<MCDishPricingAdapterSupport*>(actionVC().get()))
            currentPriceProperty_ = support->currentPriceProperty();
    return currentPriceProperty_.value_or(MCPricePropertyList{});
}

NSNumber MCDishPricingAdapter::dishOriginalPrice() {
    if (!dishOriginalPrice_)
        if (auto* support = dynamic_cast<MCDishPricingAdapterSupport*>(actionVC().get()))
            dishOriginalPrice_ = support->dishOriginalPrice();
    return dishOriginalPrice_.value_or(NSNumber(0));
}

void MCDishPricingAdapter::setupData() {
    // Raised before anything else, so a refused build also outdates the running one. If build 1 is
    // still at work when this makes the number 2, its rows arrive with 1 and install drops them.
    const std::uint64_t generation = ++generation_;
    auto screen = actionVC();
    auto view = screen ? screen->view() : nullptr;
    // A rebuild finds the HUD of the build before it still up and keeps it, so two never stack.
    if (!hud_) hud_ = showHud(kBuildingText, view);

    Snapshot snapshot;
    snapshot.optionLists = offeredOptionLists(currentAttrGroups());
    // The count saturates instead of wrapping, so a huge product can't pass for a small one.
    if (combinationCount(snapshot.optionLists) > kMaxCombinations) {
        // Nothing is built; leaving hands back what was given.
        building_ = false;
        dataSource().clear();
        allPricePropery_ = currentPriceProperty();
        if (auto table = tableView()) {
            // The refusal stays on the screen after its toast has gone.
            auto refusal = std::make_shared<UILabel>(
                CGRectMake(15, 0, std::max(0.0, table->bounds().size.width - 30), kRefusalHeight));
            refusal->setText(std::string(kTooManyText));
            refusal->setFont(UIFont::systemFontOfSize(15));
            refusal->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
            refusal->setTextAlignment(NSTextAlignment::Center);
            refusal->setNumberOfLines(0);
            refusal->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
            table->setTableHeaderView(refusal);
            table->reloadData();
        }
        if (hud_) hud_->hide(true);
        // Dropped as well as hidden, or the next setupData would take it for one still showing.
        hud_.reset();
        showTextHud(kTooManyText, view, 1.5);
        return;
    }
    // Records are copied by value, so later edits on the screen don't reach the worker. Null
    // records and those without options match no combination and are left out.
    for (const auto& record : currentPriceProperty())
        if (record && record->options) snapshot.known.push_back(*record);
    snapshot.originalPrice = dishOriginalPrice();
    building_ = true;

    // Copied before the snapshot is moved into the job; install compares these names with the
    // current ones.
    auto lists = std::make_shared<const std::vector<std::vector<std::string>>>(snapshot.optionLists);
    // The guard is made here, on the main thread: the worker only copies it
    // and never holds the adapter.
    auto installed = KQWhileAlive(this, [generation, lists](const auto& self, const std::shared_ptr<Rows>& rows) {
        // A cancelled build may hold only part of its sections.
        if (rows->cancelled()) return;
        self->install(generation, *lists, std::move(*rows));
    });
    auto job = [installed, cancelled = cancelled_, snapshot = std::move(snapshot)] {
        auto rows = std::make_shared<Rows>(buildRows(snapshot, cancelled.get()));
        MainQueue::async([installed, rows] { installed(rows); });
    };
    if (const auto& queue = buildQueue())
        queue->addOperationWithBlock(std::move(job));
    else
        GlobalQueue::async(std::move(job));
}

void MCDishPricingAdapter::install(std::uint64_t generation, const std::vector<std::vector<std::string>>& optionLists,
                                   Rows rows) {
    if (generation != generation_) return; // a later build is under way
    // Only option names are compared, so a price edit alone starts no rebuild. If the build used 大
    // and 小 but only 大 is offered now, the lists differ; setupData then takes a new generation
    // while building_ stays true.
    if (offeredOptionLists(currentAttrGroups()) != optionLists) {
        // The groups changed while the rows were built: build them again.
        setupData();
        return;
    }
    // Sections and records are replaced together, before the reload, so the table and
    // allPricePropery() describe the same build.
    dataSource() = std::move(rows.sections);
    allPricePropery_ = std::move(rows.records);
    building_ = false;
    if (auto table = tableView()) table->reloadData();
    if (hud_) hud_->hide(true);
    hud_.reset();
}

std::optional<double> MCDishPricingAdapter::heightForHeaderInSection(UITableView&, NSInteger section) {
    const auto& sections = dataSource();
    // The sign is tested before the cast, since -1 would become a huge unsigned index.
    if (section < 0 || static_cast<std::size_t>(section) >= sections.size()) return 0.0;
    const auto& header = sections[static_cast<std::size_t>(section)]->header;
    return header && !header->empty() ? kHeaderHeight : 0.0;
}

std::shared_ptr<UIView> MCDishPricingAdapter::viewForHeaderInSection(UITableView& tableView, NSInteger section) {
    const auto& sections = dataSource();
    if (section < 0 || static_cast<std::size_t>(section) >= sections.size()) return nullptr;
    const auto& header = sections[static_cast<std::size_t>(section)]->header;
    // The same condition as for the height, so a section without header text gets neither space
    // nor a view.
    if (!header || header->empty()) return nullptr;
    auto view = MCSimpleTableViewHeaderFooterView::headerFooterWithTableView(
        tableView, std::function<void(MCSimpleTableViewHeaderFooterView&)>([](MCSimpleTableViewHeaderFooterView& v) {
            v.setTitleLabelPadding(15);
            v.contentView()->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
            v.titleLabel()->setFont(UIFont::systemFontOfSize(16));
            v.titleLabel()->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
        }));
    // Set outside the styling lambda because the text differs per section, while the look is the
    // same for all.
    view->titleLabel()->setText(*header);
    return view;
}

// Scrolling ends the editing of a price field and so puts the keyboard away.
void MCDishPricingAdapter::scrollViewWillBeginDragging(UIScrollView& scrollView) { scrollView.endEditing(true); }
