/*
 * Signs a boss in for the tools and gives them their window, their command line reading and their
 * reported lines. The sign-in is a chain of two requests: the reply to the SMS code verification
 * starts the boss login, which takes its token from the current account, and only a "00" from both
 * saves the session and calls signedIn. SignInScreen runs the same chain from viewDidLoad and
 * turns its outcome into a status text.
 */
#include "tools/common/ToolSupport.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCBossSiginParam.h"
#include "Classes/core/MCSigninValidParma.h"

#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "Tests/support/SendPermitForTesting.h"

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// argc counts the program's own name, so 4 means all three values were given and 1 means none. One
// or two values, or more than three, print the usage on standard error and give nothing.
std::optional<DemoBoss> bossFromArguments(int argc, char** argv, const char* tool) {
    if (argc == 4) return DemoBoss{argv[1], argv[2], argv[3]};
    if (argc == 1) return DemoBoss{};
    std::fprintf(stderr, "usage: %s [PHONE SMS_CODE ENT_ID]\n", tool);
    return std::nullopt;
}

// The first argument that is not the flag ends the reading with nothing. Repeating the flag is
// accepted and still gives true; no arguments give false.
std::optional<bool> flagFromArguments(int argc, char** argv, const char* tool, const char* flag) {
    bool given = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) != 0) {
            std::fprintf(stderr, "usage: %s [%s]\n", tool, flag);
            return std::nullopt;
        }
        given = true;
    }
    return given;
}

void signInBoss(const DemoBoss& boss, std::function<void()> signedIn,
                std::function<void(SignInStep step, const std::string& code)> failed) {
    MCSigninValidParma valid;
    valid.phone = boss.phone;
    valid.code = boss.smsCode;
    valid.action = std::string("1");
    // The handlers hold copies of boss, signedIn and failed, because a reply may come after this
    // function has returned and the caller's boss is gone.
    MCAccountManager::sharedInstance()->signinValid(
        MCSendPermitForTesting::permit(), valid, [boss, signedIn, failed](const std::string& code, const auto&) {
            if (code != "00") return failed(SignInStep::Verification, code);
            MCBossSiginParam login;
            login.phone = boss.phone;
            login.entId = boss.entId;
            // Read inside the first reply, not before the request, since the login needs the token
            // of this verification.
            login.tokenId = MCAccount::currentAccount()->token;
            MCAccountManager::sharedInstance()->bossDoSiginWithParam(
                MCSendPermitForTesting::permit(), login, [boss, signedIn, failed](const std::string& code2) {
                    if (code2 != "00") return failed(SignInStep::Login, code2);
                    auto account = MCAccount::currentAccount();
                    // Number and store are set before save(), so the kept session includes them.
                    // The report comes before signedIn(), so "signed in" precedes whatever that
                    // call prints.
                    account->adminNo = boss.phone;
                    account->entId = boss.entId;
                    account->save();
                    report("signed in");
                    signedIn();
                });
        });
}

void exitOnSignInFailure(SignInStep step, const std::string& code) {
    report(std::string(step == SignInStep::Verification ? "the SMS code verification" : "the boss login") +
           " answered " + code);
    std::exit(1);
}

std::shared_ptr<KQNavigationController> showFirstScreen(UIApplicationDelegate& delegate,
                                                        std::shared_ptr<UIViewController> first) {
    // The delegate's member keeps the window alive after this function returns.
    delegate.window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    auto nav = std::make_shared<KQNavigationController>(std::move(first));
    delegate.window->setRootViewController(nav);
    delegate.window->makeKeyAndVisible();
    return nav;
}

void SignInScreen::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(title_);
    status_ = std::make_shared<UILabel>(CGRectMake(20, 40, 335, 30));
    status_->setText(std::string("正在登录…"));
    view()->addSubview(status_);
    std::weak_ptr<UIViewController> weak = weak_from_this();
    // weak_from_this() gives the base type, so the locked pointer is cast back down. If the screen
    // is gone when a reply comes, the result is null and the handler does nothing.
    auto self = [weak] { return std::static_pointer_cast<SignInScreen>(weak.lock()); };
    // Started last, because both handlers write to status_, which has to exist by then.
    signInBoss(
        DemoBoss{},
        [self] {
            if (auto me = self()) {
                me->status_->setText(std::string("已登录"));
                me->signedIn();
            }
        },
        [self](SignInStep step, const std::string& code) {
            if (auto me = self())
                me->failed((step == SignInStep::Verification ? "SMS verification answered " : "login answered ") + code);
        });
}

// Needs the label made in viewDidLoad, so a derived screen may call this only after that has run.
void SignInScreen::failed(const std::string& why) {
    status_->setText("登录失败: " + why);
    report("failed " + why);
}
