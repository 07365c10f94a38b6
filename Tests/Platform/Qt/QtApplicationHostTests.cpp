#include "Platform/Qt/QtApplicationHost.h"

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct StateCase {
    const char* name;
    std::vector<Qt::ApplicationState> reported;
    std::vector<std::string> posted;
    UIApplicationState end;
};

// The application starts active (as the host makes it after launching);
// Qt then reports the window's states one after another.
TEST(QtApplicationState, WindowActivationDrivesTheLifeCycle) {
    const std::vector<StateCase> cases = {
        {"another window takes the focus", {Qt::ApplicationInactive},
         {UIApplicationWillResignActiveNotification}, UIApplicationState::Inactive},
        {"and gives it back", {Qt::ApplicationInactive, Qt::ApplicationActive},
         {UIApplicationWillResignActiveNotification, UIApplicationDidBecomeActiveNotification},
         UIApplicationState::Active},
        {"the window is minimised and restored", {Qt::ApplicationHidden, Qt::ApplicationActive},
         {UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification,
          UIApplicationWillEnterForegroundNotification, UIApplicationDidBecomeActiveNotification},
         UIApplicationState::Active},
        {"repeated reports change nothing more", {Qt::ApplicationActive, Qt::ApplicationHidden, Qt::ApplicationHidden},
         {UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification},
         UIApplicationState::Background},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIApplication& app = UIApplication::sharedApplication();
        app.resetForTesting();
        app.becomeActive();
        std::vector<std::string> posted;
        std::vector<NSNotificationCenter::Token> tokens;
        for (const char* name : {UIApplicationDidBecomeActiveNotification, UIApplicationWillResignActiveNotification,
                                 UIApplicationDidEnterBackgroundNotification,
                                 UIApplicationWillEnterForegroundNotification})
            tokens.push_back(NSNotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [&posted, name](const auto&) { posted.push_back(name); }));
        for (Qt::ApplicationState s : c.reported) followQtApplicationState(s);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(app.applicationState(), c.end);
        for (auto& t : tokens) NSNotificationCenter::defaultCenter().removeObserver(t);
    }
}

} // namespace
