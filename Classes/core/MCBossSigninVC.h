#pragma once
// The boss's sign-in: a mainland mobile number and the six-digit SMS code.
// A phone that owns one store is signed in to it at once; one that owns
// several goes on to the store choice. The code button counts down 60 s
// after each request ("%is后获取" while disabled).
//
// Success ends with "signIn_notification", on which the application delegate
// installs the boss root. The steps that end every sign-in (boss, store choice,
// staff device) are shared here: the activity refresh and the store-profile
// completion.
//
// Repeating a sign-in is harmless, so an answer that is lost is a failure
// like any other; a step that keeps the window waiting offers its way out
// after a while (不再等待), which leaves the screen as a failure of that
// step would, the sign-in button usable again.

#include "Classes/core/MCBossCompany.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/setting/MCCompanyInfo.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UITextField.h"

#include <functional>
#include <memory>
#include <string>

class MCBossSigninVC : public MCBaseVC, public UITextFieldDelegate {
public:
    static constexpr NSInteger kCountDownStart = 60;
    static constexpr std::size_t kPhoneLength = 11;
    static constexpr std::size_t kCodeLength = 6;

    // ---- parts of the layout ----
    const std::shared_ptr<UITextField>& phoneField() const { return phoneField_; }
    const std::shared_ptr<UITextField>& codeField() const { return codeField_; }
    const std::shared_ptr<UIButton>& codeBtn() const { return codeBtn_; }
    const std::shared_ptr<UIButton>& loginBtn() const { return loginBtn_; }
    const std::shared_ptr<UIButton>& callPhoneBtn() const { return callPhoneBtn_; }
    const std::shared_ptr<NSTimer>& timer() const { return timer_; }
    NSInteger countDown() const { return countDown_; }

    // ---- actions ----
    void getCode(UIButton& sender);
    void loginAction(UIButton& sender);
    void callPhone();

    // ---- shared by every sign-in ----
    // Reloads the return-coupon activity and its rules into the local database
    // and "activity_status".
    static void refreshActivity();
    // Asks for the store information; on its answer, whatever the code, runs
    // `beforeSave` (may be nil; the screens hide their HUD there), copies the
    // store's functions and device list into the session (none when the
    // request failed), saves it and posts "signIn_notification".
    // The request's operation (nil when nothing was sent).
    static MCHttpUtil::Operation completeWithStoreProfile(std::function<void()> beforeSave);
    // The end of every sign-in: the store's functions and device list (none
    // without `info`) into the session, saved, and "signIn_notification".
    static void finishSignin(const std::shared_ptr<MCCompanyInfo>& info);
    // The store-profile step of the sign-in whose answer `reply` took, under
    // its busy HUD with a way out of its own; a stop finishes the sign-in
    // without the profile, as its failure does.
    static void sendProfileStep(const MCChangeOutcome::Reply& reply, std::function<void()> beforeSave);
    // A sign-in to a store that did not succeed: "111" (the session is no
    // longer valid) ends it: a session in force ends with the sign-in as the
    // window's new root, else the sign-in's navigation goes back to its
    // root; any other code says why.
    static void endRefusedSignin(const MCChangeOutcome::Reply& reply, const std::string& code);

    // The countdown text of the disabled code button.
    static std::string countDownTitle(NSInteger seconds);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const UITouchList& touches, UIEvent* event) override;
    bool textFieldShouldChangeCharacters(UITextField& field, NSRange range, const std::string& replacement) override;
    std::string className() const override { return "MCBossSigninVC"; }

    ~MCBossSigninVC() override;

private:
    void startCountDown();
    void stopCountDown();
    void tick();
    // The sign-in's next steps for the phone's one store.
    static void signinToStore(const MCChangeOutcome::Reply& reply, const std::string& phone,
                              const std::shared_ptr<MCBossCompany>& store);
    std::shared_ptr<MCBossSigninVC> shared();

    std::shared_ptr<UITextField> phoneField_;
    std::shared_ptr<UITextField> codeField_;
    std::shared_ptr<UIButton> codeBtn_;
    std::shared_ptr<UIButton> loginBtn_;
    std::shared_ptr<UIButton> callPhoneBtn_;
    std::shared_ptr<NSTimer> timer_;
    NSInteger countDown_ = kCountDownStart;
    MCHarmlessOutcome signinOutcome_; // the sign-in, step by step under one busy HUD, each with its way out
};

// Turns a busy HUD into a text message hidden after `seconds`.
void MCShowHudText(const std::shared_ptr<ProgressHud>& hud, const std::string& text, double seconds);
