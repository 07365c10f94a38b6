#include "Classes/menu/MCSoldOutDishVC.h"
#include "Classes/menu/MCMenuListSupport.h"

#include "Classes/core/MCContentKey.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/MCFigure.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/menu/MCSelectDishVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

namespace {

UIColorPtr grey(int white) { return UIColor::colorWithWhite(white / 255.0, 1); }

constexpr const char* kRecoverFailed = "恢复失败";
constexpr const char* kRecoverAllText = "正在提交，请稍候...";

// A 640 x 960-pixel phone (320 x 480 points at the phone's scale of 2).
bool isSmallScreen() {
    const CGSize s = UIScreen::mainScreen().bounds().size;
    return s.width * 2 == 640 && s.height * 2 == 960;
}

// A flip of the automatic recovery belongs to the store's setting, not to
// this screen: the screen opened again after the person stopped waiting and
// left checks the earlier flip when it shows and before its own flip sends.
MCChangeOutcome& soldOutAutoSetOutcome() { return MCRecordKey::autoRecovery().outcome(); }

} // namespace

void MCSoldOutDishVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    if (!sb->hasViewController(kStoryboardIdentifier))
        sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCSoldOutDishVC>(); });
    sb->registerSegue("MCDishMainVC", "toSoldOutDishVC", kStoryboardIdentifier);
    MCSelectDishVC::registerStoryboard();
}

MCSoldOutDishVC::~MCSoldOutDishVC() { *alive_ = false; }

void MCSoldOutDishVC::viewDidLoad() {
    UIViewController::viewDidLoad();
    setTitle(std::string("菜品沽清"));
    view()->setBackgroundColor(grey(244));
    const auto self = shared_from_this();

    soldOutDishTip_ = MCSoldOutDishTipView::loadFromNib();
    soldOutDishTip_->setDelegate(
        std::shared_ptr<MCSoldOutDishTipViewDelegate>(self, static_cast<MCSoldOutDishTipViewDelegate*>(this)));
    view()->addSubview(soldOutDishTip_);

    swichView_ = MCSwichView::loadFromNib();
    swichView_->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(swichView_);
    if (MCColorSwitch* cs = swichView_->colorSwitch()) {
        cs->setShape(1);
        cs->setTintColor(grey(240));
        cs->setOnTintColor(rgb(50, 177, 108));
        cs->setThumbTintColor(UIColor::whiteColor());
        cs->setTintBorderColor(UIColor::lightGrayColor());
        // The bar's standard switch is the one that counts here.
        cs->setHidden(true);
    }
    if (UIButton* up = swichView_->up()) up->setHidden(true);
    if (UIButton* down = swichView_->down()) down->setHidden(true);
    switchCaption_ = std::make_shared<UILabel>();
    switchCaption_->setText(std::string("沽清菜品自动恢复"));
    switchCaption_->setFont(UIFont::systemFontOfSize(16));
    switchCaption_->setTextColor(UIColor::colorWithWhite(0, 0.87));
    swichView_->addSubview(switchCaption_);
    colorSwitch_ = swichView_->switchBtn();
    if (colorSwitch_) {
        colorSwitch_->setOnTintColor(rgb(50, 177, 108));
        colorSwitch_->addTarget(
            this, KQWhileAlive(alive_, [this](UIControl& c) { switchPressed(static_cast<UISwitch&>(c)); }),
            UIControlEventValueChanged);
    }

    dishList_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    dishList_->setDataSource(std::shared_ptr<UITableViewDataSource>(self, static_cast<UITableViewDataSource*>(this)));
    dishList_->setDelegate(std::shared_ptr<UITableViewDelegate>(self, static_cast<UITableViewDelegate*>(this)));
    dishList_->registerCellFactory(MCMCSoldOutDishTipCell::kReuseIdentifier,
                                   [](const std::string&) { return std::make_shared<MCMCSoldOutDishTipCell>(); });
    dishList_->setBounces(false);
    dishList_->setShowsHorizontalScrollIndicator(false);
    dishList_->setBackgroundColor(grey(244));
    dishList_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    view()->addSubview(dishList_);
    viewDidLayoutSubviews();
    // Each showing loads the status anyway: only a finding told while the
    // list shows needs a read of its own.
    autoSetFound_.watch(*this, kMCStoreFoundChange, KQWhileAlive(alive_, [this] { loadAutoSetStatus(); }),
                        MCAboutStoreRecord({kMCStoreAutoRecovery}));
}

