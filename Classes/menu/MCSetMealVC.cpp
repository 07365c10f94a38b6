/*
 * Shows the set meals in two sections, on sale (0) and off sale (1), and lets the user change,
 * sort and edit them. A successful load replaces both arrays, and cells, row actions and the
 * editor find a set meal by its row in them. A row action sends one change and then loads again
 * instead of editing the arrays. Sort mode reorders just the on-sale array on the device; sureSort
 * sends that order, and backToMain ends the mode and loads the server's list. Secoin_ and Row_
 * carry the tapped row to prepareForSegue, so they are set before the segue is performed.
 */
#include "Classes/menu/MCSetMealVC.h"

#include "Classes/menu/MCMenuListSupport.h"

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/MCFigure.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCAddSetMealVC.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCQuerySetMeal.h"
#include "Classes/menu/MCSortGroupParam.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

namespace {
constexpr double kLoadHudHeight = 200;
constexpr double kAddButtonHeight = 50;


std::shared_ptr<UILabel> label(const CGRect& frame, const std::string& text, double size, const UIColorPtr& colour) {
    auto l = std::make_shared<UILabel>(frame);
    l->setText(text);
    l->setFont(UIFont::systemFontOfSize(size));
    l->setTextColor(colour);
    return l;
}
} // namespace

void MCSetMealVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    // Asked first, so that a further call leaves an already registered screen in place.
    if (!sb->hasViewController(kStoryboardIdentifier))
        sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCSetMealVC>(); });
    if (!sb->hasViewController(MCSortSetMealVC::kStoryboardIdentifier))
        sb->registerViewController(MCSortSetMealVC::kStoryboardIdentifier, [] { return std::make_shared<MCSortSetMealVC>(); });
    MCAddSetMealVC::registerStoryboard();
    sb->registerSegue(kStoryboardIdentifier, "toAddSetMealVC", MCAddSetMealVC::kStoryboardIdentifier);
    sb->registerSegue(kStoryboardIdentifier, "toAMCSortSetMealVC", MCSortSetMealVC::kStoryboardIdentifier);
    // The way into this screen: the segue starts at MCDishMainVC but is registered here, next to
    // its target.
    sb->registerSegue("MCDishMainVC", "toSetMealVC", kStoryboardIdentifier);
}

// The price comes in hundredths: "1250" is shifted two places to 12.5 and then formatted with 2 as
// the decimal count. Decimal arithmetic keeps binary rounding out of the amount. When no number
// can be read, the result is kMCNoFigure, so a missing price does not show as zero.
std::string MCSetMealVC::priceText(const std::optional<std::string>& fen) {
    const auto amount = leadingInteger(fen.value_or(""));
    if (!amount) return kMCNoFigure;
    const NSDecimalNumber yuan = NSDecimalNumber(*amount).multiplyingByPowerOf10(-2);
    return kq_toDecimalStringMinFloatCount(NSNumber(yuan), 2);
}

// ---- set-up ---------------------------------------------------------------------

void MCSetMealVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("搭配套餐"));
    const CGRect b = view()->bounds();
    auto table = std::make_shared<ReorderTableView>(
        CGRectMake(0, 0, b.size.width, b.size.height - tableViewBottom_), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Stays hidden until a load has brought at least one set meal; until then loadHud speaks for
    // the screen.
    table->setHidden(true);
    table->setShowsVerticalScrollIndicator(false);
    table->setBounces(false);
    table->setTableFooterView(std::make_shared<UIView>());
    table->setRowHeight(80);
    // The cast goes through the reorder protocol to reach the table protocol that belongs to it;
    // the delegate below does the same.
    table->setDataSource(static_cast<UITableViewDataSource*>(static_cast<ReorderTableViewDataSource*>(this)));
    table->setDelegate(static_cast<UITableViewDelegate*>(static_cast<ReorderTableViewDelegate*>(this)));
    view()->addSubview(table);
    // table_ does not keep the table alive, the view does. That is why each use locks it and tests
    // the result first.
    table_ = table;
    // Neither 0 nor 1, so no row counts as chosen yet.
    Secoin_ = 2;

    addBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    addBtn_->setFrame(CGRectMake(0, b.size.height - kAddButtonHeight, b.size.width, kAddButtonHeight));
    addBtn_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    addBtn_->setBackgroundColor(rgb(50, 177, 108));
    addBtn_->setTitle(std::string("添加套餐"), UIControlStateNormal);
    addBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    addBtn_->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->addition(); }),
        UIControlEventTouchUpInside);
    view()->addSubview(addBtn_);
}

