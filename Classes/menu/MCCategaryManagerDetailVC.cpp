/*
 * Shows the dishes of one group and lets the user edit them, take them off sale, sort them or move
 * them to other groups. status_ holds the current mode: a header link enters one through
 * titleBtnClick(), and leaveWorkingMode() returns to Normal. Rows, taps and requests all work on
 * dataSource_, filled from groupInfo at first and from a server query later. A button finds its
 * dish by its tag, so a change to dataSource_ has to be followed by a table reload. Off-sale,
 * order and move requests exclude one another through changing().
 */
#include "Classes/menu/MCCategaryManagerDetailVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCCategaryFrame.h"
#include "Classes/menu/MCChangeDishGroupParam.h"
#include "Classes/menu/MCDishCategoryGroupInfoChooseVC.h"
#include "Classes/menu/MCDishEditorRoute.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCMenuConfirmPopup.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/menu/MCMenuListSupport.h"
#include "Classes/menu/MCModeHeader.h"
#include "Classes/menu/MCSelectDishVC.h"
#include "Classes/menu/MCSortDishParam.h"
#include "Classes/menu/MCMenuRowButton.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Classes/menu/MCShelveInCoureInfo.h"

#include <algorithm>

namespace {

UIColorPtr blue() { return rgb(21, 94, 181); }


// The size has to match the font of the label that shows the text, as 14 does for the price;
// otherwise the unit beside it would overlap or drift away.
double textWidth(const std::string& text, double size) { return kt_sizeWithFont(text, UIFont::systemFontOfSize(size)).width; }

} // namespace

// ---- row ----

MCCategaryDetailCell::MCCategaryDetailCell() : UITableViewCell(UITableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    image_ = std::make_shared<UIImageView>();
    image_->setClipsToBounds(true);
    contentView()->addSubview(image_);
    name_ = std::make_shared<UILabel>();
    name_->setFont(UIFont::systemFontOfSize(15));
    name_->setTextColor(rgb(42, 42, 42));
    contentView()->addSubview(name_);
    price_ = std::make_shared<UILabel>();
    price_->setFont(UIFont::systemFontOfSize(14));
    price_->setTextColor(rgb(230, 67, 64));
    contentView()->addSubview(price_);
    unit_ = std::make_shared<UILabel>();
    unit_->setFont(UIFont::systemFontOfSize(12));
    unit_->setTextColor(rgb(155, 155, 155));
    contentView()->addSubview(unit_);

    editeBtn_ = MCMenuRowButton("编辑", blue(), 13);
    editeBtn_->setTag(0);
    shelveBtn_ = MCMenuRowButton("下架", rgb(230, 67, 64), 13);
    topBtn_ = MCMenuRowButton("置顶", blue(), 13);
    selectBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    selectBtn_->setImage(UIImage::imageNamed("categary_unselect"), UIControlStateNormal);
    selectBtn_->setImage(UIImage::imageNamed("categary_select"), UIControlStateSelected);
    // All four buttons start hidden; showButtons() reveals those of the current mode.
    for (const auto& b : {editeBtn_, shelveBtn_, selectBtn_, topBtn_}) {
        // The raw pointer lets click() tell the buttons apart by address. A captured shared_ptr
        // would make the button own itself through its own action.
        UIButton* raw = b.get();
        b->addTarget(this, [this, raw](UIControl&) { click(*raw); }, UIControlEventTouchUpInside);
        b->setHidden(true);
        contentView()->addSubview(b);
    }
    line_ = std::make_shared<UIView>();
    line_->setBackgroundColor(rgb(230, 230, 230));
    contentView()->addSubview(line_);
}

std::string MCCategaryDetailCell::pictureURL(const std::string& dishPic) {
    // Dish pictures are kept under the picture root.
    return MCHttpUtil::URLWithPath(BuildSettings::pictureRoot(), dishPic);
}

// Fills a new or a reused cell, so each view is set in both branches and nothing of the previous
// dish stays. The text's left edge depends on whether there is a picture; layoutSubviews() applies
// it later.
void MCCategaryDetailCell::setDish(const MCMerchantMenuDish& dish) {
    const std::string pic = dish.dishPic.value_or("");
    if (!pic.empty()) {
        setImageWithURL(*image_, pictureURL(pic), UIImage::imageNamed("dish_logo"), UIImage::imageNamed("dish_logo"));
        // 10 margin, 54 picture and 10 gap make 74. Without a picture the texts move to the margin
        // at 10.
        nameLeft_ = priceLeft_ = 74;
    } else {
        // A reused cell may still be loading the picture of its previous dish. Without the cancel
        // that picture could arrive later and appear in a row that has none.
        cancelImageLoad(*image_);
        image_->setImage(nullptr);
        nameLeft_ = priceLeft_ = 10;
    }
    name_->setText(dish.dishName().value_or(""));
    // Prices are held in hundredths: 2550 times 10 to the power -2 is 25.5. A missing price counts
    // as 0.
    const NSNumber fen = dish.dishPrice.value_or(NSNumber(0));
    price_->setText(kq_toDecimalStringMinFloatCount(NSNumber(kq_decimalNumberByMultiplyingByPowerOf10(fen, -2)), 2));
    unit_->setText("/" + dish.dishUnit());
    selectBtn_->setSelected(dish.isSelect);
    // The price's width and the left edges may differ from the previous dish's, so the frames have
    // to be worked out again.
    setNeedsLayout();
}

