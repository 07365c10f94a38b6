/*
 * Shows the devices a boss has authorised and lets each one be edited or removed. loadDevices
 * refills allAuthorizedDevices_, chooses between the table and the empty notice, and then hands
 * the answer to whoever asked. A tap in a cell is traced back to its device, goes through a popup
 * to updateDevice or removeDevice, and runs under that device's record, with deviceChanged or
 * deviceRemoved as the check that reads the list again. Both share changeRecord_, so one change
 * runs at a time. A change found elsewhere arrives as a notification and goes into the open
 * dialog, or else reloads the list.
 */
#include "Classes/setting/MCAuthorManageVC.h"

#include <algorithm>

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/kits/MCFoundChange.h"
#include "Classes/kits/MCRecordFields.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/setting/MCBossAuthManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"

namespace {


// The three phone screens the header is made for: 640 x 960 and 640 x 1136
// pixels (320 x 480 and 320 x 568 points), and every other.
enum class ScreenClass { Small, Tall, Other };
// Compares points doubled to pixels, in portrait: 320 x 568 is Tall, while the same screen
// reported as 568 x 320 falls to Other.
ScreenClass screenClass() {
    const CGSize s = UIScreen::mainScreen().bounds().size;
    if (s.width * 2 == 640 && s.height * 2 == 960) return ScreenClass::Small;
    if (s.width * 2 == 640 && s.height * 2 == 1136) return ScreenClass::Tall;
    return ScreenClass::Other;
}

// A device's fields, once: its name and which rights are granted (only "1"
// counts as granted, so a right the list leaves out is not granted), as a
// change carries and compares them, a finding names them and the dialog
// takes them.
using DeviceFields = MCRecordFields<MCAuthorizedDevice, MCAuthorizedDevice>;
// Reads a right as exactly "1" or "0", so a missing right and a "0" compare as equal and give the
// same content. Writing takes strings only: any other JSON value returns false and leaves the
// member as it was.
DeviceFields::Field right(const char* name, std::optional<std::string> MCAuthorizedDevice::*member) {
    auto granted = [member](const MCAuthorizedDevice& d) {
        return Json(std::string(MCAuthorizedDevice::isGranted(d.*member) ? "1" : "0"));
    };
    return {name, "", granted,
            [member](MCAuthorizedDevice& d, const Json& value) {
                if (!value.is_string()) return false;
                d.*member = value.get<std::string>();
                return true;
            },
            [granted](const MCAuthorizedDevice& d) -> std::optional<Json> { return granted(d); }};
}
// Built on first use and shared from then on, so the content of a send, the comparison with the
// server's list and the dialog all work from the same four fields.
const DeviceFields& deviceFields() {
    static const DeviceFields fields{
        DeviceFields::text("deviceName", &MCAuthorizedDevice::deviceName, &MCAuthorizedDevice::deviceName),
        right("verifyCouponRight", &MCAuthorizedDevice::verifyCouponRight),
        right("returnCouponRight", &MCAuthorizedDevice::returnCouponRight),
        right("orderRight", &MCAuthorizedDevice::orderRight),
    };
    return fields;
}

// A change of a device's name and rights belongs to the device.
std::optional<MCRecordKey> deviceRecord(const MCAuthorizedDevice& d) { return MCRecordKey::device(d.idStr.value_or("")); }

// The answer's success fades out with its text at once, so the list can be
// tapped again; a success found out after a lost answer stays to be read.
void answeredHud(const MCChangeOutcome::Reply& reply) {
    if (reply.hud()) reply.hud()->hide(true);
}

// Returns null when there is no host, so callers must test the result before using it. Removal on
// hide matters because each call adds a HUD to the host, and hidden ones would otherwise stay
// there as subviews.
std::shared_ptr<ProgressHud> busyHud(const std::shared_ptr<UIView>& host, const std::string& text, bool animated) {
    if (!host) return nullptr;
    auto hud = ProgressHud::hudForView(*host);
    hud->setLabelText(text);
    hud->removeFromSuperViewOnHide = true;
    host->addSubview(hud);
    hud->show(animated);
    return hud;
}

} // namespace

