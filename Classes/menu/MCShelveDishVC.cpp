/*
 * Lists the dishes taken off sale and puts them back on sale or deletes them, one by one from a
 * row or together from the header buttons. The list is fetched again whenever the screen comes
 * into view, and the reply picks between the table and a placeholder hud. A row's button goes
 * through the cell's delegate to the screen, which finds the dish by the button's tag. Row and
 * header actions then share one sending path, guarded by outcome_ so that a second change waits
 * for the first. The rows shown change after a success is reported, not at the tap.
 */
#include "Classes/menu/MCShelveDishVC.h"

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCMenuListSupport.h"
#include "Classes/menu/MCModeHeader.h"
#include "Classes/menu/MCSelectDishVC.h"
#include "Classes/menu/MCMenuRowButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

namespace {

// The off-sale list tells whether putting dishes on sale or deleting them
// was made: none of them is listed any more.
MCChangeOutcome::Check checkShelvedDishesGone(const std::optional<std::string>& ids) {
    const std::vector<std::string> wanted = MCSplitIds(ids.value_or(""));
    return [wanted](MCChangeOutcome::Found found) {
        return MCDishManager::sharedInstance()->queryShelveDish(
                   [wanted, found](const MCDishManager::Code& code, const std::optional<MCMerchantMenuDishArray>& dishes) {
                       // Without a readable list nothing can be concluded, so a failed query must
                       // not pass for "gone". An empty list that did arrive is different: it holds
                       // none of the wanted ids and counts as Happened.
                       if (code != kReplyOk || !dishes) {
                           found(MCFound::CannotTell, "");
                           return;
                       }
                       // One dish still listed is enough for NotFound. With "12" and "15" wanted
                       // and 15 still in the list, the change as a whole counts as not made.
                       const bool listed = std::any_of(dishes->begin(), dishes->end(), [&](const auto& d) {
                           return d && std::find(wanted.begin(), wanted.end(), d->dishId.value_or("")) != wanted.end();
                       });
                       found(listed ? MCFound::NotFound : MCFound::Happened, "");
                   }) != nullptr;
    };
}

// Puts the dishes of `ids` on sale, or deletes them, as the screen's change.
// The outcome's message shows whether or not the screen still lives;
// `onScreen` follows a success while it lives.
void sendShelvedDishesChange(MCChangeOutcome& outcome, UIViewController& screen, bool sale,
                             const std::optional<std::string>& ids, std::function<void()> onScreen) {
    // A list holds no edit: what a tap sends is its own content.
    outcome.change(
        screen,
        {.busyText = "正在提交，请稍候...",
         .kind = MCChangeKind::Update,
         .content = MCContentKey({{"sale", sale}, {"dishIds", ids.value_or("")}}),
         .label = sale ? "上架" : "删除",
         .check = checkShelvedDishesGone(ids),
         .send = [sale, ids](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             MCDishManager::CodeCallback done = [reply, sale](const MCDishManager::Code& code) {
                 // This comes before the comparison with kReplyOk: a code that unknown() takes is
                 // reported neither as a failure nor as a success here, which leaves the question
                 // to the check above.
                 if (reply.unknown(code)) return;
                 if (code != kReplyOk)
                     reply.failed(sale ? "上架失败!" : "删除失败!");
                 else
                     reply.happened();
             };
             auto manager = MCDishManager::sharedInstance();
             return sale ? manager->saleDish(reply.permit(), ids, done) : manager->deleteDish(reply.permit(), ids, done);
         },
         .successText = sale ? "上架成功!" : "删除成功!",
         .happened = [onScreen = std::move(onScreen)](const MCChangeOutcome::Hud&) { onScreen(); }});
}

} // namespace

// ---- row ----

