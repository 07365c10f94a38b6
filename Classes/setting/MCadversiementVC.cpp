/*
 * Edits the store's single rolling text ad: loads it, lets the person type, insert a template or
 * flip the switch, then sends text and state together. viewDidLoad keeps the page hidden and calls
 * loadDatas; a good reply fills the model, switchstartN and the templates, and fillPage then shows
 * them and adds the save button. The text view and switchstartN hold the live form, which
 * formValues lays over the loaded model. save copies that state into a shared object which the
 * check, the send and takeFoundAd all use, under an outcome kept for the store's ad rather than
 * for this screen.
 */
#include "Classes/setting/MCadversiementVC.h"

#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCFoundChange.h"
#include "Classes/kits/MCRecordFields.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {

constexpr const char* kDishStoryboard = "dish";
constexpr double kMargin = 15;
constexpr double kButtonTop = 95;
constexpr double kTemplateButtonHeight = 32;
// The buttons end at 95 + 32 = 127, so the text starts one margin of 15 below them.
constexpr double kTextTop = 142;


std::shared_ptr<UILabel> caption(const std::string& text, const CGRect& frame) {
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(rgb(50, 50, 50));
    return label;
}

// A save of the ad belongs to the store's ad, not to this screen: 走字广告
// opened again after the person stopped waiting and left checks the earlier
// save when it shows and before its own save sends.
MCChangeOutcome& storeAdOutcome() { return MCRecordKey::storeAd().outcome(); }

// The ad's fields, once: what a save sends and compares, what a finding
// names and the form takes.
using AdFields = MCRecordFields<MCadQuery, MCadQuery>;
const AdFields& adFields() {
    // Only these two fields take part in comparing and adopting; a difference in adsId or in the
    // template list does not count. A further field edited on the form has to be listed here as
    // well, or the check would not look at it.
    static const AdFields fields{
        AdFields::text("adsContent", &MCadQuery::adsContent, &MCadQuery::adsContent),
        AdFields::text("adsStatus", &MCadQuery::adsStatus, &MCadQuery::adsStatus),
    };
    return fields;
}

// Did a save of `sending` (read when the check runs) land? Asks for the ad,
// whether or not the screen that sent it is still there. What was typed
// stays; only a save made is adopted, and told with the ad found (another
// 走字广告 takes it into what the person has not changed).
MCChangeOutcome::Check storeAdSaved(std::weak_ptr<UIViewController> sender, std::shared_ptr<const MCadQuery> sending) {
    return [sender, sending](MCChangeOutcome::Found found) {
        // The copy `sent` is taken as the request is made, so a later change to the shared object
        // cannot alter what the reply is compared with.
        auto op = MCDishManager::GetAdversiement(
            [found, sender, sent = *sending](const MCDishManager::Code& code, const std::shared_ptr<MCadQuery>& ad) {
                // A refusal, a missing code or a reply without the ad proves nothing about the
                // save, so it counts neither as landed nor as lost.
                if (!code || *code != "00" || !ad) return found(MCFound::CannotTell, "");
                const MCFound held = adFields().compare(sent, *ad);
                // The other screens are told before the outcome gets its answer. The sender may be
                // gone by now; a null pointer is then passed for it.
                if (held == MCFound::Happened)
                    MCTellFoundChange(kMCStoreFoundChange, sender.lock().get(),
                                      {{"record", kMCStoreAd}, {"found", adFields().found(*ad)}});
                found(held, "");
            });
        // False tells the caller that no request was started.
        return op != nullptr;
    };
}

} // namespace

// A repeated call finds the scene and returns, so the scene and its segue are registered once.
void MCadversiementVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kDishStoryboard);
    if (sb->hasViewController(kStoryboardIdentifier)) return;
    sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCadversiementVC>(); });
    sb->registerSegue("MCDishMainVC", "toadversiementVC", kStoryboardIdentifier);
}

// The keyboard observers were added under this pointer, so they have to go before the address
// becomes invalid.
MCadversiementVC::~MCadversiementVC() { NSNotificationCenter::defaultCenter().removeObserver(this); }