// Covers a controller destroyed while its screen is still showing, when viewDidDisappear has not
// run to end the observation.
MCAuthorManageVC::~MCAuthorManageVC() {
    if (observingKeyboard_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The controller must already be held by a shared_ptr when this runs, since shared_from_this is
// used below. The content is built hidden, then the watch for found changes starts, and the first
// load comes last because its answer needs the table.
void MCAuthorManageVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("授权管理"));
    auto root = view();
    root->setBackgroundColor(UIColor::whiteColor());
    const double width = root->bounds().size.width;
    const ScreenClass screen = screenClass();
    // The description and the bottom line hang from the header's lower edge, the logo and its
    // label from the top. With a 60 point logo on a Small screen the label covers 76 to 96 and the
    // description 112 to 132, so a lower height or a taller logo soon makes them meet.
    const double headerHeight = screen == ScreenClass::Small ? 140 : screen == ScreenClass::Tall ? 150 : 165;
    const double logoTop = screen == ScreenClass::Small ? 9 : screen == ScreenClass::Tall ? 20 : 25;

    upLogoView = std::make_shared<UIView>(CGRectMake(0, 0, width, headerHeight));
    upLogoView->setBackgroundColor(rgb(245, 245, 245));

    lhLogoImageView = std::make_shared<UIImageView>(UIImage::imageNamed("ic_launcher"));
    const CGSize logo = lhLogoImageView->image() ? lhLogoImageView->image()->size() : CGSizeMake(60, 60);
    lhLogoImageView->setFrame(CGRectMake((width - logo.width) / 2, logoTop, logo.width, logo.height));
    upLogoView->addSubview(lhLogoImageView);

    lhLogoLabel = std::make_shared<UILabel>(CGRectMake(0, CGRectGetMaxY(lhLogoImageView->frame()) + 7, width, 20));
    lhLogoLabel->setText(std::string("鹭禾商家"));
    lhLogoLabel->setFont(UIFont::systemFontOfSize(14));
    lhLogoLabel->setTextColor(UIColor::blackColor());
    lhLogoLabel->setTextAlignment(NSTextAlignment::Center);
    upLogoView->addSubview(lhLogoLabel);

    authorDescriptionLabel = std::make_shared<UILabel>(CGRectMake(10, headerHeight - 8 - 20, width - 20, 20));
    authorDescriptionLabel->setText(std::string("授权以下设备使用鹭禾商家"));
    authorDescriptionLabel->setFont(UIFont::systemFontOfSize(14));
    authorDescriptionLabel->setTextColor(UIColor::grayColor());
    authorDescriptionLabel->setTextAlignment(NSTextAlignment::Left);
    upLogoView->addSubview(authorDescriptionLabel);

    upLogoViewBottomLineView = std::make_shared<UIView>(CGRectMake(0, headerHeight - 1.5, width, 1.5));
    upLogoViewBottomLineView->setBackgroundColor(rgb(230, 230, 230));
    upLogoView->addSubview(upLogoViewBottomLineView);

    auto table = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Plain);
    auto self = std::static_pointer_cast<MCAuthorManageVC>(shared_from_this());
    // These pointers share ownership with the controller but point at its data source and delegate
    // bases, which is the type the table asks for.
    table->setDataSource(std::shared_ptr<UITableViewDataSource>(self, static_cast<UITableViewDataSource*>(self.get())));
    table->setDelegate(std::shared_ptr<UITableViewDelegate>(self, static_cast<UITableViewDelegate*>(self.get())));
    table->setBackgroundColor(rgb(245, 245, 245));
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setBounces(false);
    table->setTableHeaderView(upLogoView);
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, width, 0));
    footer->setBackgroundColor(rgb(245, 245, 245));
    table->setTableFooterView(footer);
    root->addSubview(table);
    allAuthorizedDevicesTableView = table;

    // Nothing is shown until the first answer tells whether there are devices to list.
    showContent(false);
    // Passes on only device notes that carry an authId, since takeFoundDevice matches the dialog
    // by that id. dialogFields supplies what the dialog holds at the moment it is asked, not a
    // copy made here.
    dialogFound_.watch(
        *this, kMCStoreFoundChange,
        [](const NSNotification& note) {
            if (!MCAboutStoreRecord({kMCStoreDevice})(note)) return false;
            return note.userInfo().is_object() && note.userInfo().contains("authId");
        },
        [this] { return dialogFields(); }, [this](const Json& told) { takeFoundDevice(told); });
    loadAllAuthorizedDevices(true);
}