void MCSoldOutDishVC::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    loadDatas();
    deleteNum_ = 0;
}

void MCSoldOutDishVC::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    // A flip whose wait was stopped on an earlier list is checked again.
    soldOutAutoSetOutcome().screenShown();
}

void MCSoldOutDishVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    const double w = b.size.width, h = b.size.height;
    if (soldOutDishTip_) soldOutDishTip_->setFrame(CGRectMake(0, 0, w, kTipHeight));
    if (swichView_) {
        swichView_->setFrame(CGRectMake(0, h - kSwitchBarHeight, w, kSwitchBarHeight));
        if (colorSwitch_)
            colorSwitch_->setFrame(CGRectMake(w - 15 - 51, (kSwitchBarHeight - 31) / 2, 51, 31));
        if (switchCaption_) switchCaption_->setFrame(CGRectMake(15, 0, std::max(0.0, w - 96), kSwitchBarHeight));
    }
    if (dishList_)
        dishList_->setFrame(CGRectMake(0, kTipHeight, w, std::max(0.0, h - kTipHeight - kSwitchBarHeight)));
    if (loadHud_) {
        const double navHeight = navigationController() ? navigationController()->view()->bounds().size.height : h;
        CGRect f = loadHud_->frame();
        f.origin.y = (navHeight - f.size.height) * 0.5 + (isSmallScreen() ? 30 : 0);
        loadHud_->setFrame(f);
    }
}

KQLoadingHud* MCSoldOutDishVC::loadHud() {
    if (!loadHud_) {
        loadHud_ = KQLoadingHud::listPlaceholder(
            CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kLoadHudHeight), "暂无已沽清的菜品",
            UIImage::imageNamed("Items_out_of_stock_not_out_of_stock"), this,
            KQWhileAlive(alive_, [this] { loadDatas(); }));
        view()->addSubview(loadHud_);
        viewDidLayoutSubviews();
    }
    return loadHud_.get();
}

void MCSoldOutDishVC::showEmpty() {
    dishList_->setHidden(true);
    loadHud()->setStatus(KQHudStatus::Empty);
}

// ---- loading ----

void MCSoldOutDishVC::loadDatas() {
    auto hud = showHud("加载中，请稍候...", view());
    dishList_->setHidden(true);
    datasource_.clear();
    dishList_->reloadData();
    const std::uint64_t generation = ++loadGeneration_;

    // Both answers close the one HUD: it goes once the second has come, as
    // the status failure's message when that query failed.
    struct Shared {
        int waiting = 2;
        bool statusFailed = false;
    };
    auto shared = std::make_shared<Shared>();
    auto answered = [hud, shared] {
        if (--shared->waiting > 0) return;
        if (shared->statusFailed)
            hideWithError(hud, "数据异常，请稍后");
        else if (hud)
            hud->hide(true);
    };

    // The screen's part of each answer: dropped once the screen has gone or
    // a newer load has begun.
    auto showList = KQWhileAlive(alive_, [this, generation](const MCDishManager::Code& code,
                                                            const std::shared_ptr<MCSoldOutDishes>& list) {
        if (generation != loadGeneration_) return;
        if (code != std::optional<std::string>("00")) {
            loadHud()->setStatus(KQHudStatus::NoNetwork);
            return;
        }
        std::vector<std::shared_ptr<MCSoldOutDishesAllDishJa>> dishes;
        if (list && list->allDishJa)
            for (const auto& dish : *list->allDishJa)
                if (dish) dishes.push_back(dish);
        if (!dishes.empty()) {
            loadHud()->setStatus(KQHudStatus::Done);
            soldOutDish_ = list;
            datasource_ = std::move(dishes);
            dishList_->setHidden(false);
            soldOutDishTip_->setHidden(false);
            view()->bringSubviewToFront(dishList_.get());
            dishList_->reloadData();
        } else {
            loadHud()->setStatus(KQHudStatus::Empty);
        }
        soldOutDishTip_->setHidden(false);
    });
    auto showStatus = KQWhileAlive(alive_, [this, generation](const std::optional<std::string>& status) {
        if (generation != loadGeneration_) return;
        state_ = status;
        if (status && !status->empty() && colorSwitch_) colorSwitch_->setOn(leadingInteger(*status) == 1);
    });

    auto listSent = MCDishManager::loadSoldOutList(
        [answered, showList](const MCDishManager::Code& code, const std::shared_ptr<MCSoldOutDishes>& list) {
            answered();
            showList(code, list);
        });
    if (listSent.nothingSent()) answered(); // nobody signed in: no answer comes

    auto statusSent = MCDishManager::queryAutoSetStatusCompletionHandel(
        [answered, shared, showStatus](const MCDishManager::Code& code, const std::optional<std::string>& status) {
            if (code != std::optional<std::string>("00")) {
                shared->statusFailed = true;
                answered();
                return;
            }
            answered();
            showStatus(status);
        });
    if (statusSent.nothingSent()) answered();
}

