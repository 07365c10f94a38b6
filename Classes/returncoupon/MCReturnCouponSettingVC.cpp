/*
 * Shows the return-coupon activity as tappable rows and starts or stops it. Each appearance loads
 * the record; initView turns it into texts, row heights and button states, and
 * updateViewConstraints then places everything from those values. The activity's status is also
 * written to the user defaults, which the layout reads, so it has to be stored before a layout.
 * Switching the activity and changing its validity go through outcome objects that deal with lost
 * answers, and the shown record is altered only when the server is taken to hold the change.
 */
#include "Classes/returncoupon/MCReturnCouponSettingVC.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/returncoupon/MCActivityCheck.h"
#include "Classes/returncoupon/MCAddOrModifyRuleVC.h"
#include "Classes/returncoupon/MCCouponUseLimitSettingVC.h"
#include "Classes/returncoupon/MCPreviewReturnCouponVC.h"
#include "Classes/returncoupon/MCReturnCouponParam.h"
#include "Classes/returncoupon/MCSelectMicroWebTemplateVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kNetworkMessage = "亲，您的网络不太顺畅哦~";
constexpr const char* kNoCombineNote = "*使用本券不再同时享受本店其他优惠";
constexpr double kSide = 15;
constexpr double kRuleLine = 18;
constexpr double kUseLimitLine = 20;
constexpr double kUseLimitFontSize = 14;


std::shared_ptr<UILabel> label(const std::string& text, double size, const UIColorPtr& colour) {
    auto l = std::make_shared<UILabel>();
    l->setText(text);
    l->setFont(UIFont::systemFontOfSize(size));
    l->setTextColor(colour);
    return l;
}

std::shared_ptr<UITextView> readOnlyText(double size, const UIColorPtr& colour) {
    auto t = std::make_shared<UITextView>();
    t->setEditable(false);
    t->setSelectable(false);
    // The row is made as high as its text, so the outer scroll view does all the scrolling.
    t->setScrollEnabled(false);
    // Taps go to the row.
    t->setUserInteractionEnabled(false);
    t->setBackgroundColor(UIColor::clearColor());
    t->setFont(UIFont::systemFontOfSize(size));
    t->setTextColor(colour);
    // Without an inset the text starts at the frame's top, which the row heights count on.
    t->setTextContainerInset(UIEdgeInsets{});
    return t;
}

// Text drawn `lineHeight` points a line.
void setLines(UITextView& view, const std::string& text, double size, const UIColorPtr& colour, double lineHeight) {
    NSTextAttributes a;
    a.font = UIFont::systemFontOfSize(size);
    a.foregroundColor = colour;
    NSParagraphStyle p;
    // Spacing comes on top of the font's own line height: a font line of 17 points with 20 wanted
    // gets 3. It is held at 0 when the font is already taller.
    p.lineSpacing = std::max(0.0, lineHeight - a.font->lineHeight());
    a.paragraphStyle = p;
    view.setAttributedText(NSAttributedString::make(text, a));
}

// Keeps empty lines, since they take up height too: "a\n\nb" gives three entries and "a\n" gives
// "a" and "". Empty text gives one empty entry, so the result is never empty.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find('\n', start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

// The tags 1, 2 and 3 are how placeRow finds the title, the arrow and the bottom line again.
// Labels a caller adds to the row must not use these tags, or placeRow would move them.
std::shared_ptr<UIView> row(const std::string& title, bool arrow) {
    auto v = std::make_shared<UIView>();
    v->setBackgroundColor(UIColor::whiteColor());
    auto t = label(title, 15, rgb(31, 31, 31));
    t->setTag(1);
    v->addSubview(t);
    if (arrow) {
        auto a = std::make_shared<UIImageView>(UIImage::imageNamed("arrow_right_gray"));
        a->setTag(2);
        v->addSubview(a);
    }
    auto line = std::make_shared<UIView>();
    line->setBackgroundColor(rgb(228, 228, 228));
    line->setTag(3);
    v->addSubview(line);
    return v;
}