MCShelveDishCell::MCShelveDishCell() : UITableViewCell(UITableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    dishName_ = std::make_shared<UILabel>();
    dishName_->setFont(UIFont::systemFontOfSize(16));
    dishName_->setTextColor(rgb(42, 42, 42));
    contentView()->addSubview(dishName_);
    saleBtn_ = MCMenuRowButton("上架", rgb(50, 177, 108));
    deleteBtn_ = MCMenuRowButton("删除", rgb(230, 67, 64));
    for (const auto& b : {saleBtn_, deleteBtn_}) {
        // The action holds a raw pointer because capturing the shared pointer would make the
        // button own itself through its own action and never be freed.
        UIButton* raw = b.get();
        b->addTarget(this, [this, raw](UIControl&) { editeCategaryCellClick(*raw); }, UIControlEventTouchUpInside);
        contentView()->addSubview(b);
    }
    line_ = std::make_shared<UIView>();
    contentView()->addSubview(line_);
}

// Stores the inset only; the line moves when the requested layout pass runs layoutSubviews.
void MCShelveDishCell::setLineLeft(double left) {
    lineLeft_ = left;
    setNeedsLayout();
}

// Turns the button into the type clickBtn expects: 1 puts on sale, 2 deletes. The screen is held
// weakly, so a tap after it has gone does nothing.
void MCShelveDishCell::editeCategaryCellClick(UIButton& sender) {
    auto d = delegate.lock();
    if (!d) return;
    if (&sender == saleBtn_.get())
        d->clickBtn(sender, 1);
    else if (&sender == deleteBtn_.get())
        d->clickBtn(sender, 2);
}

// Places the buttons from the right edge. At a width of 320, delete starts at 260, sale at 200,
// and the name runs from 10 to 190, since 140 covers both buttons, their gaps and the left margin.
// The max calls keep narrow cells from getting negative widths.
void MCShelveDishCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double w = b.size.width, h = b.size.height;
    deleteBtn_->setFrame(CGRectMake(w - 10 - 50, (h - 28) / 2, 50, 28));
    saleBtn_->setFrame(CGRectMake(w - 10 - 50 - 10 - 50, (h - 28) / 2, 50, 28));
    dishName_->setFrame(CGRectMake(10, 0, std::max(0.0, w - 140), h));
    line_->setFrame(CGRectMake(lineLeft_, h - 1, std::max(0.0, w - lineLeft_), 1));
}

// ---- screen ----

void MCShelveDishVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    if (!sb->hasViewController(kStoryboardIdentifier))
        sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCShelveDishVC>(); });
    sb->registerSegue("MCDishMainVC", "toShelveDishVC", kStoryboardIdentifier);
    // selectShelveDish instantiates that screen from the storyboard by its identifier, so it is
    // registered along with this one.
    MCSelectDishVC::registerStoryboard();
}

// Callbacks wrapped with alive_ hold a raw this and may outlive the screen; clearing the shared
// flag is what tells them it is gone.
MCShelveDishVC::~MCShelveDishVC() { *alive_ = false; }

void MCShelveDishVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("菜品下架"));
    view()->setBackgroundColor(rgb(244, 244, 244));
    tableView_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    tableView_->registerCellFactory(MCShelveDishCell::kReuseIdentifier,
                                    [](const std::string&) { return std::make_shared<MCShelveDishCell>(); });
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setBounces(false);
    tableView_->setBackgroundColor(rgb(244, 244, 244));
    view()->addSubview(tableView_);

    addItem_ = UIBarButtonItem::itemWithTitle("添加", UIBarButtonItemStyle::Plain,
                                              KQWhileAlive(alive_, [this](UIBarButtonItem&) { selectShelveDish(); }));
    navigationItem()->setRightBarButtonItem(addItem_);
    // The table was created with a zero frame, so it is sized at once instead of waiting for the
    // next layout pass.
    viewDidLayoutSubviews();
}

void MCShelveDishVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    // Loading here rather than in viewDidLoad also refreshes the list on return from the dish
    // selection screen.
    loadData();
}

void MCShelveDishVC::viewDidLayoutSubviews() {
    // A layout pass can come before viewDidLoad has made the table.
    if (tableView_) tableView_->setFrame(view()->bounds());
}