// Loads on each appearance, so changes made in the editor show on return. The navigation bar is
// shared with the other screens of the stack, so its state is set again from the mode.
void MCSetMealVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(status_ == kStatusSort, animated);
    loadDatas();
}

// Centres the HUD in the navigation controller's view, or in the screen's own view without one. At
// a height of 667 the 200 high HUD gets y = 233.5. With no HUD made yet there is nothing to place.
void MCSetMealVC::viewDidLayoutSubviews() {
    MCBaseVC::viewDidLayoutSubviews();
    if (!loadHud_) return;
    auto* nav = navigationController();
    const double height = nav ? nav->view()->bounds().size.height : view()->bounds().size.height;
    CGRect f = loadHud_->frame();
    f.origin.y = (height - f.size.height) * 0.5;
    loadHud_->setFrame(f);
}

// Made on first use, so callers can set a status without testing for it.
KQLoadingHud* MCSetMealVC::loadHud() {
    if (!loadHud_) {
        loadHud_ = std::make_shared<KQLoadingHud>(
            CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kLoadHudHeight));
        loadHud_->setTextTile(std::string("暂无套餐"), std::string(), nullptr, nullptr,
                              UIImage::imageNamed("classicalMix"), 4);
        // The HUD's own action repeats the plain load, which is the way on after a failed or empty
        // one.
        loadHud_->addTarget(this, KQWhileAlive(this, [](const auto& self) { self->loadDatas(); }));
        view()->addSubview(loadHud_);
        // Places the new HUD at once instead of waiting for the next layout pass; loadHud_ has to
        // be set by now, or the method returns early.
        viewDidLayoutSubviews();
    }
    return loadHud_.get();
}

// ---- loading ---------------------------------------------------------------------

void MCSetMealVC::loadDatas() { load("加载中，请稍候...", false); }

// The load that follows sort mode. It empties the on-sale array at once and leaves setmealModel_
// alone, so the group id used by sureSort still comes from the last plain load. Cells asked for
// before the reply arrives are caught by the range test in cellForRowAtIndexPath.
void MCSetMealVC::reloadData() {
    AvaQuerySetMeal_.clear();
    load("正在加载，请稍候...", true);
}

// Ends in one of three states: no network, empty, or the filled table. `keepModel` decides only
// whether setmealModel_ is replaced; both arrays are replaced either way.
void MCSetMealVC::load(const char* hudText, bool keepModel) {
    auto hud = showHud(hudText, view());
    MCDishManager::getSetQuery(KQWhileAliveOrHide(this, hud, [hud, keepModel](const auto& self, const MCDishManager::Code& code,
                                                                              const std::shared_ptr<MCQuerySetMeal>& reply) {
        if (hud) hud->hide(true);
        auto table = self->table_.lock();
        // A failure hides the table but leaves both arrays as they were.
        if (code != "00" || !reply) {
            if (table) table->setHidden(true);
            self->loadHud()->setStatus(KQHudStatus::NoNetwork);
            return;
        }
        if (!keepModel) self->setmealModel_ = reply;
        // A section missing from the reply counts as empty, so nothing of an earlier load survives
        // in it.
        self->AvaQuerySetMeal_ = reply->availableSetMealDishList.value_or(Models{});
        self->AvaUnQuerySetMeal_ = reply->unavailableSetMealDishList.value_or(Models{});
        if (self->AvaQuerySetMeal_.empty() && self->AvaUnQuerySetMeal_.empty()) {
            if (table) {
                table->setHidden(true);
                // Reloaded although hidden, so that the table does not hold on to rows the arrays
                // no longer have.
                table->reloadData();
            }
            self->loadHud()->setStatus(KQHudStatus::Empty);
            return;
        }
        self->loadHud()->setStatus(KQHudStatus::Done);
        if (table) {
            table->setHidden(false);
            table->reloadData();
        }
    }));
}