// Builds the scene in code. The private shared pointers keep the views; the public weak ones, set
// at the end, only refer to them. setView comes last, when the tree is complete.
void MCadversiementVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    const double width = root->bounds().size.width;
    scroll_ = std::make_shared<UIScrollView>(root->bounds());
    scroll_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(scroll_);
    back_ = std::make_shared<UIView>(CGRectMake(0, 0, width, root->bounds().size.height));
    back_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    scroll_->addSubview(back_);

    back_->addSubview(caption("开启走字广告", CGRectMake(kMargin, 20, 150, 31)));
    switch_ = std::make_shared<UISwitch>(CGRectMake(width - kMargin - 51, 20, 51, 31));
    back_->addSubview(switch_);
    back_->addSubview(caption("快捷模板", CGRectMake(kMargin, 62, 150, 25)));

    const char* titles[] = {"欢迎语", "特色菜", "套餐", "优惠"};
    // Four buttons and five margins fill the width. At 375 points a button is (375 - 75) / 4 = 75
    // wide, the buttons start at 15, 105, 195 and 285, and the last ends at 360, one margin from
    // the edge.
    const double buttonWidth = (width - kMargin * 5) / 4;
    for (int i = 0; i < 4; ++i) {
        auto b = UIButton::buttonWithType(UIButtonType::Custom);
        b->setFrame(CGRectMake(kMargin + i * (buttonWidth + kMargin), kButtonTop, buttonWidth, kTemplateButtonHeight));
        b->setTitle(std::string(titles[i]), UIControlStateNormal);
        b->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
        b->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        b->setBackgroundColor(rgb(240, 240, 240));
        b->setTag(i);
        back_->addSubview(b);
        // The position in buttons_ is the button number that btn looks up and templateIndex maps,
        // so the titles above must keep this order.
        buttons_.push_back(b);
    }
    text_ = std::make_shared<UITextView>(CGRectMake(kMargin, kTextTop, width - 2 * kMargin, textfieldHight));
    text_->setFont(UIFont::systemFontOfSize(15));
    back_->addSubview(text_);

    ScrollView = scroll_;
    backview = back_;
    SwitchBtn = switch_;
    detailstTextView = text_;
    welcomeBtn = buttons_[0];
    featureBtn = buttons_[1];
    SetMealBtn = buttons_[2];
    preferentialBtn = buttons_[3];
    setView(root);
}

// The views exist by now, so actions, delegate and observers are attached here, once, and the
// first load is started. Handlers go through KQWhileAlive because the controls and the
// notification center may call after the screen has gone.
void MCadversiementVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("走字广告"));
    auto withSelf = [this](auto fn) {
        return KQWhileAlive(this, [fn](const auto& self, UIControl& sender) { fn(*self, sender); });
    };
    for (const auto& b : buttons_)
        b->addAction(withSelf([](MCadversiementVC& s, UIControl& c) { s.btn(static_cast<UIButton&>(c)); }),
                     UIControlEventTouchUpInside);
    switch_->addAction(withSelf([](MCadversiementVC& s, UIControl& c) { s.switchPressed(static_cast<UISwitch&>(c)); }),
                       UIControlEventValueChanged);
    auto self = std::static_pointer_cast<MCadversiementVC>(shared_from_this());
    // This pointer shares ownership with the screen but points at its delegate base, which lies at
    // another address than the screen itself. It is handed over as weak, so the scroll view, which
    // the screen owns, does not keep the screen alive in return.
    scroll_->setDelegate(std::weak_ptr<UIScrollViewDelegate>(
        std::shared_ptr<UIScrollViewDelegate>(self, static_cast<UIScrollViewDelegate*>(self.get()))));

    // The lift follows an on-screen keyboard; none shows on the desktop.
    auto& center = NSNotificationCenter::defaultCenter();
    // Focus and keyboard can come in either order. If the text has the focus first, this observer
    // lifts the page; if the keyboard is already up, textViewDidBeginEditing does it from
    // keyboardUp_.
    center.addObserver(this, UIKeyboardWillShowNotification, nullptr,
                       KQWhileAlive(this, [](const auto& self, const NSNotification&) {
                           self->keyboardUp_ = true;
                           if (self->text_->isFirstResponder()) self->slide(true);
                       }));
    center.addObserver(this, UIKeyboardWillHideNotification, nullptr,
                       KQWhileAlive(this, [](const auto& self, const NSNotification&) {
                           self->keyboardUp_ = false;
                           self->slide(false);
                       }));

    // Watching starts before the load is sent. The first callback gives the form's present values,
    // the second takes over an ad found by another screen.
    foundFields_.watch(
        *this, kMCStoreFoundChange, MCAboutStoreRecord({kMCStoreAd}), [this] { return formFields(); },
        [this](const Json& told) { takeFoundAd(told); });
    // The page stays hidden until fillPage, so nothing can be typed or switched while there is no
    // ad to hold it.
    back_->setHidden(true);
    loadDatas();
    scroll_->setAlwaysBounceVertical(true);
}

void MCadversiementVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    foundFields_.shown();
}

void MCadversiementVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    // A save whose wait was stopped on an earlier 走字广告 is checked again.
    storeAdOutcome().screenShown();
}

// Centres the placeholder in the height of the navigation controller's view: with 667 points and a
// placeholder of 200 it sits at y = 233.5. A layout pass does not create the placeholder; without
// one, or without a navigation controller, nothing moves.
void MCadversiementVC::viewDidLayoutSubviews() {
    MCBaseVC::viewDidLayoutSubviews();
    auto hud = loadHud_.lock();
    auto* nav = navigationController();
    if (!hud || !nav) return;
    CGRect f = hud->frame();
    f.origin.y = (nav->view()->bounds().size.height - f.size.height) / 2;
    hud->setFrame(f);
}

// Only the view tree owns the placeholder. Once it is removed from there the weak pointer expires,
// and the next call builds a new one. Its action runs loadDatas again, which is the way to retry
// after a failed load.
std::shared_ptr<KQLoadingHud> MCadversiementVC::loadHud() {
    if (auto hud = loadHud_.lock()) return hud;
    auto hud = std::make_shared<KQLoadingHud>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 200));
    hud->setTextTile(std::string("商家好像忘记上菜了呢"), std::string(""), nullptr, nullptr,
                     UIImage::imageNamed("merchant_menu_empty"), 4);
    hud->addTarget(this, KQWhileAlive(this, [](const auto& self) { self->loadDatas(); }));
    view()->addSubview(hud);
    loadHud_ = hud;
    return hud;
}

// ---- loading -------------------------------------------------------------------------------

void MCadversiementVC::loadDatas() {
    auto hud = showHud("加载中，请稍候...", view());
    // The HUD is taken down whether or not the screen is still there.
    auto show = KQWhileAlive(this, [](const auto& self, const MCDishManager::Code& code,
                                      const std::shared_ptr<MCadQuery>& ad) {
        // A reply without the ad is no ad to edit: it fails like a refusal.
        if (!code || *code != "00" || !ad) {
            self->loadHud()->setStatus(KQHudStatus::NoNetwork);
            return;
        }
        self->loadHud()->setStatus(KQHudStatus::Done);
        self->adQueryModelT = ad;
        // What the switch shows is what a save sends: an ad without a known
        // state (none stored yet) shows on, so it is saved as on.
        self->switchstartN = ad->adsStatus == std::optional<std::string>("0") ? "0" : "1";
        // A reply without a template list leaves an empty one, and btn then finds no template for
        // any button.
        self->datasoure = ad->mouldAdsList.value_or(std::vector<std::shared_ptr<MCadQuerymoedel>>{});
        // fillPage reads adQueryModelT, so the model is set first. opened() follows the filling,
        // when formFields already gives the loaded text and state.
        self->fillPage();
        self->foundFields_.opened();
    });
    // The busy HUD is captured apart from `show`: KQWhileAlive skips the screen's part when the
    // screen has gone, but the HUD must still be hidden.
    MCDishManager::GetAdversiement([show, hud](const MCDishManager::Code& code, const std::shared_ptr<MCadQuery>& ad) {
        if (hud) hud->hide(true);
        show(code, ad);
    });
}