// The flag keeps a second appearance without a disappearance between from adding a second
// observer, which would handle each keyboard change twice.
void MCAuthorManageVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    if (observingKeyboard_) return;
    NSNotificationCenter::defaultCenter().addObserver(
        this, UIKeyboardWillChangeFrameNotification, nullptr,
        KQWhileAlive(this,
                     [](const auto& self, const NSNotification& n) { self->notificationHandler(n); }));
    observingKeyboard_ = true;
}

// The keyboard is followed only while the screen shows. Clearing the flag lets the next
// viewDidAppear register again, and tells the destructor that nothing is left to remove.
void MCAuthorManageVC::viewDidDisappear(bool animated) {
    MCBaseVC::viewDidDisappear(animated);
    if (!observingKeyboard_) return;
    NSNotificationCenter::defaultCenter().removeObserver(this);
    observingKeyboard_ = false;
}

// Hides or shows the header parts and the table together. The empty notice is not touched here, so
// loadDevices sets its status beside each call. The table is held weakly and may be gone, hence
// the lock.
void MCAuthorManageVC::showContent(bool show) {
    for (const std::shared_ptr<UIView>& v : {std::static_pointer_cast<UIView>(upLogoView),
                                             std::static_pointer_cast<UIView>(lhLogoImageView),
                                             std::static_pointer_cast<UIView>(lhLogoLabel),
                                             std::static_pointer_cast<UIView>(authorDescriptionLabel),
                                             upLogoViewBottomLineView})
        if (v) v->setHidden(!show);
    if (auto table = allAuthorizedDevicesTableView.lock()) table->setHidden(!show);
}

// Made on first need and then reused while the view still holds it, as only a weak reference is
// kept here. The 200 point high box is centred on the screen and raised by the bar: on a 568 point
// screen with a 44 point bar its top is 184 - 44 = 140. Without a navigation controller the bar
// counts as 0.
std::shared_ptr<KQLoadingHud> MCAuthorManageVC::noticeHud() {
    if (auto hud = noticeHud_.lock()) return hud;
    const double screenHeight = UIScreen::mainScreen().bounds().size.height;
    auto* nav = navigationController();
    const double barHeight = nav && nav->navigationBar() ? nav->navigationBar()->frame().size.height : 0;
    auto hud = std::make_shared<KQLoadingHud>(
        CGRectMake(0, (screenHeight - 200) / 2 - barHeight, view()->bounds().size.width, 200));
    hud->setTextTile(std::string("您还未授权任何设备使用鹭禾商家"), std::nullopt, nullptr, nullptr,
                     UIImage::imageNamed("fail_auth_device_list"), 4);
    view()->addSubview(hud);
    noticeHud_ = hud;
    return hud;
}

// Popups go on the key window so that they cover the navigation bar as well; without a key window
// the screen's own view has to do.
std::shared_ptr<UIView> MCAuthorManageVC::overlayHost() {
    if (auto key = UIApplication::sharedApplication().keyWindow()) return key;
    return view();
}

// ---- the list ---------------------------------------------------------------------------

void MCAuthorManageVC::loadAllAuthorizedDevices(bool animated) {
    loadDevices(busyHud(view(), "正在获取授权设备，请稍候...", animated), nullptr);
}

// Reads the list and brings the screen into line with the answer, then calls the optional
// follow-up last, so a check that judges the answer finds the list already refilled. The returned
// operation lets the checks report whether a request was started at all: they compare it with
// null.
MCHttpUtil::Operation MCAuthorManageVC::loadDevices(const std::shared_ptr<ProgressHud>& hud,
                                                    std::function<void(const std::string&, const Devices&)> then) {
    return MCBossAuthManager::sharedInstance()->getAllAuthorisedDevicesWithCallback(KQWhileAliveOrHide(
        this, hud, [hud, then](const auto& self, const std::string& code, const Devices& devices) {
            // Cleared whatever the answer is, so a failed read leaves no rows that could be tapped
            // and matched to outdated devices.
            self->allAuthorizedDevices_.clear();
            if (code == "00" && devices && !devices->empty()) {
                if (hud) hud->hide(true);
                self->noticeHud()->setStatus(KQHudStatus::Done);
                self->showContent(true);
                self->allAuthorizedDevices_ = *devices;
            } else if (code == "00") {
                if (hud) hud->hide(true);
                self->showContent(false);
                self->noticeHud()->setStatus(KQHudStatus::Empty);
            } else {
                // A failed read shows its error for a second and then leaves the screen in the
                // same empty state as a list without devices.
                hideWithError(hud, "获取设备信息失败", 1.0);
                self->showContent(false);
                self->noticeHud()->setStatus(KQHudStatus::Empty);
            }
            // Must follow every change of allAuthorizedDevices_, because the table takes its row
            // count and cells from it.
            if (auto table = self->allAuthorizedDevicesTableView.lock()) table->reloadData();
            // The list shows first: a change of one of its devices whose
            // wait was stopped on an earlier 授权管理 is checked again.
            if (code == "00" && !self->listShown_) {
                // Set only by a read that succeeded, so after a failed first load the next good
                // one still does this. It is set before the loop so that a load started by one of
                // these checks does not start them all again.
                self->listShown_ = true;
                for (const auto& d : self->allAuthorizedDevices_)
                    if (const auto record = d ? deviceRecord(*d) : std::nullopt) record->outcome().screenShown();
            }
            if (then) then(code, devices);
        }));
}

