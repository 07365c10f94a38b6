/*
 * Asks the server which device stands behind a scanned authorisation, lets the person choose its
 * rights and name, and sends the grant. The reply becomes curDevice_, which the check boxes edit
 * in place; the name stays in the text field until the confirm button reads it. A confirm copies
 * the device and hands that copy to the outcome kept for the device's id, which runs the check,
 * the send and the ending. The page must be built before the device is loaded, because the reply
 * writes into its controls.
 */
#include "Classes/setting/MCScanSuccessVC.h"

#include "Classes/core/MCContentKey.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/setting/MCBossAuthManager.h"
#include "Classes/setting/MCRightsCheckboxes.h"
#include "Classes/setting/MCScanConfirmVC.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"

namespace {


// A 640 x 960-pixel phone (320 x 480 points at the phone's scale of 2).
bool scanSuccessVCIsSmallScreen() {
    const CGSize s = UIScreen::mainScreen().bounds().size;
    // Both sides have to match, so 320 x 568 points (640 x 1136) is not small, and neither is 480
    // x 320.
    return s.width * 2 == 640 && s.height * 2 == 960;
}

// Cuts blanks from both ends and leaves those in the middle alone. Text of nothing but blanks
// comes back empty. The offsets b and e count bytes, not characters.
std::string trimmed(const std::string& text) {
    auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && blank(static_cast<unsigned char>(text[e - 1]))) --e;
    // Also the ideographic space (U+3000) a Chinese keyboard types.
    const std::string ideo = "\u3000";
    // The ideographic space is three bytes in UTF-8, so the ends move in threes, and the length
    // test stops them from crossing. Two such spaces before a name take b from 0 to 3 to 6; the
    // third pass removes nothing and ends the loop.
    bool changed = true;
    while (changed) {
        changed = false;
        if (e - b >= 3 && text.compare(b, 3, ideo) == 0) b += 3, changed = true;
        if (e - b >= 3 && text.compare(e - 3, 3, ideo) == 0) e -= 3, changed = true;
    }
    return text.substr(b, e - b);
}

// The grey caption at the top of a white panel, placed in the panel's own coordinates. It ends at
// y = 32, and both panels place their content from that number.
std::shared_ptr<UILabel> heading(const std::string& text) {
    auto label = std::make_shared<UILabel>(CGRectMake(7, 7, 300, 25));
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTextColor(rgb(128, 128, 128));
    return label;
}

} // namespace