// Sets the hidden state of all four buttons each time, since a reused cell may come from another
// mode. In Normal none is shown. The first row gets no move-to-top button, as it is already there.
void MCCategaryDetailCell::showButtons(std::int64_t status, bool firstRow) {
    editeBtn_->setHidden(status != MCCategaryDetailStatus::Edit);
    shelveBtn_->setHidden(status != MCCategaryDetailStatus::Edit);
    selectBtn_->setHidden(status != MCCategaryDetailStatus::ChangeGroup);
    topBtn_->setHidden(status != MCCategaryDetailStatus::Sort || firstRow);
}

void MCCategaryDetailCell::click(UIButton& sender) {
    auto d = delegate.lock();
    if (!d) return;
    // 0 stands for a sender that is none of the cell's buttons; the delegate is then not called.
    // The row is not passed either: the receiver reads it from the button's tag.
    std::int64_t type = 0;
    if (&sender == editeBtn_.get()) type = MCCategaryDetailCellButton::Edit;
    else if (&sender == shelveBtn_.get()) type = MCCategaryDetailCellButton::OffSale;
    else if (&sender == selectBtn_.get()) type = MCCategaryDetailCellButton::Select;
    else if (&sender == topBtn_.get()) type = MCCategaryDetailCellButton::ToTop;
    if (type) d->clickBtn(sender, type);
}

void MCCategaryDetailCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double w = b.size.width, h = b.size.height;
    image_->setFrame(CGRectMake(10, (h - 54) / 2, 54, 54));
    // Keeps the texts clear of the two buttons of edit mode: 10 + 50 + 10 + 50 is 120, plus a gap
    // of 10. At width 375 the texts end at 245 and the edit button starts at 255. The same edge
    // holds in every mode, so texts do not shift when the mode changes.
    const double right = w - 130;
    name_->setFrame(CGRectMake(nameLeft_, 12, std::max(0.0, right - nameLeft_), 22));
    // The unit follows the price directly, so the price label is made exactly as wide as its text
    // and the unit starts 2 after it. When a long price leaves no room before the right edge, the
    // unit's width becomes 0.
    const double pw = textWidth(price_->text().value_or(""), 14);
    price_->setFrame(CGRectMake(priceLeft_, 38, pw, 20));
    unit_->setFrame(CGRectMake(priceLeft_ + pw + 2, 38, std::max(0.0, right - priceLeft_ - pw - 2), 20));
    shelveBtn_->setFrame(CGRectMake(w - 10 - 50, (h - 28) / 2, 50, 28));
    editeBtn_->setFrame(CGRectMake(w - 10 - 50 - 10 - 50, (h - 28) / 2, 50, 28));
    // Takes the same place as the off-sale button. They never show together, because one belongs
    // to Sort and the other to Edit.
    topBtn_->setFrame(CGRectMake(w - 10 - 50, (h - 28) / 2, 50, 28));
    // As high as the whole row and 50 wide, so the tap area is much larger than a small tick image
    // would give.
    selectBtn_->setFrame(CGRectMake(w - 50, 0, 50, h));
    line_->setFrame(CGRectMake(0, h - 1, w, 1));
}

// ---- screen ----

void MCCategaryManagerDetailVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    // Makes repeated calls harmless: the screen is registered only if its identifier is not yet
    // known.
    if (!sb->hasViewController(kStoryboardIdentifier))
        sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCCategaryManagerDetailVC>(); });
    // selectDish() creates this screen by its identifier, so it has to be registered as well.
    MCSelectDishVC::registerStoryboard();
}

// alive_ is cleared first, since handlers handed to buttons, notifications and requests hold a
// plain pointer to this screen and are wrapped with that flag. The popup goes without animation,
// because its buttons act on a screen that is about to be gone.
MCCategaryManagerDetailVC::~MCCategaryManagerDetailVC() {
    *alive_ = false;
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (auto popup = popup_.lock()) popup->hideAnimation(false);
}

bool MCCategaryManagerDetailVC::isSetMealGroup() const {
    // Goes by the name alone and does not look at groupType. A missing group or a missing name
    // gives false.
    return groupInfo && groupInfo->dishGroupName == std::optional<std::string>(kMCSetMealGroupName);
}

void MCCategaryManagerDetailVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    view()->setBackgroundColor(rgb(244, 244, 244));

    tableView_ = std::make_shared<ReorderTableView>(CGRectZero, UITableViewStyle::Plain);
    // The cast goes through ReorderTableViewDataSource to settle which base the table's pointer
    // refers to; the delegate below is passed the same way.
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(static_cast<ReorderTableViewDataSource*>(this)));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(static_cast<ReorderTableViewDelegate*>(this)));
    tableView_->registerCellFactory(MCCategaryDetailCell::kReuseIdentifier,
                                    [](const std::string&) { return std::make_shared<MCCategaryDetailCell>(); });
    tableView_->setBackgroundColor(rgb(244, 244, 244));
    view()->addSubview(tableView_);

    bottomView_ = std::make_shared<UIView>();
    bottomView_->setBackgroundColor(UIColor::whiteColor());
    // Makes one button of the bottom bar. The handler is a member function pointer, so the three
    // buttons share styling and the alive_ guard and differ only in title, colour and method.
    // Frames are left to viewDidLayoutSubviews().
    auto makeBar = [&](const std::string& title, const UIColorPtr& colour, void (MCCategaryManagerDetailVC::*fn)()) {
        auto b = UIButton::buttonWithType(UIButtonType::Custom);
        b->setTitle(title, UIControlStateNormal);
        b->titleLabel()->setFont(UIFont::systemFontOfSize(16));
        b->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        b->setBackgroundColor(colour);
        b->layer()->setCornerRadius(4);
        b->addTarget(this, KQWhileAlive(alive_, [this, fn](UIControl&) { (this->*fn)(); }),
                     UIControlEventTouchUpInside);
        bottomView_->addSubview(b);
        return b;
    };
    addDishBtn_ = makeBar("新菜上架", rgb(50, 177, 108), &MCCategaryManagerDetailVC::addNewDish);
    selectDishBtn_ = makeBar("选择已有菜品", blue(), &MCCategaryManagerDetailVC::selectDish);
    editeCourseBtn_ = makeBar("编辑套餐", rgb(50, 177, 108), &MCCategaryManagerDetailVC::editeCourse);
    view()->addSubview(bottomView_);

    // The set-meal group offers only the button that leads to the set meals; other groups offer a
    // new dish or a choice of existing ones. viewDidLayoutSubviews() makes the same distinction,
    // so the two have to agree.
    const bool setMeals = isSetMealGroup();
    addDishBtn_->setHidden(setMeals);
    selectDishBtn_->setHidden(setMeals);
    editeCourseBtn_->setHidden(!setMeals);
    setTitle(groupInfo ? groupInfo->dishGroupName : std::nullopt);
    setTableView();
    // Called by hand so that the table and the bar have frames before loadData() shows either rows
    // or the placeholder.
    viewDidLayoutSubviews();
    loadData();

    // Both notifications lead to dishChange(). They are registered under this pointer, by which
    // the destructor removes them together.
    auto& center = NSNotificationCenter::defaultCenter();
    for (const char* name : {kEditDishVCChangeDishSuccessNotification, "dish_change"})
        center.addObserver(this, name, nullptr,
                           KQWhileAlive(alive_, [this](const NSNotification& n) { dishChange(n); }));
}

