#include "Classes/ordering/MCCartSubmitSession.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCFoundAtStart.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/core/MCOrderingScreens.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQNavigationSlide.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/KQWindowWait.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCPlaceOrderSuccessVC.h"
#include "Classes/ordering/MCDishAddedConfrimVC.h"
#include "Classes/ordering/MCMerchantMenuHandler.h"
#include "Classes/ordering/MCMerchantMenuVC.h"
#include "Classes/ordering/MCPendingCartSubmits.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>
#include <map>

namespace {

// The orders and batches found landed whose naming shows or waits (Naming),
// or that the person has seen (Seen), in this session of the account: each
// is named once at a time, and not again once seen. A naming taken away
// unseen is dropped from here and named again.
enum class Naming { Naming, Seen };
std::map<std::string, Naming>& namings() {
    static std::map<std::string, Naming> all;
    return all;
}
std::string namingKey(const std::string& id) { return std::to_string(MCAccount::sessionGeneration()) + ":" + id; }
// False when it is named already (or seen).
bool claimNaming(const std::string& id) {
    if (id.empty()) return true;
    return namings().emplace(namingKey(id), Naming::Naming).second;
}
void namingSeen(const std::string& id) {
    if (!id.empty()) namings()[namingKey(id)] = Naming::Seen;
}
void namingLost(const std::string& id) {
    auto it = namings().find(namingKey(id));
    if (it != namings().end() && it->second == Naming::Naming) namings().erase(it);
}

// Forgets the submit kept for its desk or order, unless a later send has
// taken its place.
void forgetSent(const MCCartSubmitSent& sent) {
    auto kept = MCPendingCartSubmits::kept(sent.key());
    if (kept && kept->lines == sent.lines && kept->before == sent.before && kept->orderId == sent.orderId)
        MCPendingCartSubmits::forget(sent.key());
}

std::shared_ptr<UIWindow> personsWindow() {
    auto delegate = UIApplication::sharedApplication().delegate();
    if (delegate && delegate->window) return delegate->window;
    return UIApplication::sharedApplication().keyWindow();
}

// The navigation the person sees: of the screen presented last over the
// window's root, else of the root (a tab bar's: of its chosen tab).
UINavigationController* personsNavigation() {
    auto window = personsWindow();
    UIViewController::Ptr top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    if (!top) return nullptr;
    if (auto* tabs = top->asTabBarController()) {
        auto selected = tabs->selectedViewController();
        return selected ? selected->asNavigationController() : nullptr;
    }
    return top->asNavigationController();
}

// The order-placed page of an order a check found, which tells when the
// person has seen it (the submit is then settled) or that it left unseen
// (named again where the person is).
std::shared_ptr<UIViewController> foundPage(const MCCartSubmitSent& sent, const MCCartSubmitFinding& finding,
                                            const std::string& keptNote,
                                            const std::weak_ptr<UIViewController>& backTarget) {
    auto screen = UIStoryboard::storyboardWithName(kMCOrderStoryboardName)
                      ->instantiateViewControllerWithIdentifier("MCPlaceOrderSuccessVC");
    auto placed = std::dynamic_pointer_cast<MCPlaceOrderSuccessVC>(screen);
    if (!placed) return screen;
    const std::string id = finding.orderId;
    placed->orderInfoId = id;
    placed->foundByCheck = true;
    placed->keptNote = keptNote;
    placed->backTarget = backTarget;
    placed->seen = [sent, id] {
        namingSeen(id);
        forgetSent(sent);
    };
    placed->lost = [sent, finding] {
        namingLost(finding.orderId);
        MCCartSubmitSession::tellFound(sent, finding);
    };
    return screen;
}

// A finding said on the screen the person is on: a message that lets taps
// through, so the page it names answers at once.
void tell(const std::string& text, const std::shared_ptr<UIView>& view, double seconds) {
    if (!view) return;
    auto hud = ProgressHud::hudForView(*view);
    hud->setMode(ProgressHudMode::Text);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->setUserInteractionEnabled(false);
    hud->removeFromSuperViewOnHide = true;
    view->addSubview(hud);
    hud->show(true);
    hud->hide(true, seconds);
}

// The print mark of a batch found, for people.
std::string batchPrintText(const MCCartSubmitFinding& finding) {
    const auto& batch = finding.record;
    if (batch && batch->print.value_or("") == MCPrintFlag::Printed) return "，已打印厨房单，可能是其他设备的相同加菜";
    std::string when = batch && batch->createTime ? "，加菜时间：" + *batch->createTime : std::string();
    return when + "，厨房单未打印，可能是其他设备的相同加菜，可在订单详情打印";
}

// A batch found landed, named with its print mark: it may be another
// device's identical batch.
std::string batchFoundText(const MCCartSubmitFinding& finding) {
    return "上次加菜已加入订单（订单号：" + finding.number + "）" + batchPrintText(finding);
}

// Added dishes that may still arrive, no batch found for them named yet.
bool keepsLookingBeyond(const MCCartSubmitSent& sent) {
    return sent.addedDishes && sent.mayStillArrive && !sent.sameNamed;
}

// The submit as it stays kept, looking beyond the batch found.
MCCartSubmitSent lookingBeyond(const MCCartSubmitSent& sent, const std::string& batchId) {
    auto next = sent;
    if (!next.before) next.before.emplace();
    next.before->insert(batchId);
    next.sameNamed = true;
    return next;
}

// A batch found landed and named. While this device's own send may still
// arrive, what was found may be another device's identical batch: the submit
// stays kept as one that may still arrive, looking beyond that batch, so the
// next 加菜 for the order asks first and a later look names a second such
// batch as this one's landing. Otherwise (or that second batch) it is
// settled. Returns the submit as it is kept now.
MCCartSubmitSent batchNamed(const MCCartSubmitSent& sent, const std::string& batchId) {
    if (!keepsLookingBeyond(sent)) {
        forgetSent(sent);
        return sent;
    }
    auto kept = MCPendingCartSubmits::kept(sent.key());
    if (!kept || kept->lines != sent.lines || kept->before != sent.before || kept->orderId != sent.orderId) return sent;
    auto next = lookingBeyond(sent, batchId);
    MCPendingCartSubmits::keep(next);
    return next;
}

// Identical orders at the desk of a new order: this device's order may be
// among them and may still arrive, so the submit stays kept as one that may
// still arrive, looking beyond them (the desk's next 提交订单 asks first).
// `toTell`: found in a session, they are named on the card of the next start.
MCCartSubmitSent keptBeyondSame(const MCCartSubmitSent& sent, const std::set<std::string>& same, bool toTell) {
    auto kept = sent;
    if (!kept.before) kept.before.emplace();
    kept.before->insert(same.begin(), same.end());
    kept.mayStillArrive = true;
    kept.sameNamed = true;
    if (toTell) kept.sameToTell.insert(same.begin(), same.end());
    else kept.sameToTell.clear();
    MCPendingCartSubmits::keep(kept);
    return kept;
}

// What the last check of each desk's or order's submit found landed: the
// success of its change names it (happened).
std::map<std::string, MCCartSubmitFinding>& findings() {
    static std::map<std::string, MCCartSubmitFinding> all;
    return all;
}

// The session that acts for each desk or order now (the last that sent or
// took up its submit).
std::map<std::string, std::weak_ptr<MCCartSubmitSession>>& liveSessions() {
    static std::map<std::string, std::weak_ptr<MCCartSubmitSession>> all;
    return all;
}

MCCartSubmitFinding foundFor(const std::string& key) {
    auto it = findings().find(key);
    return it != findings().end() ? it->second : MCCartSubmitFinding{};
}

} // namespace

