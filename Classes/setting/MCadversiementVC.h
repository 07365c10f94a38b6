#pragma once
// "走字广告": the store's one rolling text ad, kept by the maker's service:
// its text and whether it runs. Four template buttons put ready-made texts
// of the service at the cursor; "保存" sends the text and the state. Nothing
// reaches the server before "保存". The state sent is the one the switch
// shows: an ad whose state is neither "0" nor "1" (a store with no ad stored
// yet has none) shows on and is saved as "1". "保存" takes no tap while a save
// runs or its result shows, so a double click saves once.
//
// The buttons take the templates in the service's order as welcome 1st,
// feature 4th, set meal 2nd, preferential 3rd. A button whose template the
// reply lacks (fewer than four, or one without a text) does nothing: no text
// goes in and the button is not marked.
//
// While the text is edited the page lifts 220 points out of the way of the
// on-screen keyboard, and only while one is up (its will-show and will-hide
// notifications say so): the desktop's keyboard covers nothing, so the page
// stays where it is and its switch, template buttons and bar stay in reach.
// Dragging the page ends the editing; so do Escape and Tab in the text.
//
// A scene of the storyboard "dish" (identifier "MCadversiementVC"), opened by
// the dish main screen's segue "toadversiementVC".
//
// A save whose answer is lost is checked against the ad the service holds.
// It belongs to the store's ad, not to the screen: opened again after the
// person stopped waiting and left, the screen checks the earlier save when
// it shows and before its own save sends. A save found made late by another
// 走字广告 goes into what the person has not changed here, the text or the
// switch (MCFoundFields), also into a save of this screen under way.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/MCFoundFields.h"
#include "Classes/setting/MCadQuery.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UISwitch.h"
#include "Platform/UIKit/UITextView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCadversiementVC : public MCBaseVC, public UITextViewDelegate, public UIScrollViewDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "MCadversiementVC";
    static constexpr double kLift = 220;
    static constexpr double kLiftDuration = 0.4;

    // Registers the screen in "dish", with the segue from the dish main screen.
    static void registerStoryboard();

    // ---- the scene's parts ----
    std::weak_ptr<UIButton> welcomeBtn, featureBtn, SetMealBtn, preferentialBtn;
    std::weak_ptr<UITextView> detailstTextView;
    std::weak_ptr<UISwitch> SwitchBtn;
    std::weak_ptr<UIView> backview;
    std::weak_ptr<UIScrollView> ScrollView;
    // The text view's height.
    double textfieldHight = 150;

    // The page-status placeholder, made on first use.
    std::shared_ptr<KQLoadingHud> loadHud();
    bool hasLoadHud() const { return !loadHud_.expired(); }

    std::shared_ptr<MCadQuery> adQueryModelT;
    std::vector<std::shared_ptr<MCadQuerymoedel>> datasoure;
    std::string switchstartN;
    std::int32_t selectedBtn = 0;
    UILabel* placeholderLabel() const { return placeholderLabel_.get(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void loadDatas();
    void btn(UIButton& sender);
    void switchPressed(UISwitch& sender);
    void save();

    void textViewDidBeginEditing(UITextView& textView) override;
    void textViewDidChange(UITextView& textView) override;
    void textViewDidEndEditing(UITextView& textView) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;

    ~MCadversiementVC() override;
    std::string className() const override { return "MCadversiementVC"; }

private:
    void fillPage();
    // The end of a save, whatever its outcome: the keyboard and the page back.
    void saveEnded();
    void slide(bool up);
    // The text and the switch by name, as a finding tells them.
    Json formFields() const;
    // The ad as the form holds it now (the text typed, the switch).
    MCadQuery formValues() const;
    // An ad found saved late by another screen's check.
    void takeFoundAd(const Json& told);
    // The template a button inserts: its index in the service's list.
    static std::size_t templateIndex(std::int32_t button);

    std::shared_ptr<UIScrollView> scroll_;
    std::shared_ptr<UIView> back_;
    std::shared_ptr<UITextView> text_;
    std::shared_ptr<UISwitch> switch_;
    std::vector<std::shared_ptr<UIButton>> buttons_; // welcome, feature, set meal, preferential
    std::shared_ptr<UILabel> placeholderLabel_;
    std::weak_ptr<KQLoadingHud> loadHud_;
    bool keyboardUp_ = false;  // an on-screen keyboard is shown
    // What this screen's last save sends: a finding taken while it waits
    // (the check before the send) goes out with it.
    std::shared_ptr<MCadQuery> sending_;
    MCFoundFields foundFields_;
};