// The observer is registered in viewDidLoad, so a screen whose view never loaded has nothing to
// remove.
MCScanSuccessVC::~MCScanSuccessVC() {
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Stacks the page from top to bottom, with y carrying the bottom edge of the last block, so a
// change in one block's height moves those below it. The device is asked for last, when the
// controls its reply fills are in place.
void MCScanSuccessVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string(kMCScanAuthTitle));
    auto root = view();
    root->setBackgroundColor(rgb(244, 244, 244));
    const double width = root->bounds().size.width;
    const bool small = scanSuccessVCIsSmallScreen();

    auto phone = std::make_shared<UIImageView>(UIImage::imageNamed("phone"));
    phone->setContentMode(UIViewContentMode::ScaleAspectFit);
    // Without the picture a 60 x 90 space is kept so the layout below still holds; on a small
    // phone that shrinks to 42 x 63.
    CGSize picture = phone->image() ? phone->image()->size() : CGSizeMake(60, 90);
    if (small) picture = CGSizeMake(picture.width * 0.7, picture.height * 0.7);
    phone->setFrame(CGRectMake((width - picture.width) / 2, small ? 13 : 23, picture.width, picture.height));
    root->addSubview(phone);
    double y = CGRectGetMaxY(phone->frame());

    auto ask = std::make_shared<UILabel>(CGRectMake(0, y + (small ? 10 : 15), width, 20));
    ask->setText(std::string("鹭禾商家登录申请"));
    ask->setFont(UIFont::systemFontOfSize(14));
    ask->setTextColor(UIColor::grayColor());
    ask->setTextAlignment(NSTextAlignment::Center);
    root->addSubview(ask);
    y = CGRectGetMaxY(ask->frame());

    auto line = std::make_shared<UILabel>(CGRectMake(0, y + 3, width, 22));
    line->setFont(UIFont::systemFontOfSize(16));
    line->setTextColor(rgb(77, 77, 77));
    line->setTextAlignment(NSTextAlignment::Center);
    root->addSubview(line);
    // The member is a weak pointer: the label lives through its place in the view tree, and
    // deviceIndicate() gives null once it is gone.
    deviceIndicate_ = line;
    y = CGRectGetMaxY(line->frame());

    auto rights = std::make_shared<UIView>(CGRectMake(0, y + (small ? 13 : 20), width, 90));
    rights->setBackgroundColor(UIColor::whiteColor());
    rights->addSubview(heading("请选择授权使用的功能"));
    root->addSubview(rights);

    // The order of the boxes is relied on here: verify, return, order. checkBoxClick later tells
    // them apart by comparing the sender with these three buttons, so a swapped index would grant
    // the wrong right.
    const auto boxes = MCRightsCheckboxes(
        nullptr, KQWhileAlive(this, [](const auto& self, UIControl& sender) {
            self->checkBoxClick(static_cast<UIButton&>(sender));
        }));
    vetifyCouponBtn_ = boxes[0];
    returnCouponBtn_ = boxes[1];
    orderBtn_ = boxes[2];
    auto group = KQButtonGroup::buttonGroupWithButtons(boxes, nullptr);
    // The group takes what the caption leaves of the 90-point panel: 58 points from y = 32.
    group->setFrame(CGRectMake(0, 32, width, 90 - 32));
    rights->addSubview(group);
    y = CGRectGetMaxY(rights->frame());

    auto rename = std::make_shared<UIView>(CGRectMake(0, y + 2, width, 105));
    rename->setBackgroundColor(UIColor::whiteColor());
    rename->addSubview(heading("为了方便管理，请您为设备命名"));
    // Five points below the caption, so the field runs from 37 to 87 in a panel of 105.
    auto field = std::make_shared<UITextField>(CGRectMake(10, 7 + 25 + 5, width - 20, 50));
    field->setFont(UIFont::systemFontOfSize(17));
    field->setTextColor(rgb(77, 77, 77));
    field->setBackgroundColor(rgb(244, 244, 244));
    field->setTextAlignment(NSTextAlignment::Left);
    // An empty view on the left serves as a 20-point indent for the text; the Always mode keeps it
    // while typing too.
    field->setLeftView(std::make_shared<UIView>(CGRectMake(0, 0, 20, 50)));
    field->setLeftViewMode(UITextFieldViewMode::Always);
    rename->addSubview(field);
    deviceRenameTextField_ = field;
    root->addSubview(rename);
    y = CGRectGetMaxY(rename->frame());

    auto confirm = UIButton::buttonWithType(UIButtonType::Custom);
    confirm->setFrame(CGRectMake(20, y + 20, width - 40, 45));
    confirm->setBackgroundColor(rgb(44, 165, 89));
    confirm->setTitle(std::string("授权登录"), UIControlStateNormal);
    confirm->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    confirm->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    confirm->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->authorSigninBtnClicked(); }),
        UIControlEventTouchUpInside);
    root->addSubview(confirm);
    authorSigninButton_ = confirm;

    // Unless a device was set before the view loaded, the line reads "未知" until the reply arrives.
    refreshDeviceLine();
    NSNotificationCenter::defaultCenter().addObserver(
        this, UIKeyboardWillChangeFrameNotification, nullptr,
        KQWhileAlive(this,
                     [](const auto& self, const NSNotification& n) { self->notificationHandler(n); }));
    observing_ = true;
    loadDeviceInfo();
}

// Does nothing until the label exists, which lets setCurDevice run before the view loads;
// viewDidLoad calls this again once the label is there. A missing device and a missing model read
// the same.
void MCScanSuccessVC::refreshDeviceLine() {
    auto line = deviceIndicate();
    if (!line) return;
    const std::string model =
        curDevice_ && curDevice_->deviceModel ? *curDevice_->deviceModel : std::string("未知");
    line->setText("来自设备：" + model);
}

// Keeps the caller's object, not a copy, so later ticks and the confirmed name are written into
// it. The field's text is replaced whatever was typed; a null device empties it.
void MCScanSuccessVC::setCurDevice(const std::shared_ptr<MCAuthorizedDevice>& device) {
    curDevice_ = device;
    if (auto field = deviceRenameTextField()) field->setText(device ? device->deviceName.value_or("") : std::string());
    refreshDeviceLine();
}