NSInteger MCAuthorManageVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(allAuthorizedDevices_.size());
}

std::shared_ptr<UITableViewCell> MCAuthorManageVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                        const NSIndexPath& indexPath) {
    // A dequeued cell still holds its former row's content, so name, rights, delegate and
    // separator are all set again below. The cast gives null when there is nothing to reuse, and a
    // new cell is made.
    auto cell = std::dynamic_pointer_cast<MCAuthorManageCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<MCAuthorManageCell>(UITableViewCellStyle::Subtitle, kCellIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Guards against a row the table asks for after the list has become shorter.
    if (row < allAuthorizedDevices_.size()) {
        const auto& device = allAuthorizedDevices_[row];
        cell->setDeviceName(device->deviceName);
        cell->setRightsStatusWithArray({MCAuthorizedDevice::isGranted(device->verifyCouponRight),
                                        MCAuthorizedDevice::isGranted(device->returnCouponRight),
                                        MCAuthorizedDevice::isGranted(device->orderRight)});
    }
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    auto self = std::static_pointer_cast<MCAuthorManageVC>(shared_from_this());
    cell->delegate = std::shared_ptr<MCAuthorManageCellDelegate>(self, static_cast<MCAuthorManageCellDelegate*>(self.get()));
    // Adding 1 to the row, not taking 1 from the size, keeps the test right for an empty list,
    // where an unsigned size minus 1 would wrap. With three devices, row 2 is the last and gets 0
    // where the others get 10.
    const bool last = row + 1 == allAuthorizedDevices_.size();
    cell->addBottomSeparatorWithBottom(0, last ? 0 : 10, 0, 1.5, nullptr);
    return cell;
}

// Looks the row up at the time of the tap, as a reused cell has no fixed device. Gives null when
// the table is gone, the cell has no index path or the row lies outside the list. The shared
// pointer keeps the device alive when a reload clears the list while a popup is open.
std::shared_ptr<MCAuthorizedDevice> MCAuthorManageVC::deviceOfCell(MCAuthorManageCell& cell) {
    auto table = allAuthorizedDevicesTableView.lock();
    if (!table) return nullptr;
    const auto path = table->indexPathForCell(cell);
    if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= allAuthorizedDevices_.size()) return nullptr;
    return allAuthorizedDevices_[static_cast<std::size_t>(path->row)];
}

// ---- editing ----------------------------------------------------------------------------

std::shared_ptr<MCAuthorModityPopup> MCAuthorManageVC::modityPopup() {
    // One popup serves all edits, and its submit handler is set once. The device comes as an
    // argument of the handler, so nothing here ties the popup to the first device it was opened
    // for.
    if (!modityPopup_) {
        modityPopup_ = MCAuthorModityPopup::createView();
        modityPopup_->sumbmit = KQWhileAlive(
            this, [](const auto& self, MCAuthorModityPopup&, const std::shared_ptr<MCAuthorizedDevice>& device) {
                self->updateDevice(device);
            });
    }
    return modityPopup_;
}

// The device goes in before the popup is shown, and dialogFound_ is told last, when the dialog it
// asks about through dialogFields is in place.
void MCAuthorManageVC::didSelectModifyButtonAtUITableViewCell(MCAuthorManageCell& cell) {
    auto device = deviceOfCell(cell);
    if (!device) return;
    auto popup = modityPopup();
    popup->setDevice(device);
    popup->showInView(overlayHost().get(), true);
    dialogFound_.opened();
}