void MCCategaryManagerDetailVC::setTableView() {
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setBounces(false);
}

void MCCategaryManagerDetailVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    // The working modes have a header with their own buttons in place of the navigation bar.
    // Screens opened from such a mode show the bar again, so on the way back it is hidden
    // according to status_.
    setNavigationBarHidden(status_ != MCCategaryDetailStatus::Normal);
    // A move is the chooser's change, which watches the chooser: back here
    // after the chooser has gone, an unknown move is looked up again.
    if (moveOutcome_) moveOutcome_->screenShown();
}

void MCCategaryManagerDetailVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    const double w = b.size.width, h = b.size.height;
    // tableViewBottom_ is the bottom bar's height in Normal and 0 in the working modes, where the
    // bar is hidden and the table fills the view. Whoever changes it has to call this method
    // afterwards. The checks cover a layout pass before viewDidLoad() has made the views.
    if (tableView_) tableView_->setFrame(CGRectMake(0, 0, w, std::max(0.0, h - tableViewBottom_)));
    if (bottomView_) {
        bottomView_->setFrame(CGRectMake(0, h - kBottomBarHeight, w, kBottomBarHeight));
        if (isSetMealGroup()) {
            editeCourseBtn_->setFrame(CGRectMake(15, 10, std::max(0.0, w - 30), kBottomBarHeight - 20));
        } else {
            // Three gaps of 15 are taken off before halving. At width 375 each button is 165 wide:
            // the first spans 15 to 180, the second 195 to 360.
            const double half = std::max(0.0, (w - 45) / 2);
            addDishBtn_->setFrame(CGRectMake(15, 10, half, kBottomBarHeight - 20));
            selectDishBtn_->setFrame(CGRectMake(30 + half, 10, half, kBottomBarHeight - 20));
        }
    }
}

void MCCategaryManagerDetailVC::setNavigationBarHidden(bool hidden) {
    if (UINavigationController* nav = navigationController()) nav->setNavigationBarHidden(hidden);
}

KQLoadingHud* MCCategaryManagerDetailVC::loadHud() {
    // Made on first use and kept. It is given loadData() as its callback, which reads groupInfo
    // again and asks no server.
    if (!loadHud_)
        loadHud_ = MCCentredListPlaceholder(*this, kLoadHudHeight, "暂无菜品", "empty_categary", alive_, [this] { loadData(); });
    return loadHud_.get();
}

void MCCategaryManagerDetailVC::showList() {
    // Does not look at the number of rows: with an empty dataSource_ the table still shows, with
    // its header and no dishes. Callers that want the placeholder call showEmpty().
    tableView_->setHidden(false);
    loadHud()->setStatus(KQHudStatus::Done);
    tableView_->reloadData();
}

void MCCategaryManagerDetailVC::showEmpty() {
    // The mode links sit in the table's header, so hiding the table also keeps the user from
    // entering a mode while the placeholder shows.
    tableView_->setHidden(true);
    loadHud()->setStatus(KQHudStatus::Empty);
}

// ---- loading ----

void MCCategaryManagerDetailVC::loadData() {
    // Copies the list but shares the dishes: removing or sorting rows here leaves the group's own
    // list as it was, while a tick set on a dish is set on the group's object too.
    dataSource_.clear();
    if (groupInfo && groupInfo->dishes() && !groupInfo->dishes()->empty()) {
        dataSource_ = *groupInfo->dishes();
        showList();
    } else {
        showEmpty();
    }
}

void MCCategaryManagerDetailVC::reloadData() {
    // Asks for all groups and picks this one by id, because the screen holds only its own group.
    // Any code other than kReplyOk leaves the rows as they are. If the answer has groups but not
    // this one, the list ends up empty and the table is shown without rows.
    MCQueryDishGroupsUnderHud(view(), alive_, [this](const MCDishManager::Code& code, const auto& groups) {
        if (code != kReplyOk) return;
        dataSource_.clear();
        if (!groups || groups->empty()) {
            showEmpty();
            return;
        }
        for (const auto& group : *groups)
            if (group && groupInfo && group->idStr == groupInfo->idStr)
                dataSource_ = group->dishes().value_or(MCMerchantMenuDishArray{});
        showList();
    });
}

