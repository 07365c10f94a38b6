/*
 * Takes a phone number and an SMS code, has them verified, and carries the owner of a single store
 * on to a finished session. The verification's answer starts the store login, opens the store
 * choice or fails. After that each request is sent from the answer of the one before: store login,
 * push registration, store profile, then the sign-in notification. These steps share the current
 * MCAccount, which is filled and saved between them, so their order matters. The code button's
 * countdown runs apart from this chain.
 */
#include "Classes/core/MCBossSigninVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCBossCompany.h"
#include "Classes/core/MCBossSiginParam.h"
#include "Classes/core/MCSigninValidParma.h"
#include "Classes/setting/MCCompanyInfo.h"
#include "Classes/core/MCCompanySelectVC.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"

namespace {


std::shared_ptr<UILabel> rowLabel(const std::string& text, const CGRect& frame) {
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(UIColor::blackColor());
    return label;
}

std::shared_ptr<UITextField> rowField(const std::string& placeholder, const CGRect& frame) {
    auto field = std::make_shared<UITextField>(frame);
    field->setPlaceholder(placeholder);
    field->setFont(UIFont::systemFontOfSize(15));
    field->setClearButtonMode(UITextFieldViewMode::WhileEditing);
    // A number pad has no return key, so the keyboard is closed by touchesBegan and by the two
    // button actions.
    field->keyboardType = UIKeyboardType::NumberPad;
    field->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    return field;
}

} // namespace

void MCShowHudText(const std::shared_ptr<ProgressHud>& hud, const std::string& text, double seconds) {
    if (!hud) return;
    // Text mode also marks the HUD as no longer busy: MCChangeOutcome::running() counts a shown
    // HUD in any other mode as a change under way.
    hud->setMode(ProgressHudMode::Text);
    hud->setLabelText(text);
    hud->hide(true, seconds);
}

std::string MCBossSigninVC::countDownTitle(NSInteger seconds) { return std::to_string(seconds) + "s后获取"; }

MCBossSigninVC::~MCBossSigninVC() {
    // A run loop keeps its scheduled timers, so releasing the member alone would leave a repeating
    // timer firing.
    if (timer_) timer_->invalidate();
}

std::shared_ptr<MCBossSigninVC> MCBossSigninVC::shared() {
    // Needs the screen to be owned by a shared_ptr already, so it cannot be used from a
    // constructor; loadView runs late enough.
    return std::static_pointer_cast<MCBossSigninVC>(shared_from_this());
}