// changeRecord_ stays set after a change has ended, so having a record is not enough: its outcome
// must still be running. Edits and removals both set it, and so each blocks the other.
bool MCAuthorManageVC::changing() const {
    return changeRecord_ && changeRecord_->outcome().running();
}

// Works on a copy, so unsent edits never reach the device in the list. The name and the three
// rights come from the controls, everything else, such as the id, from the popup's device. A text
// field that is gone leaves the device's own name, while a button that is gone counts as "0".
std::optional<MCAuthorizedDevice> MCAuthorManageVC::dialogDevice() const {
    if (!modityPopup_ || !modityPopup_->device()) return std::nullopt;
    auto* card = modityPopup_->alert();
    if (!card) return std::nullopt;
    MCAuthorizedDevice now = *modityPopup_->device();
    if (auto field = card->textField.lock()) now.deviceName = field->text();
    auto right = [](const std::weak_ptr<UIButton>& box) {
        auto b = box.lock();
        return std::string(b && b->isSelected() ? "1" : "0");
    };
    now.verifyCouponRight = right(card->btn0);
    now.returnCouponRight = right(card->btn1);
    now.orderRight = right(card->btn2);
    return now;
}

// Gives an empty object, not null, when there is no dialog to read.
Json MCAuthorManageVC::dialogFields() const {
    const auto now = dialogDevice();
    return now ? deviceFields().byName(*now) : Json::object();
}

// While a change is running no reload is started here, since that change's own answer or check
// reads the list again.
void MCAuthorManageVC::takeFoundDevice(const Json& told) {
    if (takeIntoDialog(told)) return;
    // The list shows what the server holds.
    if (!changing()) loadDevices(nullptr, nullptr);
}

// The result says whether the dialog is open on this device, not whether it took anything: true
// also comes back when no field was taken. takeFoundDevice relies on this to leave the list alone
// in that case.
bool MCAuthorManageVC::takeIntoDialog(const Json& told) {
    const std::string id = told.value("authId", "");
    const Json found = told.value("found", Json());
    const bool open = modityPopup_ && modityPopup_->isShow() && modityPopup_->device() &&
                      modityPopup_->device()->idStr.value_or("") == id;
    if (!open) return false;
    auto* card = modityPopup_->alert();
    if (!card) return true;
    // Into the change under way too, while it is this device's.
    auto sending = changing() && sendingDevice_ && sendingDevice_->idStr.value_or("") == id ? sendingDevice_ : nullptr;
    // The merge works on a copy of what the controls show, together with the change being sent, if
    // there is one. Only when take reports success are the values written back to the controls, so
    // otherwise what the person typed stays untouched.
    auto now = dialogDevice();
    if (!now || !deviceFields().take(dialogFound_, found, *now, sending.get())) return true;
    if (auto text = card->textField.lock()) text->setText(now->deviceName.value_or(""));
    const std::pair<std::weak_ptr<UIButton>, std::optional<std::string>> boxes[] = {
        {card->btn0, now->verifyCouponRight}, {card->btn1, now->returnCouponRight}, {card->btn2, now->orderRight}};
    for (const auto& [box, granted] : boxes)
        if (auto b = box.lock()) b->setSelected(MCAuthorizedDevice::isGranted(granted));
    return true;
}