// ---- the table ----

std::shared_ptr<MCMerchantMenuDish> MCCategaryManagerDetailVC::dishAt(NSInteger row) const {
    // Gives null for a row outside the list, so a button tag that no longer fits is ignored by the
    // callers instead of reading past the end.
    if (row < 0 || static_cast<std::size_t>(row) >= dataSource_.size()) return nullptr;
    return dataSource_[static_cast<std::size_t>(row)];
}

NSInteger MCCategaryManagerDetailVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> MCCategaryManagerDetailVC::cellForRowAtIndexPath(UITableView& table,
                                                                                 const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCCategaryDetailCell>(
        table.dequeueReusableCellWithIdentifier(MCCategaryDetailCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCCategaryDetailCell>();
    if (auto dish = dishAt(path.row)) cell->setDish(*dish);
    cell->showButtons(status_, path.row == 0);
    // Tags are written again for each cell handed out, since clickBtn() uses them as an index into
    // dataSource_. After an insertion, removal or move they are stale until the table is reloaded.
    for (UIButton* b : {cell->editeBtn(), cell->shelveBtn(), cell->selectBtn(), cell->topBtn()}) b->setTag(path.row);
    // This pointer shares ownership with the screen but points to its delegate part. The cell
    // keeps it weakly, so cell and screen do not hold each other. It requires the screen itself to
    // be owned by a shared_ptr.
    cell->delegate =
        std::shared_ptr<MCCategaryDetailCellDelegate>(shared_from_this(), static_cast<MCCategaryDetailCellDelegate*>(this));
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    return cell;
}

std::optional<double> MCCategaryManagerDetailVC::heightForHeaderInSection(UITableView&, NSInteger) {
    // The set-meal group has no header and therefore no links, so none of the working modes can be
    // entered from it.
    if (isSetMealGroup()) return 0.0;
    return status_ == MCCategaryDetailStatus::Normal ? 50.0 : 70.0;
}

std::shared_ptr<UIView> MCCategaryManagerDetailVC::viewForHeaderInSection(UITableView& table, NSInteger) {
    if (isSetMealGroup()) return nullptr;
    const double w = table.bounds().size.width;
    auto action = [this](void (MCCategaryManagerDetailVC::*fn)()) { return MCWhileAlive(this, alive_, fn); };
    if (status_ == MCCategaryDetailStatus::Normal) {
        auto header = MCModeHeader::normal(w, rgb(230, 230, 230));
        const std::size_t count = groupInfo && groupInfo->dishes() ? groupInfo->dishes()->size() : 0;
        MCModeHeader::addTitle(*header, "菜品(" + std::to_string(count) + ")", CGRectMake(10, 0, 100, 50));
        // One handler serves all three links: each carries its mode as the tag, which
        // titleBtnClick() switches on.
        auto link = KQWhileAlive(alive_, [this](UIControl& sender) { titleBtnClick(static_cast<UIButton&>(sender)); });
        MCModeHeader::addLinks(*header, this, w - 10, 15, 15, rgb(39, 105, 185),
                               {{"编辑", link, MCCategaryDetailStatus::Edit},
                                {"排序", link, MCCategaryDetailStatus::Sort},
                                {"更换类别", link, MCCategaryDetailStatus::ChangeGroup}});
        return header;
    }

    // From here on status_ is one of the three working modes, and the two flags leave Edit as the
    // remaining case. Completing means changeCategary() when moving, sureSort() when sorting and a
    // plain backToMain() when editing.
    const bool changing = status_ == MCCategaryDetailStatus::ChangeGroup;
    const bool sorting = status_ == MCCategaryDetailStatus::Sort;
    const std::string text = changing ? "请选择要更换类别的菜品" : sorting ? "按住类别后上下拖动可调整排序" : "编辑菜品";
    const double size = changing ? 15 : sorting ? 13 : 16;
    const double rightSize = status_ == MCCategaryDetailStatus::Edit ? 15 : 14;
    const MCModeHeader::Button done =
        changing ? MCModeHeader::Button{"更换类别", 14, textWidth("更换类别", 14), action(&MCCategaryManagerDetailVC::changeCategary)}
                 : MCModeHeader::Button{"完成", rightSize, MCModeHeader::paddedWidth("完成", rightSize),
                                        action(sorting ? &MCCategaryManagerDetailVC::sureSort
                                                       : &MCCategaryManagerDetailVC::backToMain)};
    // Edit gets no cancel, as its edits have nothing left to send or undo here. Cancelling a sort
    // has to fetch the list again because dragging has already reordered dataSource_. Cancelling a
    // move leaves only ticks behind, which the next entry into that mode clears.
    UIControl::Action cancel;
    if (changing || sorting)
        cancel = action(changing ? &MCCategaryManagerDetailVC::backToMain : &MCCategaryManagerDetailVC::backToMainReloadData);
    return MCModeHeader::working(w, this, text, size, done, std::move(cancel));
}

void MCCategaryManagerDetailVC::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    // Rows react to taps only while dishes are picked for a move; there the whole row works like
    // its tick button. The reload redraws the tick through setDish().
    if (status_ != MCCategaryDetailStatus::ChangeGroup) return;
    if (auto dish = dishAt(path.row)) {
        dish->isSelect = !dish->isSelect;
        table.reloadData();
    }
}

// ---- working modes ----

void MCCategaryManagerDetailVC::scrollToTop() {
    // Scrolling to row 0 of an empty table is an error in UIKit, hence the check.
    if (!dataSource_.empty())
        tableView_->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0), UITableViewScrollPosition::Top, false);
}