// Fetches the name and the model and builds a new device from them. A failed request leaves
// curDevice_ as it was; while that is null, a confirm only asks for a new scan.
void MCScanSuccessVC::loadDeviceInfo() {
    auto hud = ProgressHud::showHUDAddedTo(view(), true);
    hud->removeFromSuperViewOnHide = true;
    hud->setLabelText("正在获取设备信息，请稍候...");
    // The fallback object keeps the reads of param below valid when no authParam was set. The
    // reply's handler holds it as well, so the id stored is the one asked about.
    const auto param = authParam ? authParam : std::make_shared<MCAuthEmployeeParam>();
    // The HUD is taken down whether or not the screen is still there.
    auto show = KQWhileAlive(this, [param](const auto& self, const std::optional<std::string>& name,
                                           const std::optional<std::string>& model) {
        auto device = std::make_shared<MCAuthorizedDevice>();
        device->idStr = param->authId;
        device->deviceName = name;
        device->deviceModel = model;
        // The reply brings only a name and a model. The rights are filled in here as granted, to
        // agree with boxes that start ticked.
        device->verifyCouponRight = "1";
        device->returnCouponRight = "1";
        device->orderRight = "1";
        self->setCurDevice(device);
    });
    MCBossAuthManager::sharedInstance()->getAuthDeviceInfoWithAuthId(
        param->authId, param->regId,
        [show, hud](const std::string& code, const std::optional<std::string>& name,
                    const std::optional<std::string>& model) {
            // On failure the waiting HUD itself turns into the message and goes after a second;
            // show is not called, so no half-filled device is stored.
            if (!isMCHttpSucces(code)) {
                hud->setMode(ProgressHudMode::Text);
                hud->setLabelText("获取设备信息失败");
                hud->hide(true, 1.0);
                return;
            }
            hud->hide(true);
            show(name, model);
        });
}

// Flips the box first, then writes its new state as "1" or "0" into the matching right. Before a
// device is loaded there is nowhere to write it.
void MCScanSuccessVC::checkBoxClick(UIButton& sender) {
    sender.setSelected(!sender.isSelected());
    if (!curDevice_) return;
    const std::string value = sender.isSelected() ? "1" : "0";
    // Compared by address: a button that has gone gives null, which equals no sender.
    if (&sender == vetifyCouponBtn().get())
        curDevice_->verifyCouponRight = value;
    else if (&sender == returnCouponBtn().get())
        curDevice_->returnCouponRight = value;
    else if (&sender == orderBtn().get())
        curDevice_->orderRight = value;
}

namespace {

// What a grant carries: the name and the rights.
std::string grantContent(const MCAuthorizedDevice& d) {
    // The sent content and the screen's present content are both built here, so they differ only
    // when the name or a right does. A missing value counts as empty.
    return MCContentList({d.deviceName.value_or(""), d.verifyCouponRight.value_or(""), d.returnCouponRight.value_or(""),
                          d.orderRight.value_or("")});
}

// Whether the grant of `authId` is on the server: the device is in the
// store's list.
MCChangeOutcome::Check checkGranted(std::string authId) {
    // The answer comes through found; the returned bool only says whether the list request was
    // started.
    return [authId](MCChangeOutcome::Found found) {
        return MCBossAuthManager::sharedInstance()->getAllAuthorisedDevicesWithCallback(
                   [found, authId](const std::string& code,
                                   const std::optional<std::vector<std::shared_ptr<MCAuthorizedDevice>>>& devices) {
                       // A list that could not be read proves nothing about the grant, so it must
                       // not count as not found.
                       if (code != "00") return found(MCFound::CannotTell, "");
                       // A device without an id reads as "", which would equal an empty authId;
                       // the empty test rules that match out. A successful reply without a list is
                       // treated as an empty list.
                       for (const auto& d : devices.value_or(std::vector<std::shared_ptr<MCAuthorizedDevice>>{}))
                           if (d && !authId.empty() && d->idStr.value_or("") == authId)
                               return found(MCFound::Happened, "");
                       found(MCFound::NotFound, "");
                   }) != nullptr;
    };
}

} // namespace