// ---- row actions -------------------------------------------------------------------

void MCSetMealVC::clickBtn(UIButton& button, NSInteger type) {
    // The tag gives the row but not the section; the section follows from the type, since 删除 and
    // 上架 are shown in the off-sale rows and 下架 in the on-sale ones.
    const auto row = static_cast<std::size_t>(button.tag());
    // A row past the end or without an id yields an empty text, which rowAction treats as nothing
    // to send.
    const auto at = [row](const Models& list) -> std::string {
        return row < list.size() && list[row] ? list[row]->dishId.value_or("") : std::string();
    };
    switch (type) {
    case MCSetMealCell::kDelete:
        rowAction(at(AvaUnQuerySetMeal_), "正在删除，请稍候...", "删除失败!", type);
        break;
    case MCSetMealCell::kUndercarriage:
        rowAction(at(AvaQuerySetMeal_), "正在下架，请稍候...", "保存失败!", type);
        break;
    case MCSetMealCell::kGrounding:
        rowAction(at(AvaUnQuerySetMeal_), "正在上架，请稍候...", "保存失败!", type);
        break;
    // Moves the set meal on the device only; the order reaches the server with sureSort. With A,
    // B, C and a tap on row 2 the array becomes C, A, B.
    case MCSetMealCell::kTop: {
        if (row >= AvaQuerySetMeal_.size()) return;
        auto meal = AvaQuerySetMeal_[row];
        AvaQuerySetMeal_.erase(AvaQuerySetMeal_.begin() + static_cast<std::ptrdiff_t>(row));
        AvaQuerySetMeal_.insert(AvaQuerySetMeal_.begin(), meal);
        if (auto table = table_.lock()) {
            table->moveRowAtIndexPath(NSIndexPath{0, static_cast<NSInteger>(row)}, NSIndexPath{0, 0});
            // After the move the cells still carry their old tags. The reload numbers them again
            // and hides 置顶 on the new first row.
            table->reloadData();
        }
        break;
    }
    default:
        break;
    }
}

namespace {

// The set-meal list tells whether a row change was made: a deleted set meal
// is listed in neither section, one taken off sale is listed off sale, one
// put on sale is listed on sale.
MCChangeOutcome::Check checkSetMealListed(const std::string& dishId, NSInteger type) {
    return [dishId, type](MCChangeOutcome::Found found) {
        // Asks the server afresh and leaves the screen's arrays untouched.
        return MCDishManager::getSetQuery([dishId, type, found](const MCDishManager::Code& code,
                                                                const std::shared_ptr<MCQuerySetMeal>& reply) {
                   // Without a usable list neither outcome is proven.
                   if (code != "00" || !reply) {
                       found(MCFound::CannotTell, "");
                       return;
                   }
                   const auto listedIn = [&dishId](const std::optional<MCSetMealVC::Models>& list) {
                       return list && std::any_of(list->begin(), list->end(),
                                                  [&](const auto& m) { return m && m->dishId == dishId; });
                   };
                   const bool onSale = listedIn(reply->availableSetMealDishList);
                   const bool offSale = listedIn(reply->unavailableSetMealDishList);
                   // For a deletion, absence from both lists is the proof, so it is handled before
                   // the case below, where absence means something else.
                   if (type == MCSetMealCell::kDelete) {
                       found(onSale || offSale ? MCFound::NotFound : MCFound::Happened, "");
                   } else if (!onSale && !offSale) {
                       // For a change of sale the set meal has to be somewhere; if it is in
                       // neither list, its state can no longer be told.
                       found(MCFound::CannotTell, "此套餐已不存在");
                   } else {
                       const bool wantOnSale = type == MCSetMealCell::kGrounding;
                       // After taking a meal off sale wantOnSale is false: listed off sale only,
                       // false equals false and the change happened. A meal found in both lists
                       // counts as on sale.
                       found(onSale == wantOnSale ? MCFound::Happened : MCFound::NotFound, "");
                   }
               }) != nullptr;
    };
}

} // namespace

// Row changes and the sort order have separate outcomes; asking for both keeps one from starting
// while the other runs.
bool MCSetMealVC::changing() const { return MCChanging(outcome_) || orderOutcome_.running(); }

