/*
 * Builds the price-change card in code, fills it from a request and passes its button touches on
 * to an owner. setResultInfo turns the request into row frames in dataSource_, which the table
 * callbacks read. A touch on a row's choose mark changes those frames and reloads the table. The
 * vertical position has two sources: centreIn, run by the popup's frame observer, places the card
 * and records the top in viewY_, and the editing callback moves the card away from that top and
 * back. The observer is tied to the superview, so it is swapped on every move and dropped on
 * destruction.
 */
#include "Classes/order/MCChangePriceView.h"

#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"

namespace {


constexpr double kHeaderHeight = 44;
constexpr double kChangePriceViewButtonHeight = 40;

} // namespace

// The full size is given before setup() runs because setup() ends with a layout that reads
// bounds().
MCChangePriceView::MCChangePriceView() : UIView(CGRectMake(0, 0, kWidth, kHeight)) { setup(); }

// The frame observer captures a bare pointer to this view, so it must not outlive it in a popup
// that is still the superview.
MCChangePriceView::~MCChangePriceView() {
    if (auto* popup = dynamic_cast<KQPopupView*>(superview())) popup->removeFrameObserver(this);
}

std::shared_ptr<MCChangePriceView> MCChangePriceView::initView() { return std::make_shared<MCChangePriceView>(); }

void MCChangePriceView::setup() {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(3);
    // Without clipping, the green header's square corners would stick out over the rounded ones.
    setClipsToBounds(true);
    setAutoresizingMask(UIViewAutoresizingNone);

    header_ = std::make_shared<UIView>();
    header_->setBackgroundColor(rgb(49, 177, 108));
    addSubview(header_);
    title_ = std::make_shared<UILabel>();
    title_->setFont(UIFont::systemFontOfSize(15));
    title_->setTextColor(UIColor::whiteColor());
    header_->addSubview(title_);

    amount_ = std::make_shared<UILabel>();
    amount_->setFont(UIFont::systemFontOfSize(14));
    amount_->setTextColor(UIColor::colorWithWhite(0, 0.95));
    addSubview(amount_);

    tableView_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    // The view owns its table, so it outlives it as its data source.
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setTableFooterView(std::make_shared<UIView>());
    addSubview(tableView_);

    // All four buttons share one handler, so the tag is what tells the owner which one was
    // touched.
    auto makeButton = [this](NSInteger tag) {
        auto b = UIButton::buttonWithType(UIButtonType::Custom);
        b->setTag(tag);
        b->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        b->addTarget(this, [this](UIControl& c) { btnClick(static_cast<UIButton&>(c)); },
                     UIControlEventTouchUpInside);
        return b;
    };
    noBtn_ = makeButton(1);
    noBtn_->setTitle(std::string("原价支付"), UIControlStateNormal);
    noBtn_->setTitleColor(UIColor::colorWithWhite(0, 0.95), UIControlStateNormal);
    noBtn_->setBackgroundColor(UIColor::whiteColor());
    noBtn_->layer()->setBorderWidth(1);
    noBtn_->layer()->setBorderColor(rgb(214, 214, 214, 0.56));
    noBtn_->layer()->setCornerRadius(3);
    addSubview(noBtn_);
    sureBtn_ = makeButton(2);
    sureBtn_->setTitle(std::string("确认改价"), UIControlStateNormal);
    sureBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    sureBtn_->setBackgroundColor(rgb(49, 177, 108));
    sureBtn_->layer()->setCornerRadius(3);
    addSubview(sureBtn_);
    closeBtn_ = makeButton(3);
    closeBtn_->setImage(UIImage::imageNamed("close_chang_price"), UIControlStateNormal);
    header_->addSubview(closeBtn_);
    detailBtn_ = makeButton(4);
    detailBtn_->setTitle(std::string("查看详情"), UIControlStateNormal);
    // Replaces the size 15 that makeButton gave.
    detailBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    detailBtn_->setTitleColor(rgb(49, 177, 108), UIControlStateNormal);
    addSubview(detailBtn_);
    // Must stay last: layoutSubviews uses every subview without a null check.
    layoutSubviews();
}

void MCChangePriceView::layoutSubviews() {
    UIView::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    header_->setFrame(CGRectMake(0, 0, w, kHeaderHeight));
    title_->setFrame(CGRectMake(12, 0, w - 52, kHeaderHeight));
    closeBtn_->setFrame(CGRectMake(w - 40, 7, 30, 30));
    amount_->setFrame(CGRectMake(10, kHeaderHeight + 8, w - 100, 28));
    detailBtn_->setFrame(CGRectMake(w - 85, kHeaderHeight + 8, 75, 28));
    // The table takes what is left between the fixed parts. At 300 x 420, buttonsTop is 420 - 40 -
    // 12 = 368 and tableTop is 88, so the table is 368 - 10 - 88 = 270 high. The buttons are (300
    // - 30) / 2 = 135 wide and start at 10 and 155.
    const double buttonsTop = h - kChangePriceViewButtonHeight - 12;
    const double tableTop = kHeaderHeight + 44;
    tableView_->setFrame(CGRectMake((w - kTableWidth) / 2, tableTop, kTableWidth, buttonsTop - 10 - tableTop));
    const double bw = (w - 30) / 2;
    noBtn_->setFrame(CGRectMake(10, buttonsTop, bw, kChangePriceViewButtonHeight));
    sureBtn_->setFrame(CGRectMake(20 + bw, buttonsTop, bw, kChangePriceViewButtonHeight));
}