// Places a row's title (at the top, `titleHeight` high), arrow and bottom rule line.
void placeRow(UIView& v, const CGRect& frame, double titleHeight) {
    v.setFrame(frame);
    const double w = frame.size.width, h = frame.size.height;
    for (const auto& s : v.subviews()) {
        switch (s->tag()) {
        case 1: s->setFrame(CGRectMake(kSide, 0, 130, titleHeight)); break;
        // Centred in the title's band and not in the whole row, so the arrow stays beside the
        // title when the text below grows: in a 44 high band it starts at 15.5.
        case 2: s->setFrame(CGRectMake(w - kSide - 8, (titleHeight - 13) / 2, 8, 13)); break;
        case 3: s->setFrame(CGRectMake(0, h - 0.5, w, 0.5)); break;
        default: break;
        }
    }
}
} // namespace

void MCReturnCouponSettingVC::registerStoryboard() {
    MCRegisterScreen<MCReturnCouponSettingVC>(kSettingStoryboard, kStoryboardIdentifier);
}

// Needs the screen to be owned by a shared pointer already, so it cannot be used during
// construction.
std::shared_ptr<MCReturnCouponSettingVC> MCReturnCouponSettingVC::strongSelf() {
    return std::static_pointer_cast<MCReturnCouponSettingVC>(shared_from_this());
}

// ---- the views ---------------------------------------------------------------

void MCReturnCouponSettingVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(rgb(245, 245, 245));
    scrollView_ = std::make_shared<UIScrollView>(root->bounds());
    scrollView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    scrollView_->setAlwaysBounceVertical(true);
    root->addSubview(scrollView_);
    // The height is 0 until updateViewConstraints sets it together with the scroll view's content
    // size.
    contentView_ = std::make_shared<UIView>(CGRectMake(0, 0, root->bounds().size.width, 0));
    scrollView_->addSubview(contentView_);

    rulesView_ = row("返券规则", true);
    rulesText_ = readOnlyText(13, rgb(88, 88, 88));
    rulesView_->addSubview(rulesText_);

    deadlineView_ = row("返券有效期", true);
    deadlineLabel_ = label("", 14, rgb(88, 88, 88));
    deadlineLabel_->setTextAlignment(NSTextAlignment::Right);
    deadlineView_->addSubview(deadlineLabel_);

    useLimitView_ = row("返券使用说明", true);
    useLimitStatusLabel_ = label("", 12, rgb(255, 46, 47));
    useLimitStatusLabel_->setTextAlignment(NSTextAlignment::Right);
    useLimitView_->addSubview(useLimitStatusLabel_);
    useLimitText_ = readOnlyText(kUseLimitFontSize, rgb(88, 88, 88));
    useLimitView_->addSubview(useLimitText_);

    mirWebView_ = row("推广到微官网", true);
    mirWebLabel_ = label("", 14, rgb(31, 31, 31));
    mirWebLabel_->setTextAlignment(NSTextAlignment::Right);
    mirWebView_->addSubview(mirWebLabel_);

    for (const auto& v : {rulesView_, deadlineView_, useLimitView_, mirWebView_}) contentView_->addSubview(v);

    // The two buttons differ only in title and colour. The fainter disabled title matters for the
    // stop button, which a failed load disables.
    auto button = [](const std::string& title, const UIColorPtr& colour) {
        auto b = UIButton::buttonWithType(UIButtonType::Custom);
        b->setTitle(title, UIControlStateNormal);
        b->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        b->setTitleColor(UIColor::colorWithWhite(1, 0.6), UIControlStateDisabled);
        b->titleLabel()->setFont(UIFont::systemFontOfSize(16));
        b->setBackgroundColor(colour);
        b->layer()->setCornerRadius(4);
        return b;
    };
    startMirWebBtn_ = button("开启返券活动", rgb(50, 177, 108));
    stopMirWebBtn_ = button("关闭返券活动", rgb(255, 46, 47));
    // The action is handed the screen only while it lives, so the button does not have to hold the
    // screen that owns it.
    startMirWebBtn_->addAction(KQWhileAlive(this, [](const auto& self, UIControl& b) { self->startWeb(static_cast<UIButton&>(b)); }),
                               UIControlEventTouchUpInside);
    stopMirWebBtn_->addAction(KQWhileAlive(this, [](const auto& self, UIControl& b) { self->stopWeb(static_cast<UIButton&>(b)); }),
                              UIControlEventTouchUpInside);
    contentView_->addSubview(startMirWebBtn_);
    contentView_->addSubview(stopMirWebBtn_);
    setView(root);
}

void MCReturnCouponSettingVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("返券活动"));
    // The start button is hidden as well, because the status that picks between the two is not
    // known before the first load.
    startMirWebBtn_->setHidden(true);
    // Until a record is shown: no stop, no micro website row.
    stopMirWebBtn_->setHidden(true);
    mirWebView_->setHidden(true);
    addViewClick();
    // Gives the empty rows their places before any record arrives; initView lays them out again
    // with measured heights.
    updateViewConstraints();
}

void MCReturnCouponSettingVC::addViewClick() {
    // Takes the action as a member pointer, so one helper serves the four rows and each tap is
    // bound to the living screen in the same way.
    auto tapOn = [this](UIView& v, void (MCReturnCouponSettingVC::*action)()) {
        auto tap = std::make_shared<UITapGestureRecognizer>();
        tap->addTarget(KQWhileAlive(this, [action](const auto& self, UIGestureRecognizer&) { ((*self).*action)(); }));
        v.addGestureRecognizer(tap);
    };
    tapOn(*deadlineView_, &MCReturnCouponSettingVC::showDeadLineView);
    tapOn(*useLimitView_, &MCReturnCouponSettingVC::toUseLimitSetting);
    tapOn(*rulesView_, &MCReturnCouponSettingVC::toRuleSetting);
    tapOn(*mirWebView_, &MCReturnCouponSettingVC::toSelectMircoTemplate);
}

void MCReturnCouponSettingVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    // Loaded on each appearance and not just once, so coming back from the rule, description or
    // promotion screens shows the server's present state.
    loadData();
}

void MCReturnCouponSettingVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    // Changes whose wait was stopped on an earlier 返券活动 are checked again.
    activityStatusOutcome().screenShown();
    activityDeadlineOutcome().screenShown();
}

// ---- loading -------------------------------------------------------------------

void MCReturnCouponSettingVC::loadData() {
    // The activity is asked for first; when its status is "0" the default activity is fetched and
    // shown in its place. Every path ends in either `failed` or `shown`, and both take the HUD
    // away.
    auto hud = showHud("同步活动信息中，请稍候...", view());
    // The HUD goes whether or not the screen still lives.
    auto stopOff = KQWhileAlive(this, [](const auto& self) { self->stopMirWebBtn_->setEnabled(false); });
    // A failed load leaves the old record on display but disables stopping until a later load
    // succeeds.
    auto failed = [hud, stopOff] {
        stopOff();
        hideWithError(hud, kNetworkMessage);
    };
    auto show = KQWhileAlive(this, [](const auto& self, const std::shared_ptr<MCReturnCouponInfo>& record) {
        // A successful reload makes stopping possible again.
        self->stopMirWebBtn_->setEnabled(true);
        self->returnCoponInfo = record;
        self->initView();
    });
    auto shown = [hud, show](const std::shared_ptr<MCReturnCouponInfo>& record) {
        if (hud) hud->hide(true);
        show(record);
    };
    auto showAudit = KQWhileAlive(this, [](const auto& self, const std::shared_ptr<MCReturnCouponInfo>& activity) {
        // An unset audit status compares unequal, so the text becomes "" and a notice from an
        // earlier load disappears.
        self->useLimitStatusLabel_->setText(
            std::string(activity->auditStatus == "102" ? "未通过系统审核，已恢复为初始内容" : ""));
    });
    MCCouponManager::sharedInstance()->getReturnCouponActivityInfoWithCallback(
        [showAudit, failed, shown](const std::shared_ptr<MCReturnCouponInfo>& activity, const std::string& code) {
            // A "00" without a record counts as a failure too, which lets the code below use the
            // pointer freely.
            if (code != "00" || !activity) return failed();
            // Taken from the store's own activity before the status is looked at, as the record
            // shown in the end may be the default one.
            showAudit(activity);
            // An unset status also differs from "0", so such a record is shown as it is and no
            // default is fetched.
            if (activity->status != "0") return shown(activity);
            MCCouponManager::sharedInstance()->getReturnCouponActivityInfoDefaultWithCallback(
                [failed, shown](const std::shared_ptr<MCReturnCouponInfo>& fallback, const std::string& defaultCode) {
                    if (defaultCode != "00" || !fallback) return failed();
                    shown(fallback);
                });
        });
}