std::shared_ptr<MCCartSubmitSession> MCCartSubmitSession::make(std::weak_ptr<UIViewController> host) {
    return std::shared_ptr<MCCartSubmitSession>(new MCCartSubmitSession(std::move(host)));
}

bool MCCartSubmitSession::pending() const { return record_ && MCRecordOutcome::of(*record_).pending(); }

UINavigationController* MCCartSubmitSession::navigation() const {
    auto host = host_.lock();
    return host ? host->navigationController() : nullptr;
}

bool MCCartSubmitSession::personIsHere() const {
    auto* nav = navigation();
    return nav && nav == personsNavigation() && nav->isViewLoaded() && nav->view()->window();
}

MCMerchantMenuDishArray* MCCartSubmitSession::cart() const {
    auto host = host_.lock();
    auto* holder = dynamic_cast<MCMerchantMenuHandlerActionSupport*>(host.get());
    return holder ? holder->addedDishes() : nullptr;
}

bool MCCartSubmitSession::stillKept() const {
    auto kept = MCPendingCartSubmits::kept(sent.key());
    return kept && kept->lines == sent.lines && kept->before == sent.before;
}

MCOrderManager::Operation MCCartSubmitSession::readDeskOrders(
    const std::string& deskNo, std::function<void(const std::string& code, const MCOrderInfoList& orders)> done) {
    auto manager = MCOrderManager::sharedInstance();
    if (deskNo.empty())
        return manager->listOrderWithStatus(
            0, 1, [done](const std::string& code, const MCOrderInfoList& orders) { done(code, orders); });
    return manager->listORderWIthUserPhone(
        deskNo, [done](const std::string& code, const MCOrderInfoList& orders, NSInteger, NSInteger) {
            done(code, orders);
        });
}

