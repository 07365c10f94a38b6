// What the tools that show a screen signed in to the store simulator share
// (test equipment, not part of the program): a boss signed in to one store as
// the sign-in screen does it, lines reported on standard output, and a first
// screen that signs in and then opens what the tool shows.

#pragma once

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UILabel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The demo boss of the store simulator, unless the command line names another.
struct DemoBoss {
    std::string phone = "13800000001", smsCode = "123456", entId = "E1001";
};

// Which request of the sign-in did not answer "00".
enum class SignInStep { Verification, Login };

// The SMS code verification, then the boss login with the token it gave; the
// session is saved with the boss's number and store, "signed in" is reported
// and signedIn runs. A step answered otherwise than "00" goes to failed.
void signInBoss(const DemoBoss& boss, std::function<void()> signedIn,
                std::function<void(SignInStep step, const std::string& code)> failed);

// Reports which step answered what ("the SMS code verification answered
// CODE", "the boss login answered CODE") and ends the tool with status 1.
[[noreturn]] void exitOnSignInFailure(SignInStep step, const std::string& code);

// The delegate's window, made and shown with a navigation controller over the
// tool's first screen.
std::shared_ptr<KQNavigationController> showFirstScreen(UIApplicationDelegate& delegate,
                                                        std::shared_ptr<UIViewController> first);

// The boss a tool's command line names ("TOOL [PHONE SMS_CODE ENT_ID]"; none:
// the demo boss), or nothing after the usage was printed.
std::optional<DemoBoss> bossFromArguments(int argc, char** argv, const char* tool);
// Whether a tool's command line ("TOOL [FLAG]") holds its one flag, or
// nothing after the usage was printed.
std::optional<bool> flagFromArguments(int argc, char** argv, const char* tool, const char* flag);

// A line on standard output, flushed at once (the Xvfb walks read it while
// the tool runs).
void report(const std::string& line);

// The tool's first screen: a status line ("正在登录…", "已登录" or why the
// sign-in failed) while it signs the demo boss in; then signedIn() opens
// what the tool shows.
class SignInScreen : public MCBaseVC {
public:
    explicit SignInScreen(std::string title) : title_(std::move(title)) {}
    void viewDidLoad() override;

protected:
    virtual void signedIn() = 0;
    // Shows and reports ("failed WHY") that the tool cannot go on.
    void failed(const std::string& why);
    UILabel& status() { return *status_; }

private:
    std::string title_;
    std::shared_ptr<UILabel> status_;
};