// ---- showing a record ----------------------------------------------------------------

std::string MCReturnCouponSettingVC::rulesDescription(const Rules& rules, std::size_t* lines) {
    // One line per rule that is not deleted, with `lines` receiving their number for the row
    // height. An amount of 100, a coupon of 10 and a limit of 50 read "满100元返10元(满50元可用)".
    std::vector<std::string> out;
    for (const auto& rule : rules) {
        // Null entries are skipped, and so is any rule whose mark is something other than "0".
        if (!rule || rule->isDeleted != "0") continue;
        // This writes into the shared rule object and not into a copy, so the record and the rule
        // screen opened later see the "0" as well.
        if (!rule->consumeAmountLimit) rule->consumeAmountLimit = "0";
        const std::string limit =
            *rule->consumeAmountLimit == "0" ? "(任意消费可用)" : "(满" + *rule->consumeAmountLimit + "元可用)";
        out.push_back("满" + rule->amount.value_or("") + "元返" + rule->couponContent.value_or("") + "元" + limit);
    }
    std::string text;
    // The line break goes before each line but the first, so no empty last line adds to the text.
    for (std::size_t i = 0; i < out.size(); ++i) text += (i ? "\n" : "") + out[i];
    if (lines) *lines = out.size();
    return text;
}

double MCReturnCouponSettingVC::useLimitHeightFor(const std::string& text, double width) {
    const auto lines = splitLines(text);
    // Counts the additional lines caused by wrapping, estimated from each line's width on a single
    // line.
    double extra = 0;
    // Before the first layout the width may be 0; the wrapping is then left out instead of
    // dividing by it.
    if (width > 0) {
        const auto font = UIFont::systemFontOfSize(kUseLimitFontSize);
        for (const auto& line : lines) {
            const double w = kt_sizeWithFont(line, font).width;
            // With a width of 300, a line of 650 brings the count to 2 and a following one of 350
            // to floor(2 + 1.17) = 3. Those two lines then give 56 + (2 + 3) * 20 = 156. A line
            // exactly as wide as the view already counts one more.
            if (w >= width) extra = std::floor(extra + w / width);
        }
    }
    return 56 + (static_cast<double>(lines.size()) + extra) * kUseLimitLine;
}

