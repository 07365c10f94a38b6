#pragma once
// A fixture for the home screens: the store simulator with a signed-in boss,
// a window holding the screen under test, a simulated camera that shows the
// code a test chooses, and stand-ins for the ordering screens of storyboard
// "Order" (the menu and the desk chooser), which record what the homes give
// them.

#include "Classes/core/MCHomeScanSupport.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/Device/AVCaptureDevice.h"
#include "Platform/Device/AudioServices.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/Platform/Device/CodeImages.h"
#include "Tests/support/UITestDriver.h"

#include <algorithm>

class FakeMenuVC : public MCBaseVC, public MCMerchantMenuScreen {
public:
    std::shared_ptr<MCSimpleMerchantInfo> merhantInfo;
    void setMerhantInfo(const std::shared_ptr<MCSimpleMerchantInfo>& info) override { merhantInfo = info; }
    std::string className() const override { return "MCMerchantMenuVC"; }
};

class FakeChooseTableVC : public MCBaseVC, public MCChooseTableScreen {
public:
    bool isNotShowTopInfoWrapper = false;
    FinishChooseTableAction finishChooseTableAction;
    void setIsNotShowTopInfoWrapper(bool v) override { isNotShowTopInfoWrapper = v; }
    void setFinishChooseTableAction(FinishChooseTableAction a) override { finishChooseTableAction = std::move(a); }
    // The confirm button with a desk chosen.
    void confirm(const std::string& deskNo, const std::string& deskType = "2") {
        auto desk = std::make_shared<MCDeskInfo>();
        desk->deskNo = deskNo;
        desk->deskType = deskType;
        if (finishChooseTableAction) finishChooseTableAction(shared_from_this(), desk);
    }
    std::string className() const override { return "MCChooseTableVC"; }
};

class HomeTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        auto order = UIStoryboard::storyboardWithName("Order");
        order->registerViewController("MCMerchantMenuVC", [] { return std::make_shared<FakeMenuVC>(); });
        order->registerViewController("MCChooseTableVC", [] { return std::make_shared<FakeChooseTableVC>(); });
        AVCaptureDevice::resetForTesting();
        AudioServicesResetForTesting();
        camera = AVSimulatedCaptureDevice::device();
        AVCaptureDevice::setDevicesForTesting(std::vector<std::shared_ptr<AVCaptureDevice>>{camera});
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCNewOrderRemindKey);
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        testenv::runUntilIdle();
        AVCaptureDevice::resetForTesting();
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    // Changes the stored session before a screen is made.
    static void editAccount(const std::function<void(MCAccount&)>& change) {
        auto account = MCAccount::currentAccount();
        change(*account);
        account->save();
    }
    static void dropFunction(const std::string& funType) {
        editAccount([&](MCAccount& a) {
            if (!a.companyFunctionsRight) return;
            auto& list = *a.companyFunctionsRight;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const auto& f) { return f && f->funType == funType; }),
                       list.end());
        });
    }
    static void addFunction(const std::string& funType) {
        editAccount([&](MCAccount& a) {
            auto f = std::make_shared<MCCompanyFunction>();
            f->funType = funType;
            if (!a.companyFunctionsRight) a.companyFunctionsRight.emplace();
            a.companyFunctionsRight->push_back(f);
        });
    }

    // Shows the root controller in a key window and lets it settle.
    void show(const UIViewController::Ptr& root) {
        window = std::make_shared<UIWindow>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        testenv::runUntilIdle();
    }

    // The camera sees a QR code of the text.
    void cameraSees(const std::string& text) {
        static int n = 0;
        ASSERT_TRUE(camera->showImageFile(
            codeimages::savePng(codeimages::scene(codeimages::qr(text)), "home_code_" + std::to_string(++n))));
    }

    // The number of requests to a path since the last reset.
    int requestCount(const std::string& path) const { return static_cast<int>(sim->requestsTo(path).size()); }

    static bool asked(const std::string& storyboard, const std::string& identifier, bool initial = false) {
        const auto& r = UIStoryboard::requests();
        return std::any_of(r.begin(), r.end(), [&](const UIStoryboard::Request& q) {
            return q.storyboard == storyboard && q.initial == initial && (initial || q.identifier == identifier);
        });
    }

    // The HUDs shown since `from` in the log (index into ProgressHud::log()).
    static std::vector<std::shared_ptr<ProgressHud::LogEntry>> hudsSince(std::size_t from) {
        const auto& log = ProgressHud::log();
        return {log.begin() + static_cast<long>(std::min(from, log.size())), log.end()};
    }
    static std::shared_ptr<ProgressHud::LogEntry> lastHudWithText(const std::string& text) {
        const auto& log = ProgressHud::log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if ((*it)->text == text) return *it;
        return nullptr;
    }

    std::shared_ptr<AVSimulatedCaptureDevice> camera;
    std::shared_ptr<UIWindow> window;
};