// Builds the check that decides from a fresh list whether an edit landed. It holds the screen
// weakly, so it can outlive it, but shares the sent device, whose fields may still be updated
// before the check runs.
MCChangeOutcome::Check MCAuthorManageVC::deviceChanged(std::shared_ptr<const MCAuthorizedDevice> sending) {
    std::weak_ptr<MCAuthorManageVC> sender = std::static_pointer_cast<MCAuthorManageVC>(shared_from_this());
    return [sender, sending](MCChangeOutcome::Found found) {
        const std::string id = sending->idStr.value_or("");
        // The copy is made when the check starts. takeIntoDialog below may write found values into
        // the shared device, and the comparison must be with what was sent.
        auto judge = [sender, found, id, sent = *sending](const std::string& code, const Devices& devices) {
            // A failed read proves nothing about the change, so it is reported as undecided and
            // not as a failure.
            if (code != "00") return found(MCFound::CannotTell, "");
            for (const auto& d : devices.value_or(std::vector<std::shared_ptr<MCAuthorizedDevice>>{})) {
                if (!d || d->idStr.value_or("") != id) continue;
                // Compares the name and the rights only. Any result but Happened is passed on as
                // it is, and neither the dialog nor other screens are told.
                const MCFound held = deviceFields().compare(sent, *d);
                if (held != MCFound::Happened) return found(held, "");
                auto screen = sender.lock();
                const Json told = {{"record", kMCStoreDevice}, {"authId", id}, {"found", deviceFields().found(*d)}};
                // The dialog of this screen, opened again since the send on
                // the list as it was read then, takes it as the dialog of a
                // screen opened afresh does (the others are told).
                if (screen) screen->takeIntoDialog(told);
                MCTellFoundChange(kMCStoreFoundChange, screen.get(), told);
                return found(MCFound::Happened, "");
            }
            // Removed meanwhile (another device of the boss): whether the
            // change landed first cannot be told.
            found(MCFound::CannotTell, "");
        };
        // While the screen lives, the read goes through loadDevices, so one request both refreshes
        // the list and answers the check. Otherwise the manager is asked directly. False means
        // that no request was started.
        if (auto screen = sender.lock()) return screen->loadDevices(nullptr, judge) != nullptr;
        return MCBossAuthManager::sharedInstance()->getAllAuthorisedDevicesWithCallback(judge) != nullptr;
    };
}

// Gives nothing when the dialog is closed, even though the popup and its last values still exist;
// updateDevice then falls back to the content being sent.
std::optional<std::string> MCAuthorManageVC::editedContent() const {
    if (!modityPopup_ || !modityPopup_->isShow()) return std::nullopt;
    const auto now = dialogDevice();
    if (!now) return std::nullopt;
    return deviceFields().content(*now);
}

// Takes the device from the dialog's submit and runs the change under the device's record. A
// submit during another change is dropped without a message, and a device without a record key
// gets the failure text and nothing is sent.
void MCAuthorManageVC::updateDevice(const std::shared_ptr<MCAuthorizedDevice>& device) {
    if (!device || changing()) return; // one change at a time
    const auto record = deviceRecord(*device);
    if (!record) {
        showTextHud("修改失败", view(), 1.0);
        return;
    }
    // What the send carries is read as it goes: a change of this device
    // found made by the check before it (上次提交已保存) has gone into what
    // the person has not changed, here as in the dialog.
    auto sending = std::make_shared<MCAuthorizedDevice>(*device);
    // Both names refer to one object, so what takeIntoDialog writes through sendingDevice_ is what
    // the send below reads.
    sendingDevice_ = sending;
    // The record it goes under stays while an earlier change of it is unknown.
    changeRecord_ = record;
    MCChangeOutcome& outcome = record->outcome();
    // The dialog while it is open; closed, the screen holds nothing newer.
    std::function<std::string()> contentNow = [this, sending] {
        return editedContent().value_or(deviceFields().content(*sending));
    };
    // The dialog lies over the window: the busy HUD covers it too.
    outcome.change(
        *this,
        {.busyText = "正在修改，请稍候...",
         .kind = MCChangeKind::Update,
         .contentNow = contentNow,
         .contentAtSend = [sending] { return deviceFields().content(*sending); },
         .label = sending->deviceName.value_or(""),
         .check = deviceChanged(sending),
         .send = [sending](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             // Copied only now, when the request goes out, so that values found by an earlier
             // check are included.
             const MCAuthorizedDevice sent = *sending;
             return MCBossAuthManager::sharedInstance()->motifyAuthorisedDevice(reply.permit(), sent, [reply](const std::string& code) {
                 // An answer that leaves the result open ends here: no success or failure is
                 // reported, the dialog stays and the list is not reloaded.
                 if (reply.unknown(code)) return;
                 // The screen may have closed since the send, so it can be null. The outcome is
                 // reported all the same, and only the steps on the screen are skipped.
                 auto self = reply.screen<MCAuthorManageVC>();
                 if (code == "00") {
                     reply.happened();
                     answeredHud(reply);
                 } else {
                     // The dialog lies over the window, so it is closed before the failure text is
                     // shown.
                     if (self && self->modityPopup_) self->modityPopup_->hideAnimation(true);
                     reply.failed("修改失败", 1.0);
                 }
                 // An answer reloads the list; a change found out was read with it.
                 if (self) self->loadAllAuthorizedDevices(false);
             });
         },
         .successText = "修改成功",
         .happened = [this](const MCChangeOutcome::Hud&) {
             // Closing the dialog belongs here and not in the answer's code, because this also
             // runs when a check finds out that the change was made.
             if (modityPopup_) modityPopup_->hideAnimation(true);
         },
         .failureText = "修改失败"});
}