void MCSoldOutDishVC::loadAutoSetStatus() {
    MCDishManager::queryAutoSetStatusCompletionHandel(KQWhileAlive(
        alive_, [this](const MCDishManager::Code& code, const std::optional<std::string>& status) {
            if (code != std::optional<std::string>("00") || !status || status->empty()) return;
            state_ = status;
            if (colorSwitch_) colorSwitch_->setOn(leadingInteger(*status) == 1, true);
        }));
}

// ---- the list ----

NSInteger MCSoldOutDishVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(datasource_.size());
}

std::shared_ptr<UITableViewCell> MCSoldOutDishVC::cellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCMCSoldOutDishTipCell>(
        table.dequeueReusableCellWithIdentifier(MCMCSoldOutDishTipCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCMCSoldOutDishTipCell>();
    cell->setDelegate(
        std::shared_ptr<MCMCSoldOutDishTipCellDelegate>(shared_from_this(), static_cast<MCMCSoldOutDishTipCellDelegate*>(this)));
    const auto row = static_cast<std::size_t>(std::max<NSInteger>(0, path.row));
    if (row < datasource_.size()) cell->disheName()->setText(datasource_[row]->dishName.value_or(""));
    cell->line()->setBackgroundColor(row + 1 == datasource_.size() ? grey(216) : grey(230));
    return cell;
}

std::shared_ptr<UIView> MCSoldOutDishVC::viewForHeaderInSection(UITableView& table, NSInteger) {
    const double w = table.bounds().size.width;
    if (header_ && header_->bounds().size.width == w) return header_;
    header_ = std::make_shared<UIView>(CGRectMake(0, 0, w, kHeaderHeight));
    header_->setBackgroundColor(grey(244));

    auto title = std::make_shared<UILabel>();
    title->setText(std::string("已沽清菜品"));
    title->setTextColor(UIColor::grayColor());
    title->setFont(UIFont::systemFontOfSize(16));
    title->setTextAlignment(NSTextAlignment::Center);
    title->sizeToFit();
    const CGSize size = title->bounds().size;
    title->setFrame(CGRectMake(15, kHeaderHeight - 10 - size.height, size.width, size.height));
    header_->addSubview(title);

    auto all = UIButton::buttonWithType(UIButtonType::Custom);
    all->setTitle("全部恢复", UIControlStateNormal);
    all->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    all->setTitleColor(rgb(46, 84, 173), UIControlStateNormal);
    all->setFrame(CGRectMake(w + 8 - 100, kHeaderHeight - 5 - 30, 100, 30));
    UIButton* allBtn = all.get();
    all->addTarget(this, KQWhileAlive(alive_, [this, allBtn](UIControl&) { soloOutAllDishe(*allBtn); }),
                   UIControlEventTouchUpInside);
    header_->addSubview(all);

    auto line = std::make_shared<UIView>(CGRectMake(0, kHeaderHeight - 1, w, 1));
    line->setBackgroundColor(grey(216));
    header_->addSubview(line);
    return header_;
}

// ---- back on sale ----

namespace {

// The sold-out list tells whether dishes are back on sale: the dish (or,
// for all, any dish) is no longer listed.
MCChangeOutcome::Check checkRecovered(std::optional<std::string> dishId) {
    return [dishId](MCChangeOutcome::Found found) {
        return MCDishManager::loadSoldOutList([dishId, found](const MCDishManager::Code& code,
                                                              const std::shared_ptr<MCSoldOutDishes>& list) {
                   if (code != std::optional<std::string>("00") || !list) {
                       found(MCFound::CannotTell, "");
                       return;
                   }
                   bool listed = false;
                   if (list->allDishJa)
                       for (const auto& d : *list->allDishJa)
                           if (d && (!dishId || d->dishId == dishId)) listed = true;
                   found(listed ? MCFound::NotFound : MCFound::Happened, "");
               }) != nullptr;
    };
}

// The answer of a recovery, one dish or all: a refusal says 恢复失败, "00"
// is the success.
auto recoveryAnswer(const MCChangeOutcome::Reply& reply) {
    return [reply](const MCDishManager::Code& code) {
        if (reply.unknown(code)) return;
        if (code != std::optional<std::string>("00"))
            reply.failed(kRecoverFailed);
        else
            reply.happened();
    };
}

} // namespace

void MCSoldOutDishVC::recoverSoldOutDishesForCell(MCMCSoldOutDishTipCell& cell) {
    if (KQChangeRunning(changeHud_)) return; // one change at a time
    const auto path = dishList_->indexPathForCell(cell);
    if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= datasource_.size()) return;
    const auto dish = datasource_[static_cast<std::size_t>(path->row)];
    const std::string dishId = dish->dishId.value_or("");
    const Json param = {{"dishId", dishId}, {"type", "1"}};
    outcome_ = MCDishesOutcome(dishId);
    if (!outcome_) return; // a row without a dish: nothing to send
    // A list holds no edit: what a tap sends is its own content.
    outcome_->change(
        *this,
        {.kind = MCChangeKind::Update,
         .content = param.dump(),
         .label = dish->dishName.value_or(""),
         .check = checkRecovered(dishId),
         .send = [param](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCDishManager::postSoldOutListParam(reply.permit(), param, recoveryAnswer(reply));
         },
         // Taken off the list on the next turn of the main loop; the HUD goes
         // even when the screen has gone by then.
         .happened = [this, dish](const MCChangeOutcome::Hud& hud) {
             MainQueue::async(KQWhileAliveOrHide(alive_, hud, [this, hud, dish] { removeRecovered(dish, hud); }));
         }});
    changeHud_ = outcome_->hud();
}