// Shared by 删除, 下架 and 上架: `type` picks the request, the content and the check, and these three
// have to agree on it.
void MCSetMealVC::rowAction(const std::string& dishId, const char* hudText, const char* failText, NSInteger type) {
    if (changing()) return; // one change at a time
    // Replaced only after changing() said no; otherwise a running change could drop out of sight
    // of that test.
    outcome_ = MCDishesOutcome(dishId);
    if (!outcome_) return; // a row without a set meal: nothing to send
    const std::string fail = failText;
    outcome_->change(
        *this,
        {.busyText = hudText,
         .kind = MCChangeKind::Update,
         // As every screen that changes a dish's sale states it (the
         // off-sale list: back on sale, or deleted).
         .content = type == MCSetMealCell::kUndercarriage
                        ? MCContentKey({{"offSale", dishId}})
                        : MCContentKey({{"sale", type == MCSetMealCell::kGrounding}, {"dishIds", dishId}}),
         .check = checkSetMealListed(dishId, type),
         .send = [dishId, type, fail](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             // One handler serves the three requests, so they all read the code the same way. The
             // unknown case is taken out first, since it must not be reported as a failure.
             MCDishManager::CodeCallback answered = [reply, fail](const MCDishManager::Code& code) {
                 if (reply.unknown(code)) return;
                 if (code == "00")
                     reply.happened();
                 else
                     reply.failed(fail);
             };
             auto manager = MCDishManager::sharedInstance();
             if (type == MCSetMealCell::kDelete) return manager->deleteDish(reply.permit(), dishId, answered);
             if (type == MCSetMealCell::kGrounding) return manager->saleDish(reply.permit(), dishId, answered);
             // What is left is taking off sale, whose callback has a second argument that is not
             // needed here.
             return manager->shelveDish(reply.permit(), dishId,
                                        [answered](const MCDishManager::Code& code, const auto&) { answered(code); });
         },
         .happened =
             [this](const MCChangeOutcome::Hud& shown) {
                 // The row is not moved or removed by hand: the new load puts the set meal into
                 // its section.
                 if (shown) shown->hide(false);
                 loadDatas();
             }});
}

// ---- sort mode -------------------------------------------------------------------

void MCSetMealVC::applyMode() {
    const bool sorting = status_ == kStatusSort;
    addBtn_->setHidden(sorting);
    tableViewBottom_ = sorting ? 0 : kAddButtonHeight;
    if (auto table = table_.lock()) {
        const CGRect b = view()->bounds();
        table->setFrame(CGRectMake(0, 0, b.size.width, b.size.height - tableViewBottom_));
        table->setTableViewSort(sorting);
        // The number of sections, the headers and the buttons in the rows depend on the mode, so
        // the whole table is asked again.
        table->reloadData();
    }
    // While sorting, the table's header takes the bar's place with its own 取消 and 完成.
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(sorting, true);
}

void MCSetMealVC::sort() {
    status_ = kStatusSort;
    applyMode();
    // Scrolling needs an existing row, hence the test for an empty array.
    if (auto table = table_.lock(); table && !AvaQuerySetMeal_.empty())
        table->scrollToRowAtIndexPath(NSIndexPath{0, 0}, UITableViewScrollPosition::Top, false);
}

// Sends the on-sale ids in the order now on screen, as left by dragging and 置顶. On success the
// callback goes through backToMain, which leaves sort mode and loads the list again.
void MCSetMealVC::sureSort() {
    std::vector<std::string> ids;
    for (const auto& meal : AvaQuerySetMeal_) ids.push_back(meal ? meal->dishId.value_or("") : "");
    // The group id is empty if no plain load has succeeded or the reply had none.
    const std::string text = MCSortGroupParam::setMealOrderText(
        setmealModel_ && setmealModel_->groupId ? *setmealModel_->groupId : std::string(), ids);
    if (changing()) return; // one order at a time
    MCSendListOrder(
        orderOutcome_, *this,
        [](const MCSendPermit& permit, const std::string& order, MCDishManager::CodeCallback done) {
            return MCDishManager::sharedInstance()->sortDish(permit, order, std::move(done));
        },
        text, "排序成功！", KQWhileAlive(this, [](const auto& self) { self->backToMain(); }));
}