MCOrderManager::Operation MCCartSubmitSession::findOut(const MCCartSubmitSent& sent,
                                                      std::function<void(const MCCartSubmitFinding& finding)> done) {
    // Whichever check found it (a submit's, a menu shown again, the order
    // list's, a start's), an order or batch that landed, or identical ones,
    // are the server's now: every screen showing the order reloads it (its
    // pay state, amounts and buttons), before the finding is named.
    done = [done](const MCCartSubmitFinding& finding) {
        if (finding.found == MCFound::Happened || !finding.report.empty())
            NSNotificationCenter::defaultCenter().postNotificationName(kMCOrderStatusChangeNotification);
        done(finding);
    };
    if (sent.addedDishes)
        return MCOrderManager::sharedInstance()->orderDetailWithId(
            sent.orderId, [sent, done](const std::string& code, const std::shared_ptr<MCGetOrderDetailResult>& result) {
                if (code != "00" || !result || !result->orderInfo) return done({});
                auto finding = MCFindAddedDishes(sent, *result->orderInfo);
                // An order that has ended takes no more dishes: nothing is
                // left to ask about it.
                if (finding.found == MCFound::NotFound && result->orderInfo->isHistory()) forgetSent(sent);
                done(finding);
            });
    return readDeskOrders(sent.deskNo, [sent, done](const std::string& code, const MCOrderInfoList& orders) {
        if (code != "00" && code != "20") return done({});
        done(MCFindPlacedOrder(sent, code == "00" ? orders : MCOrderInfoList{}));
    });
}

MCChangeOutcome::Check MCCartSubmitSession::checkOf(const MCCartSubmitSent& sent) {
    return [sent](const MCChangeOutcome::Found& found) {
        // The submit as it is kept now: a batch named since as perhaps
        // another device's is looked beyond.
        MCCartSubmitSent now = sent;
        if (auto kept = MCPendingCartSubmits::kept(sent.key());
            kept && kept->lines == sent.lines && kept->orderId == sent.orderId)
            now = std::move(*kept);
        const auto op = findOut(now, [now, found](const MCCartSubmitFinding& finding) {
            if (finding.found == MCFound::Happened) findings()[now.key()] = finding;
            // Identical orders at the desk are kept as a start keeps them,
            // and named again on the card of the next start (a passing
            // message is not all the person is told); identical batches
            // would tell nothing more. What landed stays kept until the
            // person has seen it.
            if (!finding.report.empty()) {
                if (!now.addedDishes && !finding.same.empty()) keptBeyondSame(now, finding.same, true);
                else MCPendingCartSubmits::forget(now.key());
            }
            found(finding.found, finding.report);
        });
        return op != nullptr;
    };
}

void MCCartSubmitSession::answered(const std::string& code) {
    requestOut_ = false;
    if (MCHttpUtil::outcomeOfCode(code) != MCRequestOutcome::Unknown) return;
    sent.mayStillArrive = true;
    MCPendingCartSubmits::keep(sent);
}

void MCCartSubmitSession::stoppedWaiting() {
    if (requestOut_) answered(MCHttpUtil::stoppedWaitingCode());
}