// Enters the mode named by the link's tag. Bar, bottom view and table height are changed alike for
// all modes, and leaveWorkingMode() is the counterpart that puts each of them back.
void MCCategaryManagerDetailVC::titleBtnClick(UIButton& sender) {
    setNavigationBarHidden(true);
    bottomView_->setHidden(true);
    // Has to be set before the layout call below, which reads it for the table's height.
    tableViewBottom_ = 0;
    viewDidLayoutSubviews();
    switch (sender.tag()) {
    case MCCategaryDetailStatus::ChangeGroup:
        // isSelect lives in the dish objects and outlasts the mode, so ticks from an earlier,
        // cancelled move are cleared here. Otherwise those dishes would be moved along with the
        // new choice.
        for (const auto& dish : dataSource_) dish->isSelect = false;
        status_ = MCCategaryDetailStatus::ChangeGroup;
        break;
    case MCCategaryDetailStatus::Sort:
        status_ = MCCategaryDetailStatus::Sort;
        // Turns dragging on; leaveWorkingMode() turns it off again for whichever mode is left.
        tableView_->setTableViewSort(true);
        break;
    case MCCategaryDetailStatus::Edit: status_ = MCCategaryDetailStatus::Edit; break;
    default: break;
    }
    scrollToTop();
    tableView_->reloadData();
}

void MCCategaryManagerDetailVC::leaveWorkingMode() {
    // status_ changes first because the reload at the end builds header and cell buttons from it.
    status_ = MCCategaryDetailStatus::Normal;
    bottomView_->setHidden(false);
    tableViewBottom_ = kBottomBarHeight;
    viewDidLayoutSubviews();
    setNavigationBarHidden(false);
    tableView_->setTableViewSort(false);
    tableView_->reloadData();
}

void MCCategaryManagerDetailVC::backToMain() {
    leaveWorkingMode();
    // Rows may have been taken off sale or moved away during the mode. If none is left, the
    // placeholder replaces the table.
    if (!dataSource_.empty())
        scrollToTop();
    else
        showEmpty();
}

void MCCategaryManagerDetailVC::backToMainReloadData() {
    leaveWorkingMode();
    scrollToTop();
    // Drops an order that was not sent by fetching the stored one. The query is queued on the main
    // queue, so it begins after the current tap has been dealt with.
    MainQueue::async(KQWhileAlive(alive_, [this] { reloadData(); }));
}

// ---- cell buttons ----

void MCCategaryManagerDetailVC::clickBtn(UIButton& button, std::int64_t type) {
    // The local pointer keeps the dish alive through the steps below, including its removal from
    // dataSource_.
    auto dish = dishAt(button.tag());
    if (!dish) return;
    switch (type) {
    case MCCategaryDetailCellButton::Edit: editDish(dish); break;
    case MCCategaryDetailCellButton::OffSale: popView(dish); break;
    case MCCategaryDetailCellButton::Select:
        dish->isSelect = !dish->isSelect;
        tableView_->reloadData();
        break;
    case MCCategaryDetailCellButton::ToTop: {
        const NSInteger i = button.tag();
        // The first row is already at the top.
        if (i <= 0) break;
        // With rows A, B, C, D and i = 3, erasing and inserting gives D, A, B, C. Nothing is sent
        // yet: sureSort() sends the order when the user completes the mode.
        dataSource_.erase(dataSource_.begin() + i);
        dataSource_.insert(dataSource_.begin(), dish);
        tableView_->moveRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0), NSIndexPath::indexPathForRow(0, 0));
        // The rows above the old place have each moved down by one, so their tags, and the first
        // row's hidden button, need a reload.
        tableView_->reloadData();
        break;
    }
    default: break;
    }
}

void MCCategaryManagerDetailVC::editDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    // This is reached from edit mode, where the bar is hidden, and the editor needs it.
    // viewWillAppear() hides it again on return.
    setNavigationBarHidden(false);
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    UIViewController::Ptr editor;
    if (dish->dishType != 0) {
        // A set meal keeps its members only in the set-meal editor.
        editor = sb->instantiateViewControllerWithIdentifier(kMCAddSetMealIdentifier);
        // The set-meal editor is given only the dish's id, whereas the dish editor below receives
        // the object itself. The cast of a null editor is null, so the check for a missing editor
        // can wait until after both branches.
        if (auto* input = dynamic_cast<MCDishEditorTarget*>(editor.get())) input->setOutdishId(dish->dishId);
    } else {
        editor = sb->instantiateViewControllerWithIdentifier(kMCEditDishIdentifier);
        if (auto* input = dynamic_cast<MCDishEditorTarget*>(editor.get())) input->setEditDish(dish);
    }
    if (!editor) return;
    if (UINavigationController* nav = navigationController()) nav->pushViewController(editor, true);
}

// ---- off sale ----

MCAlertView* MCCategaryManagerDetailVC::openAlert() const {
    auto popup = popup_.lock();
    // Returns the alert only while its popup is on the screen, and null otherwise. The popup owns
    // the alert, so the pointer must not be kept.
    return popup && popup->isShow() ? dynamic_cast<MCAlertView*>(popup->contentView().get()) : nullptr;
}