// Ends sort mode both after a sent order and on 取消. Cancelling needs no undo step, because the
// load replaces the order changed on the device with the server's.
void MCSetMealVC::backToMain() {
    status_ = kStatusNormal;
    applyMode();
    if (auto table = table_.lock(); table && !AvaQuerySetMeal_.empty())
        table->scrollToRowAtIndexPath(NSIndexPath{0, 0}, UITableViewScrollPosition::Top, false);
    // Queued for a later turn of the main loop, since reloadData empties the on-sale array at once
    // and the reload and scroll above still work with its rows.
    RunLoop::main().async(KQWhileAlive(this, [](const auto& self) { self->reloadData(); }));
}

// ---- editor ------------------------------------------------------------------------

void MCSetMealVC::addition() {
    // 3 matches no section, so prepareForSegue hands over no id and the editor opens without a set
    // meal.
    Secoin_ = 3;
    performSegueWithIdentifier("toAddSetMealVC", std::any());
}

void MCSetMealVC::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    // Both are stored before the segue, as prepareForSegue has no other way to learn which row was
    // tapped.
    Secoin_ = indexPath.section;
    Row_ = indexPath;
    performSegueWithIdentifier("toAddSetMealVC", std::any());
}

void MCSetMealVC::prepareForSegue(UIStoryboardSegue& segue, const std::any&) {
    if (segue.identifier() != "toAddSetMealVC") return;
    auto editor = MCScreenAs<MCAddSetMealVC>(segue.destinationViewController());
    if (!editor) return;
    const auto row = static_cast<std::size_t>(Row_.row);
    // Row_ may still hold an earlier tap when the add button was used; a null list keeps it from
    // being read. The range test below covers a list that has become shorter since.
    const Models* list = Secoin_ == 0 ? &AvaQuerySetMeal_ : Secoin_ == 1 ? &AvaUnQuerySetMeal_ : nullptr;
    if (list && row < list->size() && (*list)[row]) editor->OutdishId = (*list)[row]->dishId;
}

// ---- table ---------------------------------------------------------------------------

NSInteger MCSetMealVC::numberOfSectionsInTableView(UITableView&) {
    // The two tests together decide for one section: nothing is off sale, or sort mode hides what
    // is. Section 0 exists even without rows, so the off-sale list keeps index 1, on which the
    // other table methods rely.
    return AvaUnQuerySetMeal_.empty() || status_ == kStatusSort ? 1 : 2;
}

NSInteger MCSetMealVC::numberOfRowsInSection(UITableView&, NSInteger section) {
    return static_cast<NSInteger>(section == 0 ? AvaQuerySetMeal_.size() : AvaUnQuerySetMeal_.size());
}