// The layout: two white rows (number; code with the code button), the sign-in
// button and the hotline row below them.
void MCBossSigninVC::loadView() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    const double width = screen.size.width;
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(rgb(240, 240, 240));
    setView(root);

    auto panel = std::make_shared<UIView>(CGRectMake(0, 20, width, 100));
    panel->setBackgroundColor(UIColor::whiteColor());
    panel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    root->addSubview(panel);

    panel->addSubview(rowLabel("手机号", CGRectMake(15, 0, 60, 50)));
    phoneField_ = rowField("请输入老板手机号", CGRectMake(80, 0, width - 95, 50));
    phoneField_->setAccessibilityIdentifier("bossSignin.phone");
    panel->addSubview(phoneField_);

    auto line = std::make_shared<UIView>(CGRectMake(15, 49.5, width - 15, 0.5));
    line->setBackgroundColor(rgb(214, 214, 214));
    line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    panel->addSubview(line);

    panel->addSubview(rowLabel("验证码", CGRectMake(15, 50, 60, 50)));
    // On a 320 wide screen the field is 115 wide and ends at 195, the code button starts at 205
    // and ends at 305, 15 from the edge. The field stretches and the button keeps its right
    // margin, so the gap survives a change of width.
    codeField_ = rowField("请输入短信验证码", CGRectMake(80, 50, width - 80 - 125, 50));
    codeField_->setAccessibilityIdentifier("bossSignin.code");
    panel->addSubview(codeField_);

    codeBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    // 59 centres the 32 high button in the second row: 50 + (50 - 32) / 2.
    codeBtn_->setFrame(CGRectMake(width - 115, 59, 100, 32));
    codeBtn_->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    codeBtn_->setTitle(std::string("获取验证码"), UIControlStateNormal);
    codeBtn_->setTitleColor(rgb(22, 94, 181), UIControlStateNormal);
    codeBtn_->setTitleColor(UIColor::grayColor(), UIControlStateDisabled);
    codeBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    codeBtn_->layer()->setBorderColor(rgb(22, 94, 181));
    codeBtn_->layer()->setBorderWidth(0.5);
    codeBtn_->layer()->setCornerRadius(3);
    codeBtn_->setAccessibilityIdentifier("bossSignin.getCode");
    panel->addSubview(codeBtn_);

    loginBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    loginBtn_->setFrame(CGRectMake(15, 150, width - 30, 44));
    loginBtn_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    loginBtn_->setTitle(std::string("登录"), UIControlStateNormal);
    loginBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    loginBtn_->setTitleColor(UIColor::colorWithWhite(1, 0.6), UIControlStateDisabled);
    loginBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    loginBtn_->setBackgroundColor(rgb(22, 94, 181));
    loginBtn_->layer()->setCornerRadius(4);
    loginBtn_->setAccessibilityIdentifier("bossSignin.login");
    root->addSubview(loginBtn_);

    callPhoneBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    callPhoneBtn_->setFrame(CGRectMake(15, 210, width - 30, 30));
    callPhoneBtn_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    callPhoneBtn_->setTitle("客服热线：" + BuildSettings::hotline(), UIControlStateNormal);
    callPhoneBtn_->setTitleColor(rgb(22, 94, 181), UIControlStateNormal);
    callPhoneBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    callPhoneBtn_->setAccessibilityIdentifier("bossSignin.hotline");
    root->addSubview(callPhoneBtn_);

    // Turns a member function into a button action that runs only while the screen lives. The
    // static_cast holds because the result is attached to UIButtons only.
    auto act = [this](void (MCBossSigninVC::*method)(UIButton&)) {
        return KQWhileAlive(this, [method](const auto& self, UIControl& sender) { ((*self).*method)(static_cast<UIButton&>(sender)); });
    };
    codeBtn_->addAction(act(&MCBossSigninVC::getCode), UIControlEventTouchUpInside);
    loginBtn_->addAction(act(&MCBossSigninVC::loginAction), UIControlEventTouchUpInside);
    callPhoneBtn_->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->callPhone(); }),
        UIControlEventTouchUpInside);

    // The fields get a weak delegate: the screen owns them, and a strong one would keep both alive
    // in a circle.
    std::weak_ptr<UITextFieldDelegate> delegate = std::static_pointer_cast<UITextFieldDelegate>(shared());
    phoneField_->setDelegate(delegate);
    codeField_->setDelegate(delegate);
}

void MCBossSigninVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("老板登录"));
    countDown_ = kCountDownStart;
    // startCountDown only disables the button, and the first tick comes a second later. Without
    // this title the button would show its normal text for that second.
    codeBtn_->setTitle(countDownTitle(kCountDownStart), UIControlStateDisabled);
}

void MCBossSigninVC::viewWillDisappear(bool animated) {
    MCBaseVC::viewWillDisappear(animated);
    // Leaving for the store choice ends the countdown too, so on return the code button can be
    // used at once.
    stopCountDown();
}

void MCBossSigninVC::touchesBegan(const UITouchList& touches, UIEvent* event) {
    MCBaseVC::touchesBegan(touches, event);
    view()->endEditing(true);
}