// Builds the placeholder on first use and keeps it. Its top is the centred position plus 60 (half
// of the added 120) minus the bar height, so with a 44 point bar it sits 16 below centre in the
// view's coordinates. It is given loadData as its callback for loading again.
KQLoadingHud* MCShelveDishVC::loadHud() {
    if (!loadHud_) {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        double navHeight = 44;
        if (UINavigationController* nav = navigationController()) navHeight = nav->navigationBar()->frame().size.height;
        loadHud_ = KQLoadingHud::listPlaceholder(
            CGRectMake(0, (screen.height - kLoadHudHeight + 120) * 0.5 - navHeight, screen.width, kLoadHudHeight), "暂无已下架的菜品",
            UIImage::imageNamed("shelveDish_noData"), this, KQWhileAlive(alive_, [this] { loadData(); }));
        view()->addSubview(loadHud_);
    }
    return loadHud_.get();
}

// The end state after a change has emptied the list. The table stays hidden until loadData
// receives dishes again.
void MCShelveDishVC::showEmpty() {
    dataSource_.clear();
    tableView_->reloadData();
    tableView_->setHidden(true);
    loadHud()->setStatus(KQHudStatus::Empty);
}

// Empties the table before asking, so no row can be acted on while its data is being replaced. The
// reply then shows either the rows or a hud state for empty, no network or failure.
void MCShelveDishVC::loadData() {
    dataSource_.clear();
    tableView_->reloadData();
    auto hud = showHud("正在加载，请稍候...", view());
    auto sent = MCDishManager::sharedInstance()->queryShelveDish(KQWhileAliveOrHide(
        alive_, hud, [this, hud](const MCDishManager::Code& code, const std::optional<MCMerchantMenuDishArray>& dishes) {
            if (hud) hud->hide(true);
            if (code == kReplyOk && dishes && !dishes->empty()) {
                loadHud()->setStatus(KQHudStatus::Done);
                tableView_->setHidden(false);
                // Cleared again because two loads can overlap, for instance when the screen
                // reappears before a reply; otherwise the second reply would append its rows to
                // the first's.
                dataSource_.clear();
                // Null entries are dropped here, which is why the other methods dereference the
                // elements of dataSource_ without a check.
                for (const auto& d : *dishes)
                    if (d) dataSource_.push_back(d);
                tableView_->reloadData();
            } else if (code == kReplyOk) {
                loadHud()->setStatus(KQHudStatus::Empty);
            } else {
                loadHud()->setStatus(code == std::optional<std::string>("-501") ? KQHudStatus::NoNetwork : KQHudStatus::Failed);
            }
        }));
    // When no request went out, the hud is taken down here instead of in the reply.
    if (sent.nothingSent() && hud) hud->hide(false);
}