void MCSoldOutDishVC::removeRecovered(const std::shared_ptr<MCSoldOutDishesAllDishJa>& dish,
                                      const MCChangeOutcome::Hud& hud) {
    ++deleteNum_;
    // The row that shows the dish now (rows above it may have gone).
    const auto it = std::find(datasource_.begin(), datasource_.end(), dish);
    if (it != datasource_.end()) {
        const auto row = static_cast<NSInteger>(it - datasource_.begin());
        datasource_.erase(it);
        dishList_->deleteRowsAtIndexPaths({NSIndexPath::indexPathForRow(row, 0)}, UITableViewRowAnimation::Automatic);
    }
    if (hud) hud->hide(true);
    if (datasource_.empty()) showEmpty();
}

void MCSoldOutDishVC::soloOutAllDishe(UIButton&) { recoverAll(); }

void MCSoldOutDishVC::recoverAll() {
    if (KQChangeRunning(changeHud_)) return; // one request for any number of taps
    const Json param = {{"type", "0"}};
    std::vector<std::string> listed;
    for (const auto& dish : datasource_)
        if (dish) listed.push_back(dish->dishId.value_or(""));
    outcome_ = MCDishesOutcome(listed);
    if (!outcome_) return; // nothing listed: nothing to recover
    outcome_->change(
        *this,
        {.busyText = kRecoverAllText,
         .kind = MCChangeKind::Update,
         .content = param.dump(),
         .label = kRecoverAllText,
         .check = checkRecovered(std::nullopt),
         .send = [param](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCDishManager::postSoldOutListParam(reply.permit(), param, recoveryAnswer(reply));
         },
         .happened = [this](const MCChangeOutcome::Hud& shown) {
             if (shown) shown->hide(true);
             showEmpty();
         }});
    changeHud_ = outcome_->hud();
}