void MCCartSubmitSession::sending(MCCartSubmitSent sending) {
    requestOut_ = false;
    sent = std::move(sending);
    record_ = MCPendingCartSubmits::recordOf(sent);
    liveSessions()[sent.key()] = weak_from_this();
    MCPendingCartSubmits::keep(sent);
}

void MCCartSubmitSession::settled() { MCPendingCartSubmits::forget(sent.key()); }

void MCCartSubmitSession::takeUp(const std::string& key) {
    if (pending()) return;
    auto kept = MCPendingCartSubmits::kept(key);
    if (!kept) return;
    sent = std::move(*kept);
    // Its answer never came to this session: it may still arrive.
    sent.mayStillArrive = true;
    record_ = MCPendingCartSubmits::recordOf(sent);
    if (!record_) return;
    liveSessions()[key] = weak_from_this();
    // As if its answer had just been lost here: unknown until found, the
    // next submit checks it first, and it is looked for now.
    MCKeptCreations::takeUp(*record_);
    lookAgain();
}

namespace {

// Long enough to read the desk and its dishes.
constexpr double kLaunchNoticeSeconds = 4;

// A finding of a start or a sign-in that is neither the order nor "not
// found" (identical orders, identical batches), named on the card that stays
// until read (MCFoundAtStart). Identical orders at a desk keep the submit: it
// may be among them and may still arrive, so the desk's next 提交订单 looks
// beyond them and asks first; it ends with that answer, or when the person
// opens the order list from the card. Identical batches are settled: a second
// batch is this submit's landing.
void tellCannotTell(const MCCartSubmitSent& sent, const MCCartSubmitFinding& finding) {
    const std::string text = MCChangeOutcome::cannotTellText(finding.report);
    const std::string key = "ordering.leftSubmit." + sent.key();
    if (sent.addedDishes || finding.same.empty()) {
        MCPendingCartSubmits::forget(sent.key());
        MCFoundAtStart::tell(key, text);
        return;
    }
    const auto kept = keptBeyondSame(sent, finding.same, false);
    MCFoundAtStart::tell(key, text, [kept] { forgetSent(kept); });
}

// Identical orders a session found at the desk of a submit still kept,
// named on the card of a start, each with its print mark as the server
// holds it now, once; the submit stays kept as before (the desk's next
// 提交订单 asks first) and ends with that answer, or when the person opens
// the order list from the card. A read that fails leaves them for the next
// start.
void tellSameLeft(const MCCartSubmitSent& sent) {
    MCCartSubmitSession::readDeskOrders(sent.deskNo, [sent](const std::string& code, const MCOrderInfoList& orders) {
        if (code != "00" || !MCPendingCartSubmits::kept(sent.key())) return;
        std::vector<const MCOrderInfo*> same;
        for (const auto& o : orders.value_or(std::vector<std::shared_ptr<MCOrderInfo>>{}))
            if (o && o->orderId && sent.sameToTell.count(*o->orderId)) same.push_back(o.get());
        auto kept = sent;
        kept.sameToTell.clear();
        MCPendingCartSubmits::keep(kept);
        if (same.empty()) return;
        MCFoundAtStart::tell("ordering.leftSubmit." + sent.key(),
                             MCChangeOutcome::cannotTellText(MCIdenticalOrdersText(sent, same)),
                             [kept] { forgetSent(kept); });
    });
}

// A submit left by an earlier run (or an ended session) that the store does
// not hold: named once, with what it was, since it may still arrive.
void tellNotFoundAtLaunch(const MCCartSubmitSent& sent) {
    const std::string text = sent.addedDishes
                                 ? "上次加菜未查到（" + MCDescribeLines(sent.lines) + "），上次请求可能仍会到达"
                                 : "上次提交的订单未查到（" + MCDescribeSent(sent) + "），上次请求可能仍会到达";
    MCFoundAtStart::tell("ordering.leftSubmit." + sent.key(), text);
}

// Names, where the person is, what `tellFound` claimed, on the card that
// stays until read.
void tellClaimed(const MCCartSubmitSent& sent, const MCCartSubmitFinding& finding) {
    const std::string id = finding.orderId;
    // Found while nobody waits for it (a start or a sign-in, a look, the
    // person elsewhere): on the card that stays until read, over the page or
    // detail it opens.
    auto say = [id](const std::string& text) { MCFoundAtStart::tell("ordering.found." + id, text); };
    KQWhenWindowFree(personsWindow(), "ordering.found." + id, [sent, finding, id, say] {
        auto* nav = personsNavigation();
        // Nobody to tell (no window, nobody signed in): still kept, for the
        // next look, start or sign-in.
        if (!nav || !MCPendingCartSubmits::kept(sent.key())) {
            namingLost(id);
            return;
        }
        if (!sent.addedDishes) {
            if (auto page = foundPage(sent, finding, "", {})) nav->pushViewController(page, true);
            say(MCCartSubmitSession::placedText(finding.number));
            return;
        }
        // Added dishes: the order's detail, where the batch's ticket can be
        // printed; told, they are settled unless this send may still arrive.
        namingSeen(id);
        batchNamed(sent, id);
        auto detail = UIStoryboard::storyboardWithName(kMCOrderStoryboardName)
                          ->instantiateViewControllerWithIdentifier("MCOrderDetailVC");
        if (auto* target = dynamic_cast<MCPushOrderScreen*>(detail.get())) {
            auto info = std::make_shared<MCOrderInfo>();
            info->orderId = sent.orderId;
            target->setPushedOrderInfo(info);
        }
        if (detail) nav->pushViewController(detail, true);
        say(batchFoundText(finding));
    });
}

} // namespace