// A null result is allowed: it gives an empty title and a total of 0. Rows are rebuilt from
// scratch, so a choice held in the old frames does not carry over.
void MCChangePriceView::setResultInfo(const std::shared_ptr<MCGetEntMemberPrivilegeResult>& resultInfo) {
    dataSource_.clear();
    endEditing(true);
    title_->setText(resultInfo ? resultInfo->title.value_or("") : std::string());
    const auto& order = resultInfo ? resultInfo->orderInfo : nullptr;
    amount_->setText("优惠前，合计" +
                     mc_toCurrencyStringByPowerMH(order ? order->summaryPriceByFen.value_or(NSNumber(0)) : NSNumber(0)));
    dataSource_ = MCChangePriceRows(resultInfo ? resultInfo->privilegeDetail : std::nullopt, kTableWidth);
    tableView_->reloadData();
}

// Sizes are matched exactly and in portrait, so 667 x 375 gives nullopt just as an unlisted size
// does.
std::optional<double> MCChangePriceView::editingTopForScreen(const CGSize& s) {
    // The phone's screen modes in pixels: 640 x 960, 640 x 1136, 750 x 1334, 1242 x 2208.
    if (s.width == 320 && s.height == 480) return 0;
    if (s.width == 320 && s.height == 568) return 20;
    if (s.width == 375 && s.height == 667) return 50;
    if (s.width == 414 && s.height == 736) return 100;
    return std::nullopt;
}

void MCChangePriceView::btnClick(UIButton& button) {
    if (!btnAction) return;
    // The action may take the view out of its popup; this reference keeps it alive until the call
    // returns.
    auto keep = self();
    auto action = btnAction; // the owner may replace it while it runs
    action(*this, button, button.tag());
}

std::shared_ptr<UITableViewCell> MCChangePriceView::cellForRowAtIndexPath(UITableView& tableView,
                                                                          const NSIndexPath& indexPath) {
    auto cell = MCChangePriceCell::cellWithTableView(tableView);
    cell->setDelegate(this);
    const auto row = static_cast<size_t>(indexPath.row);
    // The table can still count old rows between the clearing of dataSource_ and the reload, so
    // the index is checked here and in the height callback.
    if (row < dataSource_.size()) cell->setFrameData(dataSource_[row]);
    return cell;
}

std::optional<double> MCChangePriceView::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    return row < dataSource_.size() ? dataSource_[row]->height() : 0;
}

void MCChangePriceView::changePriceCellDidClickBtn(MCChangePriceCell& cell, UIButton&, NSInteger type) {
    if (type != MCChangePriceCellButton::Choose) return;
    // The cell holds the same frame object as dataSource_, so its pointer identifies the row
    // without an index path.
    MCChangePriceChooseRow(dataSource_, cell.frameData().get());
    tableView_->reloadData();
}

// Type 0 lifts the card for typing and type 1 puts it back at viewY_; only the y origin changes.
// In a 375 x 667 popup the 420 high card sits at about 123, goes up to 50, then returns.
void MCChangePriceView::changePriceCellDidEdite(MCChangePriceCell&, UITextField&, NSInteger type) {
    CGRect f = frame();
    if (type == 0) {
        const auto top = editingTopForScreen(UIScreen::mainScreen().bounds().size);
        if (!top) return;
        f.origin.y = *top;
    } else if (type == 1) {
        f.origin.y = viewY_;
    } else {
        return;
    }
    setFrame(f);
}

void MCChangePriceView::centreIn(const CGRect& container) {
    KQPopupView::centerContent(*this, container);
    // Read only after centring, since this is the top that the end of editing restores.
    viewY_ = frame().origin.y;
}

void MCChangePriceView::willMoveToSuperview(UIView* newSuperview) {
    UIView::willMoveToSuperview(newSuperview);
    // superview() is still the old parent at this point, so its observer can be removed before the
    // new one is added. A null newSuperview fails the cast below, which leaves just the removal.
    if (auto* old = dynamic_cast<KQPopupView*>(superview())) old->removeFrameObserver(this);
    if (auto* popup = dynamic_cast<KQPopupView*>(newSuperview))
        popup->addFrameObserver(this, [this](const CGRect& f) { centreIn(f); });
}