void MCCategaryManagerDetailVC::popView(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    // At most one dialog is open: an earlier one is closed at once before the new one takes its
    // place in popup_.
    if (auto old = popup_.lock()) old->hideAnimation(false);
    // Decides what the right button of the dialog does: false takes the dish off sale, true leads
    // to the set meals. showInSetMeals() switches it, so each new dialog has to start from false.
    setMealNotice_ = false;
    const auto confirm = MCMenuConfirmPopup::make("菜品下架",
                                                  "下架后，该菜品将不在菜单中显示，您可以到“菜品下架”中找到该菜品", "确定下架");
    auto& alert = confirm.alert;
    auto& popup = confirm.popup;
    popup_ = popup;
    // The alert stores this action and sits inside the popup; a strong pointer here would keep the
    // popup alive for good.
    std::weak_ptr<KQPopupView> weakPopup = popup;
    alert->setAlertBtnAction(KQWhileAlive(alive_, [this, weakPopup, dish](MCAlertView&, UIButton&, NSInteger index) {
        auto shown = weakPopup.lock();
        if (!shown) return;
        if (index == MCAlertButton::Left) {
            shown->hideAnimation(true);
            return;
        }
        if (setMealNotice_) {
            // The set-meal screen is pushed only once the dialog has finished closing, so the two
            // transitions do not overlap.
            shown->hideAnimation(true, KQWhileAlive(alive_, [this](KQPopupView&) { pushSetMeals(); }));
            return;
        }
        shelve(dish);
    }));
    confirm.showOver(*this);
}

bool MCCategaryManagerDetailVC::changing() const {
    // Sorting, taking off sale and moving all ask this before they start. They work on the same
    // dataSource_, and a row could otherwise vanish while an order containing it is being sent.
    return orderOutcome_.running() || MCChanging(shelveOutcome_) || MCChanging(moveOutcome_);
}

void MCCategaryManagerDetailVC::showInSetMeals(KQPopupView& popup, const std::string& names) {
    auto* alert = dynamic_cast<MCAlertView*>(popup.contentView().get());
    if (!alert) return;
    // Changes the open dialog instead of opening a second one. From now on the same right button,
    // with its new title, goes to the set meals and no longer sends the off-sale request.
    setMealNotice_ = true;
    alert->titleLabel()->setText(std::string("菜品在套餐中，无法下架"));
    alert->subTitle()->setText(names + "中包含本菜品，请先从套餐中移除该菜品后再下架");
    alert->rightBtn()->setTitle("编辑套餐", UIControlStateNormal);
    alert->setNeedsLayout();
}

void MCCategaryManagerDetailVC::shelve(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    // The dialog stays open until the answer: a second tap on its button
    // while the first is under way sends nothing.
    if (!dish || changing()) return;
    std::weak_ptr<KQPopupView> weakPopup = popup_;
    shelveOutcome_ = MCDishesOutcome(dish->dishId.value_or(""));
    if (!shelveOutcome_) return; // no dish to take off sale
    shelveOutcome_->change(
        *this,
        {.busyText = "正在提交，请稍候...",
         .kind = MCChangeKind::Update,
         // As every screen that takes dishes off sale states it.
         .content = MCContentKey({{"offSale", dish->dishId.value_or("")}}),
         .label = dish->dishName().value_or(""),
         // A lost answer: the off-sale list tells whether the dish is off sale.
         .check =
             [dishId = dish->dishId](MCChangeOutcome::Found found) {
                 // The comparison tells the outcome object whether the query could be started at
                 // all.
                 return MCDishManager::sharedInstance()->queryShelveDish(
                            [dishId, found](const MCDishManager::Code& code, const std::optional<MCMerchantMenuDishArray>& dishes) {
                                if (code != kReplyOk || !dishes) {
                                    // Without a list nothing can be said either way, so this is
                                    // neither success nor failure.
                                    found(MCFound::CannotTell, "");
                                    return;
                                }
                                // Compared by id, because the entries of the answer are other
                                // objects than the rows of this screen.
                                const bool listed = std::any_of(dishes->begin(), dishes->end(),
                                                                [&](const auto& d) { return d && d->dishId == dishId; });
                                found(listed ? MCFound::Happened : MCFound::NotFound, "");
                            }) != nullptr;
             },
         .send = [dish, weakPopup](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCDishManager::sharedInstance()->shelveDish(
                 reply.permit(), dish->dishId, [reply, weakPopup](const MCDishManager::Code& code, const auto& setMeals) {
                     // Comes before the other tests: a code that leaves the result open must not
                     // be reported as a failure, as the dish may already be off sale. The check
                     // above settles it.
                     if (reply.unknown(code)) return;
                     if (code == kReplyOk) {
                         reply.happened();
                         return;
                     }
                     if (code == std::optional<std::string>("10")) {
                         // The dish is in set meals: the open dialog names them
                         // and offers to edit them instead.
                         if (reply.hud()) reply.hud()->hide(true);
                         // Both may have gone while the request ran. The dialog is needed to show
                         // the names, and the screen to switch the meaning of its button.
                         auto popup = weakPopup.lock();
                         auto screen = reply.screen<MCCategaryManagerDetailVC>();
                         if (!popup || !screen) return;
                         // Joins the names with commas, none before the first: two meals A and B
                         // give "A,B".
                         std::string names;
                         if (setMeals)
                             for (const auto& meal : *setMeals)
                                 names += (names.empty() ? "" : ",") + (meal ? meal->dishName.value_or("") : std::string());
                         screen->showInSetMeals(*popup, names);
                         return;
                     }
                     reply.failed("下架失败!");
                 });
         },
         .successText = "下架成功!",
         .happened =
             [this, weakPopup, dish](const MCChangeOutcome::Hud&) {
                 if (auto popup = weakPopup.lock()) popup->hideAnimation(true);
                 // Removes the row by object, not by id; the reload then renews the tags of the
                 // rows after it.
                 dataSource_.erase(std::remove(dataSource_.begin(), dataSource_.end(), dish), dataSource_.end());
                 tableView_->reloadData();
             }});
}