void MCCartSubmitSession::tellFound(const MCCartSubmitSent& sent, const MCCartSubmitFinding& finding) {
    if (!claimNaming(finding.orderId)) return;
    tellClaimed(sent, finding);
}

void MCCartSubmitSession::findOutAtLaunch() {
    MCPendingCartSubmits::watchSession();
    // A sign-in finds out what an ended session of the same account and
    // store left (the device removed and authorised again, the boss signed
    // out and in), as a start does. Registered anew each time, so once.
    static const char observer = 0;
    auto& center = NSNotificationCenter::defaultCenter();
    center.removeObserver(&observer);
    center.addObserver(&observer, kMCSignInNotification, nullptr, [](const NSNotification&) { findOutLeft(); });
    findOutLeft();
}

void MCCartSubmitSession::findOutLeft() {
    for (auto sent : MCPendingCartSubmits::all()) {
        // Kept still, its answer never came: the program or the session
        // ended while its request was out (or after it was lost), so it may
        // still arrive. Kept so already, the person has been told.
        const bool toldMayArrive = std::exchange(sent.mayStillArrive, true);
        if (!sent.sameToTell.empty()) {
            tellSameLeft(sent);
            continue;
        }
        findOut(sent, [sent, toldMayArrive](const MCCartSubmitFinding& finding) {
            // Gone meanwhile (another store, the desk's menu found it), or
            // nobody signed in now (the next sign-in asks again): nothing to
            // tell.
            if (!MCPendingCartSubmits::kept(sent.key())) return;
            // A read that failed leaves it for the desk's next submit and
            // the next start or sign-in; anything else is found out and
            // named on the card that stays until read (identical orders are
            // named, and the person decides).
            if (finding.found == MCFound::CannotTell && finding.report.empty()) return;
            // Not found, it may still arrive: said once, and kept so that
            // the next submit for the desk or order checks and asks first.
            if (finding.found == MCFound::NotFound) {
                if (toldMayArrive) return;
                MCPendingCartSubmits::keep(sent);
                tellNotFoundAtLaunch(sent);
                return;
            }
            // Landed: kept until the person has seen it.
            if (finding.found == MCFound::Happened) {
                tellFound(sent, finding);
                return;
            }
            tellCannotTell(sent, finding);
        });
    }
}

void MCCartSubmitSession::lookForLeft() {
    static bool looking = false;
    if (looking) return;
    const auto all = MCPendingCartSubmits::all();
    if (all.empty()) return;
    looking = true;
    auto left = std::make_shared<std::size_t>(all.size());
    for (const auto& sent : all) {
        const auto op = findOut(sent, [sent, left](const MCCartSubmitFinding& finding) {
            if (--*left == 0) looking = false;
            if (finding.found == MCFound::Happened && MCPendingCartSubmits::kept(sent.key())) tellFound(sent, finding);
        });
        if (!op && --*left == 0) looking = false;
    }
}