// Deleting is always allowed; typing only starts before the field's last
// place. Only the start is tested, so a pasted text is not cut.
bool MCBossSigninVC::textFieldShouldChangeCharacters(UITextField& field, NSRange range, const std::string& replacement) {
    if (replacement.empty()) return true;
    // With ten digits typed the eleventh starts at location 10 and passes; a twelfth starts at 11
    // and is refused. The whole text is tested only when a button is pressed, by
    // isMobilePhoneNumber and isValidCode.
    if (&field == phoneField_.get()) return range.location < kPhoneLength;
    if (&field == codeField_.get()) return range.location < kCodeLength;
    return true;
}

// ---- the code and its countdown -------------------------------------------------

void MCBossSigninVC::getCode(UIButton&) {
    view()->endEditing(true);
    const std::string phone = phoneField_->text();
    if (!isMobilePhoneNumber(phone)) {
        showTextHud("请输入合法的手机号码", view(), 1.0);
        return;
    }
    // Started before the request, so that a failure answered at once still finds a countdown to
    // stop. In the other order the button would stay locked after the failure.
    startCountDown();
    // A success says nothing and lets the countdown run out. A failure gives its reason and frees
    // the button immediately, so the user need not wait out the minute to try again.
    auto answered = KQWhileAlive(this, [](const auto& self, const std::string& code) {
        if (isMCHttpSucces(code)) return;
        std::string text = "验证码获取失败";
        if (code == "30") text = "该手机号不是老板号";
        else if (code == "-501") text = "亲，网络不好，请稍候重试";
        showTextHud(text, self->view(), 0.75);
        self->stopCountDown();
    });
    // No busy HUD: the countdown keeps it to one at a time, and a second
    // code changes nothing that matters.
    MCAccountManager::sharedInstance()->getValidCodeWithPhoneNum(MCUnattendedSend::signinCode(), phone, answered);
}

void MCBossSigninVC::startCountDown() {
    // One timer at a time: a second one would make the seconds run twice as fast. stopCountDown
    // empties the member, which allows the next start.
    if (timer_) return;
    codeBtn_->setEnabled(false);
    timer_ = NSTimer::timerWithTimeInterval(
        1.0, true, KQWhileAlive(this, [](const auto& self, NSTimer&) { self->tick(); }));
    // The common modes keep the seconds going while a touch is being tracked, when default-mode
    // timers pause.
    timer_->addToRunLoop(RunLoopMode::Common);
}

void MCBossSigninVC::tick() {
    // The title never reaches 0. From 60, the first 59 ticks bring the count to 1, and the
    // sixtieth tick stops the countdown.
    if (countDown_ < 2) {
        stopCountDown();
        return;
    }
    --countDown_;
    codeBtn_->setTitle(countDownTitle(countDown_), UIControlStateDisabled);
}

void MCBossSigninVC::stopCountDown() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    // The widgets exist only after loadView, so before that there is just the timer to drop. With
    // the view loaded, the count and the disabled title go back to 60 for the next request.
    // Calling this with no timer running is harmless.
    if (!isViewLoaded()) return;
    codeBtn_->setEnabled(true);
    phoneField_->setEnabled(true);
    countDown_ = kCountDownStart;
    codeBtn_->setTitle(countDownTitle(kCountDownStart), UIControlStateDisabled);
}

// ---- verification and sign-in -------------------------------------------------

