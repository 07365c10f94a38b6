/*
 * Holds the returns page and the verifications page as child screens and switches between them
 * from a title button with a drop-down list. Both pages are embedded in viewDidLoad(), so choosing
 * a row only changes which one is hidden. dropDown() opens and closes the list and keeps the arrow
 * in the title, the cover, the table and showList_ in step. curSelectedIndex_ is an index into
 * myDropArr(): 0 for returns, 1 for verifications.
 */
#include "Classes/coupon/MCReturnAndCheckRecordVC.h"

#include "Classes/coupon/MCReturnRecordVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {

constexpr double kDropButtonWidth = 100;
constexpr double kDropButtonHeight = 25;

UIColorPtr selectedColour() { return UIColor::colorWithRed(19 / 255.0, 72 / 255.0, 166 / 255.0, 1); }

} // namespace

MCReturnAndCheckRecordVC::~MCReturnAndCheckRecordVC() {
    // The title button lives in the navigation controller's view and calls
    // back into this screen: it goes with it.
    if (myDropButton_) myDropButton_->removeFromSuperview();
}

const std::vector<std::string>& MCReturnAndCheckRecordVC::myDropArr() {
    // The order is tied to the code that takes index 0 for returns and 1 for verifications, so a
    // change here has to be made in viewDidLoad() and didSelectRowAtIndexPath() too.
    if (myDropArr_.empty()) myDropArr_ = {"返券", "验券"};
    return myDropArr_;
}

// Makes the page a child of this screen and returns its view, sized to fill it. If the storyboard
// yields no page, a blank white view takes its place, so that there is still a view to show and
// hide when the user switches.
std::shared_ptr<UIView> MCReturnAndCheckRecordVC::embed(const std::string& storyboard, const std::string& identifier,
                                                        bool shown) {
    auto page = UIStoryboard::storyboardWithName(storyboard)->instantiateViewControllerWithIdentifier(identifier);
    std::shared_ptr<UIView> pageView;
    if (page) {
        // UIKit expects this order: the child is added first, then its view, and
        // didMoveToParentViewController() comes once the view is in the hierarchy.
        addChildViewController(page);
        pageView = page->view(); // the page loads its data now
    } else {
        pageView = std::make_shared<UIView>();
        pageView->setBackgroundColor(UIColor::whiteColor());
    }
    pageView->setFrame(view()->bounds());
    pageView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    pageView->setHidden(!shown);
    view()->addSubview(pageView);
    if (page) page->didMoveToParentViewController(this);
    return pageView;
}

void MCReturnAndCheckRecordVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // Only "1" opens the verifications; any other value opens the returns. It is set before the
    // pages are embedded because it decides which of them starts hidden.
    curSelectedIndex_ = from == "1" ? 1 : 0;

    returnView_ = embed(MCReturnRecordVC::kStoryboardName, MCReturnRecordVC::kStoryboardIdentifier,
                        curSelectedIndex_ == 0);
    vertifyView_ = embed("checkcoupon", "MCCheckRecordVC", curSelectedIndex_ == 1);

    coverBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    coverBtn_->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.2));
    coverBtn_->setFrame(view()->bounds());
    coverBtn_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    coverBtn_->setHidden(true);
    coverBtn_->addTarget(this, [this](UIControl&) { coverBtnTouched(); }, UIControlEventTouchUpInside);
    // Added after both pages so that it lies over them and catches taps meant for them while the
    // list is open.
    view()->addSubview(coverBtn_);

    showList_ = false;
    curSelectedIndex_ = from == "1" ? 1 : 0;

    const double screenWidth = UIScreen::mainScreen().bounds().size.width;
    if (!myDropButton_) {
        myDropButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        const double barHeight = navigationController() ? navigationController()->navigationBar()->frame().size.height
                                                        : UINavigationBar::kHeight;
        // With a bar 44 high the y is 44 - 25 + 15 = 34, counted in the navigation controller's
        // view, and on a 320 wide screen the x is 110.
        myDropButton_->setFrame(CGRectMake((screenWidth - kDropButtonWidth) / 2, barHeight - kDropButtonHeight + 15,
                                           kDropButtonWidth, kDropButtonHeight));
        myDropButton_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        myDropButton_->titleLabel()->setTextAlignment(NSTextAlignment::Center);
        myDropButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        myDropButton_->setBackgroundColor(UIColor::clearColor());
        // The arrow has to be the last character of the title, as setTitleMark() replaces just
        // that one.
        myDropButton_->setTitle(myDropArr()[static_cast<std::size_t>(curSelectedIndex_)] + "▼", UIControlStateNormal);
        myDropButton_->addTarget(this, [this](UIControl&) { dropDown(); }, UIControlEventTouchUpInside);
    }
    addDropButtonToNavigationView();

    if (!myDropTableView_) {
        // High enough for all the names, so the list need not scroll.
        myDropTableView_ = std::make_shared<UITableView>(
            CGRectMake(0, 0, screenWidth, static_cast<double>(myDropArr().size()) * kRowHeight), UITableViewStyle::Plain);
        myDropTableView_->setBackgroundColor(UIColor::whiteColor());
        myDropTableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        myDropTableView_->setHidden(true);
        myDropTableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
        myDropTableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
        // Inside the cover, the list can be seen only while the cover is shown, and a tap beside
        // it goes to the cover and closes it.
        coverBtn_->addSubview(myDropTableView_);
    }
}