// A reused cell brings along the state of its last row, so texts, picture, distances, tags and
// hidden buttons are set again for each set meal.
std::shared_ptr<UITableViewCell> MCSetMealVC::cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCSetMealCell>(tableView.dequeueReusableCellWithIdentifier(MCSetMealCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCSetMealCell>(MCSetMealCell::kReuseIdentifier);
    const Models& list = path.section == 0 ? AvaQuerySetMeal_ : AvaUnQuerySetMeal_;
    const auto row = static_cast<std::size_t>(path.row);
    const auto meal = row < list.size() ? list[row] : nullptr;
    // The array can be shorter than the table believes while a load is under way; the cell then
    // goes out unfilled.
    if (!meal) return cell;

    auto* image = cell->image();
    if (meal->saveDishPic && !meal->saveDishPic->empty()) {
        image->setHidden(false);
        const auto placeholder = UIImage::imageNamed("dish_logo");
        setImageWithURL(*image, BuildSettings::pictureRoot() + *meal->saveDishPic, placeholder, placeholder);
        // 83 is the picture's left edge 15 plus its width 60 plus a gap of 8.
        cell->leading = cell->selfleading = 83;
    } else {
        // Stops a load begun for the cell's previous row, whose picture could otherwise still
        // arrive in this one.
        cancelImageLoad(*image);
        image->setHidden(true);
        cell->leading = cell->selfleading = 15;
    }
    cell->Name()->setText(meal->dishName);
    cell->price()->setText(priceText(meal->price));
    cell->oldPrice()->setText("原价:￥" + priceText(meal->originalPrice));
    for (auto* b : {cell->DeleteBtn(), cell->undercarriageBtn(), cell->groundingBtn(), cell->topBtn()})
        b->setTag(path.row);
    cell->setDelegate(this);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    // On-sale rows offer 下架, off-sale rows 删除 and 上架; 置顶 belongs to sort mode.
    if (status_ == kStatusNormal) {
        const bool onSale = path.section == 0;
        cell->undercarriageBtn()->setHidden(!onSale);
        cell->DeleteBtn()->setHidden(onSale);
        cell->groundingBtn()->setHidden(onSale);
        cell->topBtn()->setHidden(true);
    } else if (status_ == kStatusSort) {
        cell->undercarriageBtn()->setHidden(true);
        cell->DeleteBtn()->setHidden(true);
        cell->groundingBtn()->setHidden(true);
        // The first row is at the top already.
        cell->topBtn()->setHidden(path.row == 0);
    }
    // The distances and hidden buttons set above take effect in the cell's layoutSubviews.
    cell->setNeedsLayout();
    return cell;
}

// Has to match viewForHeaderInSection: where that returns no view for an empty on-sale section,
// the height here is 0. The sort header is 80 high, as it stands in for the navigation bar.
std::optional<double> MCSetMealVC::heightForHeaderInSection(UITableView&, NSInteger section) {
    if (status_ == kStatusSort) return 80;
    if (status_ != kStatusNormal) return section == 0 ? 80 : 50;
    if (section == 0) return AvaQuerySetMeal_.empty() ? 0 : 50;
    return 50;
}

std::shared_ptr<UIView> MCSetMealVC::viewForHeaderInSection(UITableView&, NSInteger section) {
    const double width = view()->bounds().size.width;
    // Turns a method of this screen into a button action, so the header buttons can name sureSort,
    // backToMain and sort directly.
    const auto action = [this](void (MCSetMealVC::*method)()) {
        return KQWhileAlive(this, [method](const auto& self, UIControl&) { ((*self).*method)(); });
    };
    if (status_ == kStatusSort) {
        auto v = std::make_shared<UIView>(CGRectMake(0, 0, width, 80));
        v->setBackgroundColor(rgb(21, 94, 181));
        const std::string hint = "按住类别后上下拖动可调整排序";
        NSTextAttributes a;
        a.font = UIFont::systemFontOfSize(13);
        const CGSize hs = sizeWithAttributes(hint, a);
        // Centres the hint on y = 45, level with the buttons: a text 16 high gets y = 37, and the
        // buttons run from 30 to 60.
        v->addSubview(label(CGRectMake(10, (70 - hs.height) * 0.5 + 10, hs.width, hs.height), hint, 13,
                            UIColor::whiteColor()));
        NSTextAttributes b;
        b.font = UIFont::systemFontOfSize(14);
        // The width of 完成 plus 20 serves both buttons, so they come out equal.
        const double buttonWidth = sizeWithAttributes("完成", b).width + 20;
        auto done = UIButton::buttonWithType(UIButtonType::Custom);
        done->setFrame(CGRectMake(width - 10 - buttonWidth, 30, buttonWidth, 30));
        done->setBackgroundColor(UIColor::whiteColor());
        done->setTitle(std::string("完成"), UIControlStateNormal);
        done->setTitleColor(rgb(21, 94, 181), UIControlStateNormal);
        done->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        done->addAction(action(&MCSetMealVC::sureSort), UIControlEventTouchUpInside);
        v->addSubview(done);
        auto cancel = UIButton::buttonWithType(UIButtonType::Custom);
        // Sits 10 to the left of 完成. At width 375 and a button width of 48, 完成 starts at 317 and
        // 取消 at 259.
        cancel->setFrame(CGRectMake(width - 10 - buttonWidth - 10 - buttonWidth, 30, buttonWidth, 30));
        cancel->setTitle(std::string("取消"), UIControlStateNormal);
        cancel->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        cancel->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        cancel->layer()->setBorderColor(UIColor::whiteColor());
        cancel->layer()->setBorderWidth(1);
        cancel->addAction(action(&MCSetMealVC::backToMain), UIControlEventTouchUpInside);
        v->addSubview(cancel);
        return v;
    }
    if (status_ != kStatusNormal) return section == 0 ? std::make_shared<UIView>(CGRectMake(0, 0, width, 80)) : nullptr;
    if (section == 0) {
        // With nothing on sale there is nothing to sort, so the title goes together with its 排序
        // button.
        if (AvaQuerySetMeal_.empty()) return nullptr;
        auto v = std::make_shared<UIView>(CGRectMake(0, 0, width, 50));
        v->setBackgroundColor(rgb(246, 246, 246));
        v->addSubview(label(CGRectMake(15, 15, 120, 20), "正常", 15, UIColor::grayColor()));
        NSTextAttributes a;
        a.font = UIFont::systemFontOfSize(15);
        const double w = sizeWithAttributes("排序", a).width;
        auto sortButton = UIButton::buttonWithType(UIButtonType::Custom);
        sortButton->setFrame(CGRectMake(width - 20 - w, 0, w, 50));
        sortButton->setTitle(std::string("排序"), UIControlStateNormal);
        sortButton->setTitleColor(rgb(21, 94, 237), UIControlStateNormal);
        sortButton->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        sortButton->addAction(action(&MCSetMealVC::sort), UIControlEventTouchUpInside);
        v->addSubview(sortButton);
        auto line = std::make_shared<UIView>(CGRectMake(0, 50, width, 1));
        line->setBackgroundColor(rgb(230, 230, 230));
        v->addSubview(line);
        return v;
    }
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, width, 60));
    v->setBackgroundColor(rgb(248, 248, 248));
    v->addSubview(label(CGRectMake(15, 15, 120, 20), "已下架", 15, UIColor::grayColor()));
    return v;
}