// ---- automatic recovery ----

namespace {

// The automatic recovery status tells whether a flip was taken, whether or
// not the screen that sent it is still there; `shown` gets the status the
// server holds, so that screen's switch shows it. A flip found taken is the
// stored choice, and is told to what shows the status (another screen of it).
MCChangeOutcome::Check checkAutoSet(bool on, std::function<void(const std::string&)> shown,
                                    std::weak_ptr<UIViewController> sender) {
    return [on, shown, sender](MCChangeOutcome::Found found) {
        return MCDishManager::queryAutoSetStatusCompletionHandel(
                   [on, shown, sender, found](const MCDishManager::Code& code, const std::optional<std::string>& status) {
                       if (code != std::optional<std::string>("00") || !status || status->empty()) {
                           found(MCFound::CannotTell, "");
                           return;
                       }
                       shown(*status);
                       if ((leadingInteger(*status) == 1) != on) {
                           found(MCFound::NotFound, "");
                           return;
                       }
                       auto defaults = NSUserDefaults::standardUserDefaults();
                       defaults->setBool(on, MCSoldOutDishVC::kAutomaticRecoveryKey);
                       defaults->synchronize();
                       MCTellFoundChange(kMCStoreFoundChange, sender.lock().get(), {{"record", kMCStoreAutoRecovery}});
                       found(MCFound::Happened, "");
                   }) != nullptr;
    };
}

} // namespace

void MCSoldOutDishVC::switchPressed(UISwitch& sender) {
    const bool on = sender.isOn();
    if (KQChangeRunning(changeHud_)) { // one change at a time
        sender.setOn(!on, false);
        return;
    }
    // The server refused (or nothing was sent): the switch shows the state
    // that still holds. An outcome nobody can tell leaves the switch where
    // the user put it; the status read when the screen shows next decides.
    auto revert = KQWhileAlive(alive_, [this, on] {
        if (colorSwitch_ && colorSwitch_->isOn() == on) colorSwitch_->setOn(!on, true);
    });
    // A lost answer's check read the server's status: the switch shows it.
    auto shown = KQWhileAlive(alive_, [this](const std::string& status) {
        state_ = status;
        if (colorSwitch_) colorSwitch_->setOn(leadingInteger(status) == 1, true);
    });
    const std::string status = on ? "1" : "0";
    // The switch is no edit of its own: a check shows the server's status on
    // it, so what it sent is what it stands for (no contentNow).
    soldOutAutoSetOutcome().change(
        *this,
        {.kind = MCChangeKind::Update,
         .content = MCContentKey({{"autoSetStatus", status}}),
         .label = status,
         .check = checkAutoSet(on, shown, weak_from_this()),
         .send = [status, revert](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             auto sent = MCDishManager::updateAutoSetWithState(reply.permit(), status, [reply, revert](const MCDishManager::Code& code) {
                 if (reply.unknown(code)) return;
                 if (code == std::optional<std::string>("00")) return reply.happened();
                 revert();
                 reply.failed("设置失败");
             });
             if (sent.nothingSent()) revert();
             return sent;
         },
         .happened = [on, shown](const MCChangeOutcome::Hud& done) {
             auto defaults = NSUserDefaults::standardUserDefaults();
             defaults->setBool(on, kAutomaticRecoveryKey);
             defaults->synchronize();
             shown(on ? "1" : "0");
             if (done) hideWithError(done, "设置成功");
         }});
    changeHud_ = soldOutAutoSetOutcome().hud();
}

// ---- more dishes sold out ----

void MCSoldOutDishVC::MCSoldOutDishTipViewPushVC(MCSoldOutDishTipView&) {
    auto vc = UIStoryboard::storyboardWithName(kStoryboardName)->instantiateViewControllerWithIdentifier("MCSelectDishVC");
    auto select = std::dynamic_pointer_cast<MCSelectDishVC>(vc);
    if (!select) return;
    select->groupId = groupId_;
    select->setFromType(std::string("9"));
    if (UINavigationController* nav = navigationController()) nav->pushViewController(select, true);
}