void MCReturnCouponSettingVC::initView() {
    const auto& record = returnCoponInfo;
    // Without a record the placeholders from viewDidLoad stay as they are.
    if (!record) return;
    // The list is copied but its rules are shared with the record; a record without rules gives an
    // empty list.
    couponRulesInfos = record->rules.value_or(Rules{});

    auto defaults = NSUserDefaults::standardUserDefaults();
    // Stored ahead of the layouts below, which read this key to decide whether the micro website
    // row counts. An unset status removes the key, so the value of an earlier record cannot linger
    // and pass for a running activity.
    if (record->status)
        defaults->setString(*record->status, kMCActivityStatusKey);
    else
        defaults->removeObjectForKey(kMCActivityStatusKey);
    defaults->synchronize();

    deadlineLabel_->setText("收到券后" + record->deadlineDay.value_or("") + "天内有效");

    const std::string detail = record->useLimitDetail.value_or("");
    // Only "0" puts the note in front, as a line of its own that counts in the height; an unset
    // limit shows the description alone.
    const std::string useText = record->useLimit == "0" ? std::string(kNoCombineNote) + "\n" + detail : detail;
    setLines(*useLimitText_, useText, kUseLimitFontSize, rgb(88, 88, 88), kUseLimitLine);
    updateViewConstraints(); // the text view's width for the measure
    useLimitHeight = useLimitHeightFor(useText, useLimitText_->bounds().size.width);

    // A record without a status leaves the promotion label and the first-promotion flag untouched.
    if (record->status) {
        const std::string audit = record->showMicrowebAuditStatus.value_or("");
        std::string text = "未推广";
        UIColorPtr colour = rgb(31, 31, 31);
        // Any other audit code, or a page that is not shown, keeps the grey-black "未推广" set above.
        if (record->showMicroweb == "1") {
            if (audit == "101") {
                text = "已推广";
            } else if (audit == "100") {
                text = "系统审核中";
                colour = rgb(255, 46, 47);
            } else if (audit == "102") {
                text = "未通过系统审核";
                colour = rgb(255, 46, 47);
            }
        }
        mirWebLabel_->setText(text);
        mirWebLabel_->setTextColor(colour);
        // Decides where the promotion row leads: "0" to the template chooser, anything else, an
        // unset status included, to the preview.
        isFirstOpenReturnCouponVc = audit == "0";
    }

    std::size_t lines = 0;
    const std::string rules = rulesDescription(couponRulesInfos, &lines);
    setLines(*rulesText_, rules, 13, rgb(88, 88, 88), kRuleLine);
    // Two rules give 2 * 18 + 50 = 86; without rules the row keeps its 50 points.
    rulesViewHeight = static_cast<double>(lines) * kRuleLine + 50;

    // An unset status counts as not running. This comes before the layout, which asks whether the
    // micro website row is hidden.
    setRunningButtons(record->status == "1");
    updateViewConstraints();
}

// Exactly one of the two buttons is visible afterwards, and the micro website row goes along with
// the stop button.
void MCReturnCouponSettingVC::setRunningButtons(bool running) {
    stopMirWebBtn_->setHidden(!running);
    mirWebView_->setHidden(!running);
    startMirWebBtn_->setHidden(running);
}

void MCReturnCouponSettingVC::updateViewConstraints() {
    const double W = view()->bounds().size.width;
    const bool running =
        NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey).value_or("") == "1";
    // Worked out from the stored status, while the placing below goes by the row's hidden flag;
    // initView and switchActivity update both before they lay out.
    scrollViewHeight = rulesViewHeight + kDeadlineRowHeight + useLimitHeight + kButtonArea + (running ? kMirWebRowHeight : 0);

    // The upper edge of the next row. Each placed row moves it down by its height, so the order of
    // these blocks is the order on the screen.
    double y = 0;
    placeRow(*rulesView_, CGRectMake(0, y, W, rulesViewHeight), 44);
    // The text views draw 5 points in from their left edge: their text lines up with the titles.
    rulesText_->setFrame(CGRectMake(kSide - 5, 40, W - 2 * kSide - 15, std::max(0.0, rulesViewHeight - 46)));
    y += rulesViewHeight;
    placeRow(*deadlineView_, CGRectMake(0, y, W, kDeadlineRowHeight), kDeadlineRowHeight);
    // Ends 31 points before the right edge, clear of the arrow: at a width of 320 the label stops
    // at 289 and the arrow starts at 297.
    deadlineLabel_->setFrame(CGRectMake(150, 0, W - 150 - kSide - 16, kDeadlineRowHeight));
    y += kDeadlineRowHeight;
    placeRow(*useLimitView_, CGRectMake(0, y, W, useLimitHeight), 44);
    useLimitStatusLabel_->setFrame(CGRectMake(150, 0, W - 150 - kSide - 16, 44));
    // The text begins at 40 and leaves 6 points free below: a height of 76 gives it 30. The lower
    // bound avoids a negative height while the row has not been measured.
    useLimitText_->setFrame(CGRectMake(kSide - 5, 40, W - 2 * kSide - 15, std::max(0.0, useLimitHeight - 46)));
    y += useLimitHeight;
    // A hidden row takes no space, so the button moves up to the use description.
    if (!mirWebView_->isHidden()) {
        placeRow(*mirWebView_, CGRectMake(0, y, W, kMirWebRowHeight), kMirWebRowHeight);
        mirWebLabel_->setFrame(CGRectMake(150, 0, W - 150 - kSide - 16, kMirWebRowHeight));
        y += kMirWebRowHeight;
    }
    // Both buttons get the same frame, as only one of them shows at a time.
    const CGRect buttonFrame = CGRectMake(kSide, y + 20, W - 2 * kSide, 44);
    startMirWebBtn_->setFrame(buttonFrame);
    stopMirWebBtn_->setFrame(buttonFrame);

    // The larger of the two heights is used, so the button stays within reach even if the stored
    // status and the visible rows disagree.
    const double contentHeight = std::max(scrollViewHeight, y + kButtonArea);
    contentView_->setFrame(CGRectMake(0, 0, W, contentHeight));
    scrollView_->setContentSize(CGSizeMake(W, contentHeight));
}