void MCBossSigninVC::loginAction(UIButton& sender) {
    view()->endEditing(true);
    // Copied once, so the later steps and the saved account use the number that was checked,
    // whatever the field holds by then.
    const std::string phone = phoneField_->text();
    if (!isMobilePhoneNumber(phone)) {
        showTextHud("请输入合法的手机号码", view(), 1.0);
        return;
    }
    if (!isValidCode(codeField_->text())) {
        showTextHud("验证码输入错误", view(), 1.0);
        return;
    }
    MCSigninValidParma param;
    param.phone = phone;
    param.code = codeField_->text();
    param.action = "1";
    sender.setEnabled(false);
    using Companies = std::optional<std::vector<std::shared_ptr<MCBossCompany>>>;
    // The declared kind and the check belong together: change() refuses a repeatHarmless() check
    // under any other kind. It also wraps `ended` so that it runs only while the screen lives,
    // which is why capturing a plain `this` there is enough.
    const bool started = signinOutcome_.change(
        *this,
        {.busyText = "正在登录，请稍候...",
         .kind = MCChangeKind::RepeatHarmless,
         .content = MCContentKey({{"phone", phone}}),
         .label = phone,
         .check = MCDeclaredCheck::repeatHarmless(),
         .send = [param, phone](const MCChangeOutcome::Reply& reply) {
             return MCAccountManager::sharedInstance()->signinValid(
                 reply.permit(), param, [reply, phone](const std::string& code, const Companies& companies) {
                     // The stores reach the account whether or not the screen is still there.
                     auto account = MCAccount::currentAccount();
                     // Stored before the code is looked at, so a failed answer replaces the
                     // earlier list as well.
                     account->severalCompanyInfos = companies;
                     account->save();
                     auto self = reply.screen<MCBossSigninVC>();
                     if (!self) {
                         if (reply.hud()) reply.hud()->hide(false);
                         return;
                     }
                     // Freed here although a single store still has steps to go: reply.next()
                     // gives each step its own `ended`, so this change's one will not run for
                     // them. Until they finish, the busy HUD makes change() refuse another tap.
                     self->loginBtn_->setEnabled(true);
                     if (!isMCHttpSucces(code))
                         return reply.failed(code == "-501" ? "网络错误，请稍候再试" : "验证码错误，请稍候再试", 1.0);
                     // A missing list counts as no store, so front() below is reached only with
                     // exactly one entry.
                     const std::size_t count = companies ? companies->size() : 0;
                     if (count == 1) {
                         // The HUD stays up on this path, since the next steps wait under it; the
                         // store choice below takes it down first.
                         signinToStore(reply, phone, companies->front());
                     } else if (count >= 2) {
                         if (reply.hud()) reply.hud()->hide(true);
                         if (auto* nav = self->navigationController())
                             nav->pushViewController(MCCompanySelectVC::initWithCompanysWithPhone(phone), true);
                     } else {
                         reply.failed("该手机号下没有可登录的门店", 1.0);
                     }
                 });
         },
         // Stopping the wait leaves the sign-in to be tried again.
         .ended = [this] { loginBtn_->setEnabled(true); }});
    // A change that was refused runs neither `send` nor `ended`, so nothing else would enable the
    // button again.
    if (!started) sender.setEnabled(true);
}

void MCBossSigninVC::endRefusedSignin(const MCChangeOutcome::Reply& reply, const std::string& code) {
    if (code == "111") {
        if (reply.hud()) reply.hud()->hide(true);
        // From the sign-in there is no session yet: back to its first screen.
        // From a session (the store choice of the settings) the session ends
        // as every ended session does, with the sign-in as the window's new
        // root: its screens, which could not send anything any more, go with it.
        const bool sessionEnds = MCAccount::currentAccount()->loginType != MCLoginTypeNone;
        // The login type was read above, before this call can alter the account, because the
        // branch below depends on the state the refusal arrived in.
        MCAccount::invalidNeedSendSignoutNotification(sessionEnds);
        if (!sessionEnds)
            if (auto screen = reply.screen<UIViewController>(); screen && screen->navigationController())
                screen->navigationController()->popToRootViewControllerAnimated(true);
        return;
    }
    reply.failed(code == "-501" ? "网络错误，请稍候再试" : "登录失败，请稍候再试", 1.0);
}