void MCCategaryManagerDetailVC::pushSetMeals() {
    // Reached from the off-sale dialog, where the bar is hidden by edit mode, and from the bottom
    // bar, where it is already visible.
    setNavigationBarHidden(false);
    auto setMeals = UIStoryboard::storyboardWithName(kStoryboardName)->instantiateViewControllerWithIdentifier("MCSetMealVC");
    if (!setMeals) return;
    if (UINavigationController* nav = navigationController()) nav->pushViewController(setMeals, true);
}

// ---- sorting ----

ReorderArray MCCategaryManagerDetailVC::originalArrayDataForTableView(ReorderTableView&) {
    // Hands the table pointers to the same dishes, not copies, so newArrayDataForDataSource() gets
    // back the very objects in their new order.
    ReorderArray out;
    for (const auto& dish : dataSource_) out.push_back(dish);
    return out;
}

void MCCategaryManagerDetailVC::newArrayDataForDataSource(ReorderTableView&, const ReorderArray& array) {
    MCMerchantMenuDishArray rows;
    for (const auto& element : array)
        if (const auto* dish = std::any_cast<std::shared_ptr<MCMerchantMenuDish>>(&element)) rows.push_back(*dish);
    dataSource_ = std::move(rows);
}

void MCCategaryManagerDetailVC::sureSort() {
    std::vector<std::string> ids;
    // The ids are taken in row order, which by now includes every drag and every move to the top.
    for (const auto& dish : dataSource_) ids.push_back(dish->dishId.value_or(""));
    const std::string order =
        MCSortDishParam::groupDishOrderText(groupInfo ? groupInfo->idStr.value_or("") : std::string(), ids);
    if (changing()) return; // one change at a time
    // On success the screen leaves sort mode through backToMain(), without a query: dataSource_
    // already has the order that was sent.
    MCSendListOrder(orderOutcome_, *this, [](const MCSendPermit& permit, const std::string& order, MCDishManager::CodeCallback done) {
        return MCDishManager::sharedInstance()->sortDish(permit, order, std::move(done));
    }, order, "排序成功！", KQWhileAlive(alive_, [this] { backToMain(); }));
}

// ---- moving dishes to other groups ----

bool MCCategaryManagerDetailVC::isSelectDish() const {
    return std::any_of(dataSource_.begin(), dataSource_.end(), [](const auto& dish) { return dish->isSelect; });
}

void MCCategaryManagerDetailVC::changeCategary() {
    // With no tick there is nothing to move, so the user stays in the mode and sees a short
    // message.
    if (!isSelectDish()) {
        showTextHud("请选择菜品!", view(), 0.5);
        return;
    }
    setNavigationBarHidden(false);
    auto chooser = std::make_shared<MCDishCategoryGroupInfoChooseVC>();
    chooser->groupId = groupInfo ? groupInfo->idStr : std::nullopt;
    chooser->setCheckedGroupInfos(std::make_shared<MCDishCategoryGroupInfoList>());
    // The chooser reports back through this handler and stays open meanwhile; it is popped only
    // when the move is known to have happened.
    chooser->finishChoose = KQWhileAlive(
        alive_, [this](const auto& vc, const MCDishCategoryGroupInfoList& chosen) { moveDishes(vc, chosen); });
    if (UINavigationController* nav = navigationController()) nav->pushViewController(chooser, true);
}