// Turns away a tap that cannot be sent, in order: a grant still running, no device, no right
// ticked, no record for the id. What is left goes to the record's outcome, whose callbacks end in
// granted.
void MCScanSuccessVC::authorSigninBtnClicked() {
    if (grantRecord_ && grantRecord_->outcome().running()) return; // one authorisation at a time
    if (!curDevice_) {
        showTextHud("获取设备信息失败，请重新扫码...", view(), 1.0);
        return;
    }
    const auto& d = *curDevice_;
    // All three rights have to be off to stop here; one ticked box is enough to go on.
    if (!MCAuthorizedDevice::isGranted(d.verifyCouponRight) && !MCAuthorizedDevice::isGranted(d.returnCouponRight) &&
        !MCAuthorizedDevice::isGranted(d.orderRight)) {
        auto hud = ProgressHud::showHUDAddedTo(view(), true);
        hud->removeFromSuperViewOnHide = true;
        hud->setMode(ProgressHudMode::Text);
        hud->setLabelText("请至少授权一个功能");
        hud->hide(true, 1.0);
        return;
    }
    auto field = deviceRenameTextField();
    // The name is read only now, at the tap. An empty field gives an empty name, which is sent as
    // it is.
    curDevice_->deviceName = trimmed(field ? field->text() : std::string());

    // A copy, because the boxes go on writing to curDevice_ while the grant runs. The check, the
    // send and the done screen all speak of this one state.
    const MCAuthorizedDevice sending = *curDevice_;
    const auto regId = authParam ? authParam->regId : std::nullopt;
    // The grant belongs to the device it authorises: this screen opened
    // afresh for it (a second scan), or 授权管理, checks an earlier grant
    // whose answer was lost before anything else is sent for it.
    const auto record = MCRecordKey::device(sending.idStr.value_or(""));
    // Without a key for this id there is no outcome to follow the grant, so nothing is sent.
    if (!record) {
        showTextHud("授权登录失败", view(), 1.0);
        return;
    }
    // Stored before the change starts, so a second tap finds the running outcome at the top of
    // this method.
    grantRecord_ = record;
    record->outcome().change(
        *this,
        {.busyText = "正在授权登录，请稍候...",
         .kind = MCChangeKind::Update,
         .content = grantContent(sending),
         .contentNow = [this] {
             // Unlike the fixed content, this is read when the outcome asks for it: the ticks and
             // the field as they are then, trimmed the same way so that stray blanks make no
             // difference.
             if (!curDevice_) return std::string();
             MCAuthorizedDevice now = *curDevice_;
             auto field = deviceRenameTextField();
             now.deviceName = trimmed(field ? field->text() : std::string());
             return grantContent(now);
         },
         .check = checkGranted(sending.idStr.value_or("")),
         .send = [sending, regId](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             // The order in the reply matters: a code that unknown takes is neither a success nor
             // a failure and must leave before the two are told apart.
             return MCBossAuthManager::sharedInstance()->authorDevice(reply.permit(), sending, regId, [reply](const std::string& code) {
                 if (reply.unknown(code)) return;
                 if (isMCHttpSucces(code))
                     reply.happened();
                 else
                     reply.failed("授权登录失败", 1.0);
             });
         },
         .happened = [this, sending](const MCChangeOutcome::Hud& hud) { granted(hud, sending); },
         .failureText = "授权登录失败"});
}

// Fills the done screen before pushing it, and from the device as sent, so edits made during the
// wait do not show as granted. The HUD may be null.
void MCScanSuccessVC::granted(const MCChangeOutcome::Hud& hud, const MCAuthorizedDevice& device) {
    if (hud) hud->hide(true);
    auto done = std::make_shared<MCScanConfirmVC>();
    done->isVetifyCoupon = MCAuthorizedDevice::isGranted(device.verifyCouponRight);
    done->isReturnCoupon = MCAuthorizedDevice::isGranted(device.returnCouponRight);
    done->isOrder = MCAuthorizedDevice::isGranted(device.orderRight);
    done->deviceAlias = device.deviceName;
    if (auto* nav = navigationController()) nav->pushViewController(done, true);
}

// Keeps the confirm button above the keyboard.
void MCScanSuccessVC::notificationHandler(const NSNotification& notification) {
    auto root = view();
    const double duration = UIKeyboardAnimationDuration(notification);
    const CGRect end = UIKeyboardFrame(notification);
    // The identity puts the page back. It stays when the keyboard ends at the screen's bottom
    // edge, meaning it is leaving, or when the button is already clear of it.
    CGAffineTransform transform = CGAffineTransformIdentity;
    if (end.origin.y != UIScreen::mainScreen().bounds().size.height) {
        auto confirm = authorSigninButton();
        const double bottom = confirm ? CGRectGetMaxY(confirm->frame()) : 0;
        // With a root 504 high, the button ending at 460 and a keyboard of 216, the shift is 504 -
        // 460 - 216 = -172. Bounds and the button's frame ignore the root's own transform, so
        // repeated notifications do not add up.
        const double shift = root->bounds().size.height - bottom - end.size.height;
        if (shift < 0) transform = CGAffineTransformMakeTranslation(0, shift);
    }
    UIView::animateWithDuration(duration, [root, transform] { root->setTransform(transform); });
}

// A touch that reaches the page ends editing; the keyboard then leaves, and notificationHandler
// moves the page back.
void MCScanSuccessVC::touchesBegan(const UITouchList& touches, UIEvent* event) {
    MCBaseVC::touchesBegan(touches, event);
    view()->endEditing(true);
}