void MCBossSigninVC::signinToStore(const MCChangeOutcome::Reply& reply, const std::string& phone,
                                   const std::shared_ptr<MCBossCompany>& store) {
    MCBossSiginParam param;
    param.phone = phone;
    param.tokenId = MCAccount::currentAccount()->token;
    // A null store sends no id instead of being dereferenced.
    param.entId = store ? store->entId : std::nullopt;
    // The inner `reply` hides the outer one on purpose: permit, failure text and way out must
    // belong to the step now under way.
    reply.next([param, phone, store](const MCChangeOutcome::Reply& reply) {
        return MCAccountManager::sharedInstance()->bossDoSiginWithParam(reply.permit(), param, [reply, phone, store](const std::string& code) {
            if (!isMCHttpSucces(code)) return endRefusedSignin(reply, code);
            // The store enters the account only after the server accepted the login, and is saved
            // before the push registration starts. If that registration fails, the account keeps
            // the store but no sign-in notification is posted.
            auto account = MCAccount::currentAccount();
            account->adminNo = phone;
            account->entShortName = store ? store->shortName : std::nullopt;
            account->entId = store ? store->entId : std::nullopt;
            account->save();
            reply.next([entId = account->entId](const MCChangeOutcome::Reply& reply) {
                // sendNow() takes a result with nothing sent as the end of the step and would
                // remove the HUD. answered() below avoids that while the callback is still to
                // come.
                const auto sent = MCAccountManager::sharedInstance()->tallwickPushRegisterLHMCCallback(reply.permit(), [reply, entId](bool registered) {
                    if (!registered) return reply.failed("注册消息中心失败，请稍候再试...", 2.0);
                    // Neither the print font settings nor the activity refresh is waited for; the
                    // sign-in goes on without their results.
                    MCAccountManager::sharedInstance()->loadPrintFontSettingFromServer(entId);
                    refreshActivity();
                    // The HUD is captured by itself, so it can be hidden even when the screen has
                    // gone.
                    sendProfileStep(reply, [hud = reply.hud()] {
                        if (hud) hud->hide(true);
                    });
                });
                // Held until the unregistration on its way has ended: not sent
                // yet, but its answer will come (with no way out meanwhile).
                return sent.nothingSent() ? MCSentRequest::answered() : sent;
            });
        });
    });
}

void MCBossSigninVC::refreshActivity() { MCCouponManager::sharedInstance()->refreshReturnCouponActivity(); }

MCHttpUtil::Operation MCBossSigninVC::completeWithStoreProfile(std::function<void()> beforeSave) {
    return MCAccountManager::sharedInstance()->getCompanyInfoWithCallback(
        [beforeSave](const std::string&, const std::shared_ptr<MCCompanyInfo>& info) {
            // Runs first because finishSignin posts the notification that replaces the window's
            // root, and a HUD should be down by then.
            if (beforeSave) beforeSave();
            finishSignin(info);
        });
}

void MCBossSigninVC::finishSignin(const std::shared_ptr<MCCompanyInfo>& info) {
    auto account = MCAccount::currentAccount();
    // Without `info` both fields are emptied, so a previous store's functions and devices do not
    // carry over.
    account->companyFunctionsRight = info ? info->functions : std::nullopt;
    account->deviceList = info ? info->deviceList : std::nullopt;
    account->save();
    // Posted last: observers are called before this returns and must find the account complete and
    // saved.
    NSNotificationCenter::defaultCenter().postNotificationName(kMCSignInNotification);
}

void MCBossSigninVC::sendProfileStep(const MCChangeOutcome::Reply& reply, std::function<void()> beforeSave) {
    // The sign-in finishes by either route: the answer goes through completeWithStoreProfile,
    // while a stopped wait or a request that could not be sent runs the second function.
    // `beforeSave` is skipped there, as the outcome hides the HUD itself.
    reply.next([beforeSave](const MCChangeOutcome::Reply&) { return completeWithStoreProfile(beforeSave); },
               [] { finishSignin(nullptr); });
}

// The hotline: the platform offers the call (on this machine it shows the
// number to dial).
void MCBossSigninVC::callPhone() { UIApplication::sharedApplication().openURL("tel:" + BuildSettings::hotlineDial()); }