// Keeps the edit dialog 10 points above the keyboard, measured from where the
// dialog rests, so a second change of the keyboard's height replaces the lift.
void MCAuthorManageVC::notificationHandler(const NSNotification& notification) {
    // The popup is read directly and not through modityPopup(), which would create one just
    // because a keyboard moved.
    auto popup = modityPopup_;
    if (!popup) return;
    auto dialog = popup->contentView();
    if (!dialog) return;
    const CGRect keyboard = UIKeyboardFrame(notification);
    const double duration = UIKeyboardAnimationDuration(notification);
    // Uses centre and bounds because a transform leaves both unchanged, while the frame would
    // include the present lift. The null target converts the point to window coordinates, to be
    // compared with the keyboard's frame.
    const CGPoint restingBottom =
        popup->convertPointToView(CGPointMake(dialog->center().x, dialog->center().y + dialog->bounds().size.height / 2),
                                  nullptr);
    const double gap = keyboard.origin.y - restingBottom.y - 10;
    // With a resting bottom of 400 and a keyboard top of 352 the gap is -58, so the dialog rises
    // by 58. If the keyboard then grows to 315, the gap becomes -95 and replaces the first lift.
    // With the keyboard at 568 the gap is 158 and the dialog returns to its place.
    const CGAffineTransform transform = gap < 0 ? CGAffineTransformMakeTranslation(0, gap) : CGAffineTransformIdentity;
    UIView::animateWithDuration(duration, [dialog, transform] { dialog->setTransform(transform); });
}

// ---- removing ---------------------------------------------------------------------------

std::shared_ptr<KQPopupView> MCAuthorManageVC::removePopup() {
    // Built once and reused: the texts are the same for every device, and
    // didSelectRemoveButtonAtUITableViewCell sets the button action anew at each opening.
    if (!removePopup_) {
        auto alert = MCAlertView::alertView();
        alert->setFrame(CGRectMake(0, 0, MCAlertView::kWidth, 150));
        alert->titleLabel()->setText(std::string("踢出"));
        alert->subTitle()->setText(std::string("踢出后，该设备将不能使用鹭禾商家，您确定要踢出吗？"));
        alert->subTitle()->setTextColor(UIColor::colorWithWhite(0, 0.56));
        UIButton* left = alert->leftBtn();
        left->setTitle(std::string("取消"), UIControlStateNormal);
        left->setBackgroundColor(UIColor::whiteColor());
        left->layer()->setBorderWidth(0.3);
        left->layer()->setBorderColor(rgb(214, 214, 214));
        left->setTitleColor(UIColor::colorWithWhite(0, 0.95), UIControlStateNormal);
        UIButton* right = alert->rightBtn();
        right->setTitle(std::string("踢出"), UIControlStateNormal);
        right->layer()->setBorderWidth(0);
        right->setBackgroundColor(rgb(217, 54, 69));
        right->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        removePopup_ = KQPopupView::popupViewWithConentView(alert);
        removePopup_->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.6));
    }
    return removePopup_;
}

void MCAuthorManageVC::didSelectRemoveButtonAtUITableViewCell(MCAuthorManageCell& cell) {
    auto device = deviceOfCell(cell);
    if (!device) return;
    auto popup = removePopup();
    auto* alert = dynamic_cast<MCAlertView*>(popup->contentView().get());
    if (!alert) return;
    // The popup holds the alert and the alert holds the action, so a strong pointer to the popup
    // in the action would keep all three alive for good.
    std::weak_ptr<UIView> weakPopup = popup;
    // Bound to the device itself and not to its row, so a reload while the question is open cannot
    // turn the answer to another device. Setting the action again also replaces the one left from
    // the last opening.
    auto remove = KQWhileAlive(this, [device](const auto& self) { self->removeDevice(device); });
    alert->setAlertBtnAction([remove, weakPopup](MCAlertView&, UIButton&, NSInteger index) {
        // Only the right button removes; any button closes the popup.
        if (index == MCAlertButton::Right) remove();
        if (auto p = std::static_pointer_cast<KQPopupView>(weakPopup.lock())) p->hideAnimation(true);
    });
    popup->showInView(overlayHost().get(), true);
}