NSInteger MCShelveDishVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> MCShelveDishVC::cellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCShelveDishCell>(table.dequeueReusableCellWithIdentifier(MCShelveDishCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCShelveDishCell>();
    const auto row = static_cast<std::size_t>(std::max<NSInteger>(0, path.row));
    if (row < dataSource_.size()) cell->dishName()->setText(dataSource_[row]->dishName().value_or(""));
    // The last row gets a darker line across the full width, the others a lighter one inset by 10.
    // Both values are set each time because a reused cell still carries those of its former row.
    const bool last = row + 1 == dataSource_.size();
    cell->line()->setBackgroundColor(last ? rgb(216, 216, 216) : rgb(230, 230, 230));
    cell->setLineLeft(last ? 0 : 10);
    // The tag carries the row number to clickBtn, so it must be renewed whenever a cell is reused.
    cell->saleBtn()->setTag(path.row);
    cell->deleteBtn()->setTag(path.row);
    // Shares ownership bookkeeping with the screen while pointing at its delegate base; the cell
    // locks it at each tap.
    cell->delegate = std::shared_ptr<MCShelveDishCellDelegate>(shared_from_this(), static_cast<MCShelveDishCellDelegate*>(this));
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    return cell;
}

// Must agree with viewForHeaderInSection, which returns no view for an empty list.
std::optional<double> MCShelveDishVC::heightForHeaderInSection(UITableView&, NSInteger) {
    return dataSource_.empty() ? 0.0 : 50.0;
}

std::shared_ptr<UIView> MCShelveDishVC::viewForHeaderInSection(UITableView& table, NSInteger) {
    if (dataSource_.empty()) return nullptr;
    const double w = table.bounds().size.width;
    auto header = MCModeHeader::normal(w, rgb(216, 216, 216));
    MCModeHeader::addTitle(*header, "已下架菜品", CGRectMake(10, 0, 100, 50));
    // Measured at size 16 although the titles are drawn at 14, which leaves some slack; the one
    // width serves both buttons.
    const double bw = kt_sizeWithFont("全部删除", UIFont::systemFontOfSize(16)).width;
    auto make = [&](const std::string& title, double right, bool sale) {
        auto b = UIButton::buttonWithType(UIButtonType::Custom);
        b->setTitle(title, UIControlStateNormal);
        b->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        b->setTitleColor(rgb(21, 94, 181), UIControlStateNormal);
        b->setFrame(CGRectMake(right - bw, 0, bw, 50));
        b->addTarget(this, KQWhileAlive(alive_, [this, sale](UIControl&) {
            if (sale)
                saleAllDish();
            else
                deleteAllDish();
        }), UIControlEventTouchUpInside);
        header->addSubview(b);
    };
    // The second argument is the button's right edge. With a table width of 320 and bw of 64,
    // delete spans 246 to 310 and sale 172 to 236, 10 apart.
    make("全部删除", w - 10, false);
    make("全部上架", w - 10 - bw - 10, true);
    return header;
}

// Acts on one dish. The tag is checked against the current list because the rows may have changed
// since the cell was set up, and the dish itself is kept from here on, as its row number may not
// hold until the answer comes.
void MCShelveDishVC::clickBtn(UIButton& button, std::int64_t type) {
    if (type != 1 && type != 2) return;
    const NSInteger row = button.tag();
    if (row < 0 || static_cast<std::size_t>(row) >= dataSource_.size()) return;
    const auto dish = dataSource_[static_cast<std::size_t>(row)];
    const bool sale = type == 1;
    // Asked before outcome_ is replaced below, since that would drop this screen's hold on a
    // change still waiting.
    if (MCChanging(outcome_)) return; // one change at a time
    outcome_ = MCDishesOutcome(dish->dishId.value_or(""));
    if (!outcome_) return; // a row without a dish: nothing to send
    sendShelvedDishesChange(*outcome_, *this, sale, dish->dishId, [this, dish] {
        // Removes by pointer, not by row. If the list was loaded afresh meanwhile, a different
        // object for the same dish is left as loaded.
        dataSource_.erase(std::remove(dataSource_.begin(), dataSource_.end(), dish), dataSource_.end());
        tableView_->reloadData();
        if (dataSource_.empty()) showEmpty();
    });
}

void MCShelveDishVC::saleAllDish() { actOnAll(true); }
void MCShelveDishVC::deleteAllDish() { actOnAll(false); }

// Sends the listed dishes as one change, their ids joined by commas: "3" and "5" become "3,5". The
// list is emptied on success as a whole, not dish by dish.
void MCShelveDishVC::actOnAll(bool sale) {
    if (MCChanging(outcome_)) return; // one change at a time
    std::string ids;
    for (const auto& dish : dataSource_) {
        const std::string id = dish->dishId.value_or("");
        ids = ids.empty() ? id : ids + "," + id;
    }
    outcome_ = MCDishesOutcome(ids);
    if (!outcome_) return; // nothing listed: nothing to send
    sendShelvedDishesChange(*outcome_, *this, sale, ids, [this] { showEmpty(); });
}

void MCShelveDishVC::selectShelveDish() {
    auto select = std::dynamic_pointer_cast<MCSelectDishVC>(
        UIStoryboard::storyboardWithName(kStoryboardName)->instantiateViewControllerWithIdentifier("MCSelectDishVC"));
    if (!select) return;
    // Set before the push, so the value is in place when the selection screen comes up.
    select->setFromType(std::string("2"));
    if (UINavigationController* nav = navigationController()) nav->pushViewController(select, true);
}