void MCCartSubmitSession::lookAgain() {
    if (looking_ || !pending() || placedPageWaiting()) return;
    looking_ = true;
    const MCCartSubmitSent sent = this->sent;
    const auto op = findOut(sent, KQWhileAlive(this, [sent](const auto& self, const MCCartSubmitFinding& finding) {
                                self->looking_ = false;
                                // Sent again meanwhile, or found by another check
                                // (a quiet check of the record that settled it
                                // leaves it kept, unnamed: named here).
                                if (finding.found != MCFound::Happened || !(self->pending() || self->stillKept()) ||
                                    self->sent.key() != sent.key() || self->sent.lines != sent.lines)
                                    return;
                                MCRecordOutcome::of(*self->record_).clear();
                                self->nameFound(finding, nullptr);
                            }));
    if (!op) looking_ = false;
}

MCChangeOutcome::Happened MCCartSubmitSession::happened(const std::string& key) {
    // The HUD handed in goes whether or not the session still lives.
    return [weak = weak_from_this(), key](const MCChangeOutcome::Hud& hud) {
        auto self = weak.lock();
        if (!self) {
            // The menu has gone meanwhile (the person left it): what landed
            // is named where the person is.
            const auto finding = foundFor(key);
            // The session of a menu opened since for the same desk or order
            // names it there.
            auto it = liveSessions().find(key);
            if (auto now = it != liveSessions().end() ? it->second.lock() : nullptr) {
                now->nameFound(finding, hud);
                return;
            }
            if (hud) hud->hide(false);
            if (finding.found != MCFound::Happened) return;
            if (auto kept = MCPendingCartSubmits::kept(key)) tellFound(*kept, finding);
            return;
        }
        self->nameFound(foundFor(self->sent.key()), hud);
    };
}

void MCCartSubmitSession::nameFound(const MCCartSubmitFinding& finding, const MCChangeOutcome::Hud& hud) {
    const MCCartSubmitSent sent = this->sent;
    // Named already (its page shows or waits), or seen.
    if (!claimNaming(finding.orderId)) {
        if (hud) hud->hide(true);
        return;
    }
    // What landed came from this cart as it was sent: a cart changed since
    // keeps only what it holds beyond that.
    auto* holder = cart();
    const bool changed = holder && MCCartSubmitSent::ofCart(*holder, std::nullopt, "").lines != sent.lines;
    std::vector<MCCartSubmitSent::Line> kept;
    if (changed) {
        auto host = host_.lock();
        auto* menu = dynamic_cast<MCMerchantMenuHandlerActionSupport*>(host.get());
        kept = MCKeepBeyondSent(*holder, menu ? menu->allDishes().value_or(MCMerchantMenuDishArray{})
                                              : MCMerchantMenuDishArray{},
                                sent);
        NSNotificationCenter::defaultCenter().postNotificationName(kMCMerchantShoppingBarAddedDishesChange);
        if (auto* nav = navigation())
            for (const auto& screen : nav->viewControllers()) {
                if (auto m = std::dynamic_pointer_cast<MCMerchantMenuVC>(screen))
                    if (m->menuCollectionView()) m->menuCollectionView()->reloadData();
                if (auto c = std::dynamic_pointer_cast<MCDishAddedConfrimVC>(screen))
                    if (c->isViewLoaded()) c->updateDataSource();
            }
    }
    const std::string keptText = kept.empty() ? std::string() : "购物车中还有" + MCDescribeLines(kept) + "，未提交";
    if (hud) hud->hide(true);
    if (!personIsHere()) {
        // The person is elsewhere: named there (and a batch that may be
        // another device's stays kept so, as this session knows it).
        tellClaimed(sent, finding);
        if (keepsLookingBeyond(sent)) this->sent = lookingBeyond(sent, finding.orderId);
        return;
    }
    if (sent.addedDishes) {
        namingSeen(finding.orderId);
        // While this send may still arrive, the batch found may be another
        // device's: never this cart's plain success, and still kept.
        const bool maybeOther = sent.mayStillArrive;
        this->sent = batchNamed(sent, finding.orderId);
        auto* nav = navigation();
        // Found under the busy HUD of a tap the person waits on: a message
        // there; found while nobody waits (after 不再等待, the menu or the
        // confirmation shown again): on the card that stays until read.
        auto say = [&](const std::string& text) {
            if (!hud) MCFoundAtStart::tell("ordering.found." + finding.orderId, text);
            else if (nav) tell(text, nav->view(), kLaunchNoticeSeconds);
        };
        if (!changed) {
            if (maybeOther) say(batchFoundText(finding));
            else if (nav) showTextHud("加菜成功", nav->view(), 1.5);
            backToOrder();
            return;
        }
        // Never 加菜成功 for the cart as it is now: what landed is named.
        std::string text = "上次加菜已加入订单（订单号：" + finding.number + "）：" + MCDescribeLines(sent.lines);
        if (maybeOther) text += batchPrintText(finding);
        if (!keptText.empty()) text += "；" + keptText;
        say(text);
        return;
    }
    // The menu now adds what stayed to the order that landed.
    if (changed && finding.record) becomeAddingTo(finding.record);
    openFoundPage(finding, keptText);
}