// Runs after each successful load, so a reload passes here again with the views already set up. It
// needs adQueryModelT to be set.
void MCadversiementVC::fillPage() {
    back_->setHidden(false);
    // Tests for "0" just as switchstartN does in loadDatas, so the two agree: a missing state
    // gives an on switch here and "1" there.
    switch_->setOn(adQueryModelT->adsStatus != std::optional<std::string>("0"));

    // The save button is added only here, so it cannot be tapped before an ad is loaded.
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithTitle(
        "保存", UIBarButtonItemStyle::Plain,
        KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->save(); })));

    text_->layer()->setBorderWidth(1);
    text_->layer()->setBorderColor(rgb(235, 235, 235));
    text_->layer()->setCornerRadius(1);
    text_->setClipsToBounds(true);
    text_->setText(adQueryModelT->adsContent.value_or(""));
    auto self = std::static_pointer_cast<MCadversiementVC>(shared_from_this());
    text_->setDelegate(std::weak_ptr<UITextViewDelegate>(
        std::shared_ptr<UITextViewDelegate>(self, static_cast<UITextViewDelegate*>(self.get()))));
    // The text view takes what is left below its top, less 15 points. In a view 667 high that is
    // 667 - 142 - 15 = 510. Without room the earlier height stays, 150 at first.
    const double room = view()->bounds().size.height - text_->frame().origin.y - 15;
    if (room > 0) textfieldHight = room;
    CGRect f = text_->frame();
    f.size.height = textfieldHight;
    text_->setFrame(f);

    // Made once and kept, since a second label on a reload would lie over the first. Its frame and
    // font are set each time because the text view may have changed.
    if (!placeholderLabel_) {
        placeholderLabel_ = std::make_shared<UILabel>();
        placeholderLabel_->setBackgroundColor(UIColor::clearColor());
        placeholderLabel_->setTextColor(UIColor::grayColor());
        text_->addSubview(placeholderLabel_);
    }
    placeholderLabel_->setFrame(CGRectMake(5, 5, text_->frame().size.width, 20));
    placeholderLabel_->setFont(text_->font());
    placeholderLabel_->setText(std::string());

    // The title may shrink to half its size, from 14 to 7 points, as a button is only 61.25 wide
    // on a 320 point screen.
    if (auto feature = featureBtn.lock()) {
        feature->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        feature->titleLabel()->setMinimumScaleFactor(0.5);
    }
}

// ---- templates and the switch -----------------------------------------------------------

std::size_t MCadversiementVC::templateIndex(std::int32_t button) {
    // Indexed by the button's position: feature is button 1 and takes index 3, set meal is button
    // 2 and takes index 1. The caller must pass 0 to 3; btn passes only positions it found in
    // buttons_.
    static constexpr std::size_t kIndex[] = {0, 3, 1, 2};
    return kIndex[button];
}

// Inserts the button's template into the text and marks the button. The model is not touched here;
// save reads the text view itself.
void MCadversiementVC::btn(UIButton& sender) {
    std::int32_t which = -1;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].get() == &sender) which = static_cast<std::int32_t>(i);
    // A sender outside the row has no template, and -1 must not reach templateIndex.
    if (which < 0) return;
    const std::size_t index = templateIndex(which);
    // The list may be shorter than the row: with two templates, feature asks for index 3 and gets
    // null. The return below comes before any marking, so the earlier marked button keeps its
    // colour.
    const std::shared_ptr<MCadQuerymoedel> mould = index < datasoure.size() ? datasoure[index] : nullptr;
    if (!mould || !mould->content) return;

    selectedBtn = which;
    for (const auto& b : buttons_) {
        // Every button is recoloured, so the one marked before is reset and a single one stays
        // marked.
        const bool chosen = b.get() == &sender;
        b->setBackgroundColor(chosen ? rgb(50, 177, 108) : rgb(240, 240, 240));
        b->setTitleColor(chosen ? UIColor::whiteColor() : UIColor::blackColor(), UIControlStateNormal);
    }
    if (placeholderLabel_) placeholderLabel_->setText(std::string());

    // At the start of the selection; a selected text stays, behind the template.
    const std::string old = text_->text();
    // Positions count UTF-16 units, not the bytes of the string, or a Chinese character could be
    // cut. A location past the end is moved to the end.
    const std::size_t at = std::min(text_->selectedRange().location, UTF16::length(old));
    // Replacing zero units is a plain insertion. With "abcd", the cursor at 2 and the template
    // "xyz", the text becomes "abxyzcd" and the cursor goes to 2 + 3 = 5, behind the template.
    text_->setText(UTF16::replace(old, at, 0, *mould->content));
    text_->setSelectedRange(NSRange{at + UTF16::length(*mould->content), 0});
}

// Changes only the form's state; the model gets it in save.
void MCadversiementVC::switchPressed(UISwitch& sender) { switchstartN = sender.isOn() ? "1" : "0"; }

// ---- editing ---------------------------------------------------------------------------------

void MCadversiementVC::slide(bool up) {
    // The transform is set outright, not added to the present one, so a repeated lift stays at 220
    // points and a repeated return ends at the normal place.
    UIView::animateWithDuration(kLiftDuration, KQWhileAlive(view(), [up](const auto& v) {
                                    v->setTransform(up ? CGAffineTransformMakeTranslation(0, -kLift)
                                                       : CGAffineTransformIdentity);
                                }));
}

void MCadversiementVC::textViewDidBeginEditing(UITextView&) {
    if (keyboardUp_) slide(true);
    if (placeholderLabel_) placeholderLabel_->setText(std::string());
}