// Hands the reorder table its working copy: the on-sale set meals alone, each as a shared pointer,
// so dragging moves references and copies no set meal.
ReorderArray MCSetMealVC::originalArrayDataForTableView(ReorderTableView&) {
    ReorderArray out;
    for (const auto& meal : AvaQuerySetMeal_) out.emplace_back(meal);
    return out;
}

void MCSetMealVC::newArrayDataForDataSource(ReorderTableView&, const ReorderArray& array) {
    Models list;
    // any_cast needs exactly the pointer type that originalArrayDataForTableView put in; an
    // element of another type is left out.
    for (const auto& any : array)
        if (const auto* meal = std::any_cast<std::shared_ptr<MCQuerySetMealmodel>>(&any)) list.push_back(*meal);
    // From here on the dragged order is the one sureSort sends and the cells show.
    AvaQuerySetMeal_ = std::move(list);
}

// ---- the stand-alone sort screen -------------------------------------------------------

void MCSortSetMealVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("套餐排序"));
    cancelItem_ = UIBarButtonItem::itemWithTitle(
        "取消", UIBarButtonItemStyle::Plain,
        KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->cancel(); }));
    navigationItem()->setRightBarButtonItem(cancelItem_);
    auto table = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setTableFooterView(std::make_shared<UIView>());
    table->setRowHeight(50);
    table->setDataSource(static_cast<UITableViewDataSource*>(this));
    table->setDelegate(static_cast<UITableViewDelegate*>(this));
    view()->addSubview(table);
    table_ = table;
}

// Leaves without sending anything; outside a navigation controller it does nothing.
void MCSortSetMealVC::cancel() {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Rows are plain default cells with no text set; the path is not looked at.
std::shared_ptr<UITableViewCell> MCSortSetMealVC::cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath&) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("sortcell");
    return cell ? cell : std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "sortcell");
}

std::shared_ptr<UIView> MCSortSetMealVC::viewForHeaderInSection(UITableView&, NSInteger) {
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, view()->bounds().size.width, 60));
    v->setBackgroundColor(rgb(248, 248, 248));
    v->addSubview(label(CGRectMake(15, 15, 300, 20), "按住类别后上下拖动可调整顺序", 15, rgb(23, 93, 181)));
    return v;
}