void MCCategaryManagerDetailVC::moveDishes(const std::shared_ptr<MCDishCategoryGroupInfoChooseVC>& chooser,
                                           const std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>& chosen) {
    // Messages have to appear on the screen in front, which is the chooser when there is one.
    const auto& shownIn = chooser ? chooser->view() : view();
    // Without a target the dishes would be left in no group at all.
    if (chosen.empty()) {
        showTextHud("请选择类别!", shownIn, 1.5);
        return;
    }
    if (changing()) return; // one move at a time: a second would move the dishes twice
    std::vector<std::string> ids;
    for (const auto& g : chosen)
        if (g) ids.push_back(g->idStr.value_or(""));
    const std::string targets = MCChangeDishGroupParam::joinedIds(ids);
    MCMerchantMenuDishArray moved;
    std::vector<MCChangeDishGroupParam> changes;
    // Builds one change per ticked dish, each with the same joined targets. With dishes 11 and 12
    // ticked in group 5 and groups 7 and 8 chosen, there are two changes, both from 5 to 7 and 8.
    for (const auto& dish : dataSource_) {
        if (!dish->isSelect) continue;
        moved.push_back(dish);
        MCChangeDishGroupParam change;
        change.dishId = dish->dishId.value_or("");
        change.groupId = groupInfo ? groupInfo->idStr.value_or("") : std::string();
        change.changeGroupId = targets;
        changes.push_back(change);
    }
    // The later check compares ids with a fresh answer, while the removal of rows goes by the
    // objects in moved; both are kept.
    std::vector<std::string> movedIds;
    for (const auto& dish : moved) movedIds.push_back(dish->dishId.value_or(""));
    const std::string fromId = groupInfo ? groupInfo->idStr.value_or("") : std::string();
    const std::string text = MCChangeDishGroupParam::dishGroupInfoText(changes);
    // The handler below may run after the chooser has been closed and must not keep it alive.
    std::weak_ptr<UIViewController> weakChooser = chooser;
    std::string label;
    for (const auto& dish : moved) label += (label.empty() ? "" : "、") + dish->dishName().value_or("");
    // The change is the chooser's when there is one: its HUD covers the
    // window over it, and a move found made pops it.
    moveOutcome_ = MCDishesOutcome(movedIds);
    if (!moveOutcome_) return; // no dish to move
    moveOutcome_->change(
        chooser ? static_cast<UIViewController&>(*chooser) : *this,
        {.busyText = "正在保存，请稍候...",
         .kind = MCChangeKind::Update,
         .content = text,
         .label = label,
         // A lost answer: the group list tells whether the dishes have left
         // this group for the chosen ones.
         .check =
             [movedIds, fromId, ids](MCChangeOutcome::Found found) {
                 return MCDishManager::sharedInstance()->queryDishGroups(
                            [movedIds, fromId, ids, found](const MCDishManager::Code& code, const auto&, const auto& groups) {
                                if (code != kReplyOk || !groups) {
                                    found(MCFound::CannotTell, "");
                                    return;
                                }
                                // Tells whether a group's list contains a dish. A group that is
                                // not in the answer holds nothing.
                                const auto holds = [&](const std::string& groupId, const std::string& dishId) {
                                    for (const auto& g : *groups) {
                                        if (!g || g->idStr != groupId) continue;
                                        // Commas on both sides make whole ids match: searching
                                        // ",2," in ",12,34," finds nothing, though a bare 2 occurs
                                        // in 12.
                                        const std::string list = "," + g->dishIds.value_or("") + ",";
                                        return list.find("," + dishId + ",") != std::string::npos;
                                    }
                                    return false;
                                };
                                // The move counts as made only if each dish has left the old group
                                // and is in each target. A partly carried out move is therefore
                                // reported as not found.
                                bool made = true;
                                for (const auto& dishId : movedIds) {
                                    if (holds(fromId, dishId)) made = false;
                                    for (const auto& target : ids)
                                        if (!holds(target, dishId)) made = false;
                                }
                                found(made ? MCFound::Happened : MCFound::NotFound, "");
                            }) != nullptr;
             },
         .send = [text](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCDishManager::sharedInstance()->changeDishGroup(reply.permit(), text, [reply](const MCDishManager::Code& code) {
                 // As with the off-sale request, an open result is sorted out before the code is
                 // judged, since a repeated move could act on dishes already moved.
                 if (reply.unknown(code)) return;
                 if (code != kReplyOk)
                     reply.failed("保存失败");
                 else
                     reply.happened();
             });
         },
         .happened = KQWhileAlive(alive_, [this, moved, weakChooser](const MCChangeOutcome::Hud& shown) {
             if (shown) shown->hide(true);
             // The screen underneath is still in the mode for moving dishes, whose header stands
             // in for the bar.
             setNavigationBarHidden(true);
             if (auto screen = weakChooser.lock())
                 if (UINavigationController* nav = screen->navigationController())
                     if (nav->topViewController() == screen) nav->popViewControllerAnimated(true);
             // Works on the dishes captured when the move was sent, not on the present ticks,
             // which may have changed since.
             dataSource_.erase(std::remove_if(dataSource_.begin(), dataSource_.end(),
                                              [&](const auto& dish) {
                                                  return std::find(moved.begin(), moved.end(), dish) != moved.end();
                                              }),
                               dataSource_.end());
             tableView_->reloadData();
         })});
}

// ---- bottom bar ----

void MCCategaryManagerDetailVC::addNewDish() {
    // The new dish already carries this group as its only membership, so the editor receives it as
    // part of the dish. It is not added to dataSource_ here; a finished dish arrives through
    // dishChange().
    auto dish = std::make_shared<MCMerchantMenuDish>();
    auto membership = std::make_shared<MCCategaryIdAndNameInfo>();
    membership->idStr = groupInfo ? groupInfo->idStr : std::nullopt;
    membership->name = groupInfo ? groupInfo->dishGroupName : std::nullopt;
    dish->groups = std::vector<std::shared_ptr<MCCategaryIdAndNameInfo>>{membership};
    auto editor = UIStoryboard::storyboardWithName(kStoryboardName)
                      ->instantiateViewControllerWithIdentifier(kMCEditDishIdentifier);
    if (auto* input = dynamic_cast<MCDishEditorTarget*>(editor.get())) input->setEditDish(dish);
    if (!editor) return;
    if (UINavigationController* nav = navigationController()) nav->pushViewController(editor, true);
}

void MCCategaryManagerDetailVC::selectDish() {
    auto select = std::dynamic_pointer_cast<MCSelectDishVC>(
        UIStoryboard::storyboardWithName(kStoryboardName)->instantiateViewControllerWithIdentifier("MCSelectDishVC"));
    // Covers both a screen that could not be created and one of another class.
    if (!select) return;
    select->groupId = groupInfo ? groupInfo->idStr : std::nullopt;
    select->setFromType(std::string("1"));
    if (UINavigationController* nav = navigationController()) nav->pushViewController(select, true);
}

void MCCategaryManagerDetailVC::editeCourse() { pushSetMeals(); }

// ---- dishes changed elsewhere ----

void MCCategaryManagerDetailVC::addDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    if (!dish) return;
    // A known id is replaced in place, so the row keeps its position; an unknown one goes to the
    // end. With rows 4 and 9, a changed 9 stays second and a new 12 becomes third.
    for (auto& row : dataSource_)
        if (row->dishId == dish->dishId) {
            row = dish;
            return;
        }
    dataSource_.push_back(dish);
}

void MCCategaryManagerDetailVC::dishChange(const NSNotification& notification) {
    const Json& info = notification.userInfo();
    // The type is tested before the key is looked up. Only a non-empty list of dishes is merged; a
    // notification without one, or with an empty one, falls through to a full query.
    if (info.is_object() && info.contains("dishes") && info["dishes"].is_array() && !info["dishes"].empty()) {
        // Entries that are not objects are skipped, and addDish() ignores a null dish, so one bad
        // entry does not stop the others.
        for (const auto& entry : info["dishes"])
            if (entry.is_object()) addDish(MCMerchantMenuDish::kt_instanceWithDictionary(entry));
        showList();
        return;
    }
    reloadData();
}