// ---- starting and stopping ---------------------------------------------------------------

void MCReturnCouponSettingVC::stopWeb(UIButton&) { switchActivity(false); }

void MCReturnCouponSettingVC::startWeb(UIButton&) { switchActivity(true); }

// Sends the activity's new status, "1" running or "2" stopped, under a busy
// HUD over the whole window; one switch at a time. A lost answer is found
// out from the activity's status.
bool MCReturnCouponSettingVC::isSwitching() const { return activityStatusOutcome().running(); }

void MCReturnCouponSettingVC::switchActivity(bool start) {
    // A tap during a running switch is dropped, not queued.
    if (isSwitching()) return;
    const std::string status = start ? "1" : "2";
    // The buttons hold no edit: what a tap sends is its own content.
    activityStatusOutcome().change(
        *this,
        {.busyText = "正在提交，请稍候...",
         .kind = MCChangeKind::Update,
         .content = MCContentKey({{"status", status}}),
         .label = status,
         .check = [status](MCChangeOutcome::Found found) {
             // An unset status equals neither "1" nor "2", so it is not mistaken for the wanted
             // one.
             return MCActivityCheck::activity(
                 found, [status](const MCReturnCouponInfo& activity) { return activity.status == status; });
         },
         .send = [start, status](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCAccountManager::sharedInstance()->onOrOffReturnActivityWithParm(
                 reply.permit(), status, [reply, start](const std::string& code) {
                     // An answer that leaves the result open is handed to the outcome object;
                     // neither success nor failure is announced here.
                     if (reply.unknown(code)) return;
                     if (code == "00") return reply.happened();
                     // The HUD goes whether or not the screen still lives.
                     if (reply.hud()) reply.hud()->hide(false);
                     if (auto self = reply.screen<MCReturnCouponSettingVC>())
                         showTextHud(start ? "返券活动开启失败" : "返券活动关闭失败", self->view(), kMessageTime);
                 });
         },
         .happened = [this, start, status](const MCChangeOutcome::Hud& hud) {
             if (hud) hud->hide(true);
             // Stored before updateViewConstraints runs below, since the layout reads the status
             // from here.
             auto defaults = NSUserDefaults::standardUserDefaults();
             defaults->setString(status, kMCActivityStatusKey);
             defaults->synchronize();
             // Has to be worked out before the next line overwrites the status. Only a missing
             // record or an unset or empty status makes a first start; restarting a stopped
             // activity, "2", asks no question.
             const bool firstStart = start && (!returnCoponInfo || returnCoponInfo->status.value_or("").empty());
             if (returnCoponInfo) returnCoponInfo->status = status;
             setRunningButtons(start);
             updateViewConstraints();
             if (!firstStart) return;
             // Makes the promotion row open the template chooser even if the question is answered
             // with no.
             isFirstOpenReturnCouponVc = true;
             showStartQuestion();
         }});
}