// Devices without an id count as having an empty one, the same reading that removeDevice uses when
// it passes the id on.
bool MCAuthorManageVC::lists(const std::string& authId) const {
    return std::any_of(allAuthorizedDevices_.begin(), allAuthorizedDevices_.end(),
                       [&authId](const auto& d) { return d && d->idStr.value_or("") == authId; });
}

// Builds the check for a removal, which judges by absence, the reverse of deviceChanged: a device
// still listed gives NotFound, and a successful read without it gives Happened, also when the list
// is empty or missing. A failed read decides nothing.
MCChangeOutcome::Check MCAuthorManageVC::deviceRemoved(const std::string& authId) {
    std::weak_ptr<MCAuthorManageVC> sender = std::static_pointer_cast<MCAuthorManageVC>(shared_from_this());
    return [sender, authId](MCChangeOutcome::Found found) {
        // Made: the device is no longer listed.
        auto judge = [found, authId](const std::string& code, const Devices& devices) {
            if (code != "00") return found(MCFound::CannotTell, "");
            for (const auto& d : devices.value_or(std::vector<std::shared_ptr<MCAuthorizedDevice>>{}))
                if (d && d->idStr.value_or("") == authId) return found(MCFound::NotFound, "");
            found(MCFound::Happened, "");
        };
        // Through the screen that sent it while it lives (its list shows
        // what was read), else by itself.
        if (auto screen = sender.lock()) return screen->loadDevices(nullptr, judge) != nullptr;
        // Reached when the screen has closed: the check still gets its answer, with no list to
        // refresh.
        return MCBossAuthManager::sharedInstance()->getAllAuthorisedDevicesWithCallback(judge) != nullptr;
    };
}

// Called once the question is answered with the right button. It follows the same rules as
// updateDevice: a running change blocks it silently, and a device without a record key gives the
// failure text without a request.
void MCAuthorManageVC::removeDevice(const std::shared_ptr<MCAuthorizedDevice>& device) {
    if (!device || changing()) return; // one change at a time
    const auto id = device->idStr;
    const auto record = deviceRecord(*device);
    if (!record) {
        showTextHud("删除失败", view(), 1.0);
        return;
    }
    // A removal belongs to its device, as a change of its rights does: this
    // screen opened afresh after 不再等待 checks the earlier removal first.
    changeRecord_ = record;
    // A removal sends no fields. If an earlier edit's device stayed here, takeIntoDialog would
    // write found values into it while the removal runs.
    sendingDevice_ = nullptr;
    record->outcome().change(
        *this,
        {.busyText = "正在删除，请稍候...",
         .kind = MCChangeKind::Update,
         .content = MCContentKey({{"authId", id.value_or("")}}),
         .label = device->deviceName.value_or(""),
         .check = deviceRemoved(id.value_or("")),
         .send = [id](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCBossAuthManager::sharedInstance()->removeAuthorisedDeviceByAuthId(reply.permit(), id, [reply](const std::string& code) {
                 // As with an edit, an open result reports nothing here and leaves the list as it
                 // is.
                 if (reply.unknown(code)) return;
                 if (code == "00") {
                     reply.happened(); // reloads the list
                     answeredHud(reply);
                     return;
                 }
                 reply.failed("删除失败", 1.0);
                 // Reloads after a failure too, so that the rows match what the server holds, but
                 // only if the screen still exists.
                 if (auto self = reply.screen<MCAuthorManageVC>()) self->loadAllAuthorizedDevices(false);
             });
         },
         .successText = "删除成功",
         // The list as the server holds it now, unless the check that found
         // the removal has read it already.
         .happened = [this, authId = id.value_or("")](const MCChangeOutcome::Hud&) {
             // After a direct answer the device is still in allAuthorizedDevices_, so the list is
             // read again. After a check through loadDevices it has already gone, and a second
             // request is spared.
             if (lists(authId)) loadAllAuthorizedDevices(false);
         },
         .failureText = "删除失败"});
}