void MCCartSubmitSession::becomeAddingTo(const std::shared_ptr<MCOrderInfo>& order) {
    auto* nav = navigation();
    if (!nav) return;
    for (const auto& screen : nav->viewControllers()) {
        if (auto m = std::dynamic_pointer_cast<MCMerchantMenuVC>(screen)) m->becomeAddingTo(order);
        if (auto c = std::dynamic_pointer_cast<MCDishAddedConfrimVC>(screen)) c->orderInfo = order;
    }
}

bool MCCartSubmitSession::waitForSlide(UINavigationController& nav, PageWaiting page) {
    if (!KQNavigationSlides(nav)) {
        pageWaiting_.reset();
        return false;
    }
    const bool looking = pageWaiting_.has_value();
    pageWaiting_ = std::move(page);
    if (!looking)
        RunLoop::main().after(KQNavigationSlideLook, KQWhileAlive(this, [](const auto& self) {
                                  auto waiting = std::exchange(self->pageWaiting_, std::nullopt);
                                  if (!waiting) return;
                                  if (waiting->found)
                                      self->openFoundPage(waiting->found->first, waiting->found->second);
                                  else
                                      self->showPlacedOrder(waiting->answered);
                              }));
    return true;
}

void MCCartSubmitSession::openFoundPage(const MCCartSubmitFinding& finding, const std::string& keptNote) {
    auto* nav = navigation();
    if (!nav) {
        namingLost(finding.orderId);
        return;
    }
    if (waitForSlide(*nav, PageWaiting{std::nullopt, std::make_pair(finding, keptNote)})) return;
    // What stayed in the cart is on the menu: ← goes back there.
    std::weak_ptr<UIViewController> back;
    if (!keptNote.empty()) back = host_;
    if (auto page = foundPage(sent, finding, keptNote, back)) nav->pushViewController(page, true);
}

void MCCartSubmitSession::showPlacedOrder(const std::optional<std::string>& orderId) {
    // The page of an order opens once, however its success was learnt (the
    // answer, or a check, from this confirmation or an earlier one).
    auto* nav = navigation();
    if (!nav) return;
    if (waitForSlide(*nav, PageWaiting{orderId, std::nullopt})) return;
    // Told by the answer: known, and never named again.
    if (orderId && !orderId->empty()) {
        if (!claimNaming(*orderId)) return;
        namingSeen(*orderId);
    }
    auto screen = UIStoryboard::storyboardWithName(kMCOrderStoryboardName)
                      ->instantiateViewControllerWithIdentifier("MCPlaceOrderSuccessVC");
    if (auto placed = std::dynamic_pointer_cast<MCPlaceOrderSuccessVC>(screen)) placed->orderInfoId = orderId;
    if (screen) nav->pushViewController(screen, true);
}

void MCCartSubmitSession::backToOrder() {
    auto* nav = navigation();
    if (!nav) return;
    UIViewController::Ptr target;
    const auto stack = nav->viewControllers();
    for (const auto& s : stack)
        if (s->className() == "MCOrderDetailVC") {
            target = s;
            break;
        }
    if (!target)
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            if ((*it)->className() == "MCOrderIndexVC") {
                target = *it;
                break;
            }
    if (target) nav->popToViewController(target, true);
}