// Called on loading and on every appearance; the superview test keeps the button from being added
// twice. Without a navigation controller nothing is added, and the next appearance tries again.
void MCReturnAndCheckRecordVC::addDropButtonToNavigationView() {
    UINavigationController* nav = navigationController();
    if (!nav || !myDropButton_) return;
    if (myDropButton_->superview() != nav->view().get()) nav->view()->addSubview(myDropButton_);
}

void MCReturnAndCheckRecordVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    addDropButtonToNavigationView();
}

void MCReturnAndCheckRecordVC::viewWillDisappear(bool animated) {
    // The navigation controller's view stays on screen when this one leaves, so the button would
    // otherwise remain over the next screen.
    if (myDropButton_) myDropButton_->removeFromSuperview();
    MCBaseVC::viewWillDisappear(animated);
}

// Replaces the last UTF-16 unit of the title. Either arrow is one unit but three bytes in UTF-8,
// so the cut is counted in units: "返券▼" has 3, and the one at index 2 is replaced. An empty title
// is left alone, since length - 1 would wrap around.
void MCReturnAndCheckRecordVC::setTitleMark(const char* mark) {
    if (!myDropButton_) return;
    const std::string title = myDropButton_->titleForState(UIControlStateNormal).value_or("");
    const std::size_t length = UTF16::length(title);
    if (length == 0) return;
    myDropButton_->setTitle(UTF16::replace(title, length - 1, 1, mark), UIControlStateNormal);
}

// Recolours the rows on screen in place, without reloading them. A cell of another type, or one
// the table gives no path for, is skipped.
void MCReturnAndCheckRecordVC::colourRows() {
    if (!myDropTableView_) return;
    for (const auto& cell : myDropTableView_->visibleCells()) {
        auto* row = dynamic_cast<MCReturnAndCheckRecordCell*>(cell.get());
        const auto path = myDropTableView_->indexPathForCell(*cell);
        if (!row || !path) continue;
        row->tmpLabel()->setTextColor(path->row == curSelectedIndex_ ? selectedColour() : UIColor::blackColor());
    }
}

// One call opens the list and the next closes it, so a caller that only wants it closed has to
// check showList_ first, as coverBtnTouched() does.
void MCReturnAndCheckRecordVC::dropDown() {
    if (!showList_) {
        setTitleMark("▲");
        coverBtn_->setHidden(false);
        myDropTableView_->setHidden(false);
        showList_ = true;
        // The reload makes the rows take their colours from the current curSelectedIndex_, which
        // may have changed since the list was last open.
        myDropTableView_->reloadData();
        colourRows();
    } else {
        showList_ = false;
        myDropTableView_->setHidden(true);
        setTitleMark("▼");
        coverBtn_->setHidden(true);
    }
}

void MCReturnAndCheckRecordVC::coverBtnTouched() {
    if (showList_) dropDown();
}

NSInteger MCReturnAndCheckRecordVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(myDropArr().size());
}

std::shared_ptr<UITableViewCell> MCReturnAndCheckRecordVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                                 const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MCReturnAndCheckRecordCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<MCReturnAndCheckRecordCell>(UITableViewCellStyle::Subtitle, kCellIdentifier);
    cell->setBackgroundColor(UIColor::whiteColor());
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    const auto& names = myDropArr();
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < names.size())
        cell->tmpLabel()->setText(names[static_cast<std::size_t>(indexPath.row)]);
    // Set for selected and unselected rows alike, because a reused cell still has the colour of
    // its earlier use.
    cell->tmpLabel()->setTextColor(indexPath.row == curSelectedIndex_ ? selectedColour() : UIColor::blackColor());
    // The label is sized in the cell's layoutSubviews(), so a reused cell needs a new pass to fit
    // its new text.
    cell->setNeedsLayout();
    return cell;
}

std::optional<double> MCReturnAndCheckRecordVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return kRowHeight;
}

std::optional<double> MCReturnAndCheckRecordVC::heightForHeaderInSection(UITableView&, NSInteger) { return 0.0; }

std::optional<double> MCReturnAndCheckRecordVC::heightForFooterInSection(UITableView&, NSInteger) { return 0.0; }

void MCReturnAndCheckRecordVC::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    const auto& names = myDropArr();
    // Rejects a row without a name before it is used as an index; the title, the list and the
    // pages then stay as they are.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= names.size()) return;
    if (myDropButton_)
        myDropButton_->setTitle(names[static_cast<std::size_t>(indexPath.row)] + "▼", UIControlStateNormal);
    if (showList_) dropDown(); // closes the list; the title keeps its "▼"

    // The list's colours are not touched here; they follow when dropDown() next opens it.
    curSelectedIndex_ = indexPath.row;
    const bool verifications = indexPath.row == 1;
    // Exactly one page stays visible: row 1 hides the returns and shows the verifications, row 0
    // the reverse.
    returnView_->setHidden(verifications);
    vertifyView_->setHidden(!verifications);
}