void MCadversiementVC::textViewDidChange(UITextView& tv) {
    // The hint is a label over the text view, not part of its text, so it can never be saved as
    // the ad.
    if (placeholderLabel_) placeholderLabel_->setText(std::string(tv.text().empty() ? "请输入内容" : ""));
}

void MCadversiementVC::textViewDidEndEditing(UITextView& tv) {
    // Keeps the typed text in the model when editing ends. save copies the text again, because it
    // can be called while the text is still being edited.
    if (adQueryModelT) adQueryModelT->adsContent = tv.text();
    slide(false);
    if (placeholderLabel_) placeholderLabel_->setText(std::string(tv.text().empty() ? "请输入内容" : ""));
}

// Ending the editing leads to textViewDidEndEditing, which stores the text and brings the page
// back down.
void MCadversiementVC::scrollViewWillBeginDragging(UIScrollView&) { view()->endEditing(true); }

// ---- saving ----------------------------------------------------------------------------------

void MCadversiementVC::save() {
    // One save at a time (the HUD over the window takes the taps, its
    // result too; this holds for keys and direct calls).
    if (!adQueryModelT || storeAdOutcome().running()) return;
    adQueryModelT->adsContent = text_->text();
    adQueryModelT->adsStatus = switchstartN;
    // What the send carries is read as it goes: an ad found saved by the
    // check before it (上次提交已保存) has gone into what the person has not
    // changed, here as on the form.
    auto sending = std::make_shared<MCadQuery>(*adQueryModelT);
    sending_ = sending;
    storeAdOutcome().change(
        *this,
        {.busyText = "正在保存，请稍候...",
         .kind = MCChangeKind::Update,
         .contentNow = [this] { return adFields().content(formValues()); },
         .contentAtSend = [sending] { return adFields().content(*sending); },
         .check = storeAdSaved(weak_from_this(), sending),
         .send = [sending](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             // The object is read when the request is made, after the check, so it includes what
             // takeFoundAd put in.
             return MCDishManager::UpdateAdAdversiement(reply.permit(), *sending, [reply](const MCDishManager::Code& code) {
                 // Tested first, so that a reply with an unknown outcome is not reported as a
                 // failed save. After that a missing code is unequal to "00" and counts as a
                 // failure.
                 if (reply.unknown(code)) return;
                 if (code == "00")
                     reply.happened();
                 else
                     reply.failed("保存失败");
             });
         },
         .successText = "保存成功",
         .happened = [this](const MCChangeOutcome::Hud&) { saveEnded(); },
         .failureText = "保存失败",
         .ended = [this] { saveEnded(); }});
}

// Starts from a copy of the loaded ad, so adsId and the templates are kept and only text and state
// come from the form. Before a load it starts from an empty record. The model itself does not
// change.
MCadQuery MCadversiementVC::formValues() const {
    MCadQuery now = adQueryModelT ? *adQueryModelT : MCadQuery();
    now.adsContent = text_->text();
    now.adsStatus = switchstartN;
    return now;
}

Json MCadversiementVC::formFields() const { return adFields().byName(formValues()); }

void MCadversiementVC::takeFoundAd(const Json& told) {
    // A message that is not an object, or has no "found", gives a null value instead of an error.
    const Json found = told.is_object() ? told.value("found", Json()) : Json();
    // Into the save under way too, while it is this screen's.
    auto sending = storeAdOutcome().running() ? sending_ : nullptr;
    MCadQuery now = formValues();
    // take works on the copy `now`; when it reports nothing taken, the form, the model and the
    // save stay as they are.
    if (!adFields().take(foundFields_, found, now, sending.get())) return;
    const std::string text = now.adsContent.value_or("");
    text_->setText(text);
    if (placeholderLabel_) placeholderLabel_->setText(std::string(text.empty() ? "请输入内容" : ""));
    // The switch shows the state found; a state other than "0" shows on.
    switchstartN = now.adsStatus == std::optional<std::string>("0") ? "0" : "1";
    // Form, switch, model and the waiting save must end up with the same state. A found state of
    // "2", for example, becomes "1" in all of them and the switch shows on.
    switch_->setOn(switchstartN == "1");
    if (adQueryModelT) {
        adQueryModelT->adsContent = text;
        adQueryModelT->adsStatus = switchstartN;
    }
    if (sending) sending->adsStatus = switchstartN;
}

void MCadversiementVC::saveEnded() {
    // Giving up the focus closes the keyboard. The slide is called as well, since the text may not
    // have had the focus.
    text_->resignFirstResponder();
    slide(false);
}