void MCReturnCouponSettingVC::showStartQuestion() {
    auto alert = MCAlertView::alertView();
    alert->setFrame(CGRectMake(0, 0, MCAlertView::kWidth, 150));
    alert->titleLabel()->setText(std::string("返券活动已启用"));
    alert->subTitle()->setText(std::string("是否要推广到微官网？"));
    alert->leftBtn()->setTitle(std::string("不推广,开始返券"), UIControlStateNormal);
    alert->leftBtn()->setTitleColor(rgb(88, 88, 88), UIControlStateNormal);
    alert->leftBtn()->setBackgroundColor(rgb(182, 182, 182));
    alert->rightBtn()->setTitle(std::string("立即推广"), UIControlStateNormal);
    alert->rightBtn()->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    alert->rightBtn()->setBackgroundColor(rgb(50, 177, 108));
    auto popup = KQPopupView::popupViewWithConentView(alert);
    popup->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.6));
    auto answer = KQWhileAlive(this, [](const auto& self, NSInteger index) {
        // The left answer goes straight to the coupon returning screen; any other index is taken
        // as the wish to promote.
        if (index == MCAlertButton::Left) {
            self->push(UIStoryboard::storyboardWithName("returncoupon")->instantiateViewControllerWithIdentifier(
                "MCReturnCouponVC"));
            return;
        }
        self->openFirstPromotion();
    });
    alert->setAlertBtnAction([answer](MCAlertView& card, UIButton&, NSInteger index) {
        // The popup holds the card, so it is found through the superview. Hiding happens outside
        // the guarded `answer`, so the popup closes even when the screen is gone.
        if (auto* p = dynamic_cast<KQPopupView*>(card.superview())) p->hideAnimation(true);
        answer(index);
    });
    // Shown over the key window to cover the navigation bar too; without a window the screen's own
    // view has to do.
    auto window = UIApplication::sharedApplication().keyWindow();
    UIView* over = window ? static_cast<UIView*>(window.get()) : view().get();
    popup->showInView(over, true);
}

// ---- the rows ------------------------------------------------------------------------------

void MCReturnCouponSettingVC::push(const std::shared_ptr<UIViewController>& screen) {
    auto* nav = navigationController();
    // A screen that could not be made, or a missing navigation controller, turns the push into
    // nothing.
    if (screen && nav) nav->pushViewController(screen, true);
}

void MCReturnCouponSettingVC::showDeadLineView() {
    // Before the first successful load there is no validity to start the picker from, so the tap
    // does nothing.
    if (!returnCoponInfo) return;
    auto picker = MCSelectDeadLineView::initView(returnCoponInfo->deadlineDay.value_or(""));
    picker->delegate = std::static_pointer_cast<MCSelectDeadLineViewDelegate>(strongSelf());
    picker->show();
}

// Changes the label and the record together, so the picker opens next time on the validity that is
// shown.
void MCReturnCouponSettingVC::showDeadline(const std::string& deadLine) {
    deadlineLabel_->setText("收到券后" + deadLine + "天内有效");
    if (returnCoponInfo) returnCoponInfo->deadlineDay = deadLine;
}

void MCReturnCouponSettingVC::view(MCSelectDeadLineView&, UIButton&, const std::string& deadLine) {
    MCReturnCouponParam param;
    // Only this field is set, so the update carries no rules, description or promotion switch.
    param.deadlineDay = deadLine;
    // The picker sends what it shows; between taps the label shows the
    // stored validity, which is no edit (no contentNow).
    activityDeadlineOutcome().change(
        *this,
        {.busyText = "正在提交，请稍候...",
         .kind = MCChangeKind::Update,
         .content = MCContentKey({{"deadlineDay", deadLine}}),
         .label = deadLine,
         // A lost answer is found out from the activity's validity.
         .check = [deadLine](MCChangeOutcome::Found found) {
             // An activity without a validity does not match, so the change is not taken as made.
             return MCActivityCheck::activity(
                 found, [deadLine](const MCReturnCouponInfo& activity) { return activity.deadlineDay == deadLine; });
         },
         .send = [param](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCAccountManager::sharedInstance()->updateReturnCouponInfoWithParam(
                 reply.permit(), param, [reply](const std::string& code) {
                     if (reply.unknown(code)) return;
                     // Any code left after the two tests is a plain refusal: the label was never
                     // changed, so there is nothing to restore.
                     if (code == "00") return reply.happened();
                     // The HUD goes whether or not the screen still lives.
                     if (reply.hud()) reply.hud()->hide(false);
                     if (auto self = reply.screen<MCReturnCouponSettingVC>())
                         showTextHud("返券有效期更新失败，请重试", self->view(), kMessageTime);
                 });
         },
         .happened = [this, deadLine](const MCChangeOutcome::Hud& hud) {
             if (hud) hud->hide(true);
             showDeadline(deadLine);
             // Fetches the whole activity again to replace the copy in the local database. The
             // callback captures nothing of the screen, so it works after the screen has closed; a
             // failed fetch leaves the stored copy alone.
             MCCouponManager::sharedInstance()->getReturnCouponActivityInfoWithCallback(
                 [](const std::shared_ptr<MCReturnCouponInfo>& activity, const std::string& fetched) {
                     if (fetched == "00" && activity) MCDBManager::sharedInstance()->deleteAndInsertCouponInfo(activity);
                 });
         },
         // Landed after a later validity: the server holds this one.
         .overtook = [this, deadLine] { showDeadline(deadLine); }});
}

void MCReturnCouponSettingVC::toUseLimitSetting() {
    if (!returnCoponInfo) return;
    auto screen = UIStoryboard::storyboardWithName(kSettingStoryboard)->instantiateViewControllerWithIdentifier(
        MCCouponUseLimitSettingVC::kStoryboardIdentifier);
    auto s = MCScreenAs<MCCouponUseLimitSettingVC>(screen);
    if (!s) return;
    // This is the text as displayed, so it includes the note line when the limit is "0"; the two
    // fields below pass the record's raw values beside it.
    s->content = useLimitText_->text();
    s->useLimit = returnCoponInfo->useLimit;
    s->useLimitDetail = returnCoponInfo->useLimitDetail;
    push(s);
}

void MCReturnCouponSettingVC::toRuleSetting() {
    if (!returnCoponInfo) return;
    auto screen = UIStoryboard::storyboardWithName(kSettingStoryboard)->instantiateViewControllerWithIdentifier(
        MCAddOrModifyRuleVC::kStoryboardIdentifier);
    auto s = MCScreenAs<MCAddOrModifyRuleVC>(screen);
    if (!s) return;
    // Only rules marked "0" are handed over, the same ones the row describes. The pointers are
    // shared, so a rule changed in place there changes here as well.
    s->rules.clear();
    for (const auto& rule : couponRulesInfos)
        if (rule && rule->isDeleted == "0") s->rules.push_back(rule);
    push(s);
}

void MCReturnCouponSettingVC::openFirstPromotion() {
    auto chooser = MCScreenAs<MCSelectMicroWebTemplateVC>(
        UIStoryboard::storyboardWithName(kSettingStoryboard)->instantiateViewControllerWithIdentifier(
            MCPromotionPage::kChooserIdentifier));
    if (!chooser) return;
    // Set before the push, so the mode is in place when the chooser's view loads.
    chooser->from = MCPromotionPage::kFromTemplateFirst;
    push(chooser);
}

void MCReturnCouponSettingVC::toSelectMircoTemplate() {
    // True after a load with the audit status "0" or after a first start in this screen; there is
    // no page to preview yet, so a template is chosen first.
    if (isFirstOpenReturnCouponVc) return openFirstPromotion();
    // The page exists: its preview, with the promotion switch and the audit stamp.
    auto preview = MCScreenAs<MCPreviewReturnCouponVC>(
        UIStoryboard::storyboardWithName(kSettingStoryboard)->instantiateViewControllerWithIdentifier(
            MCPromotionPage::kPreviewIdentifier));
    if (!preview) return;
    preview->from = MCPromotionPage::kFromHasExtent;
    push(preview);
}
