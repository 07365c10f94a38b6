// The whole staff authorisation, end to end against the store simulator: a
// signed-out device shows its code, the boss scans the picture of it with the
// home's scanner, names the device and grants two rights, the simulator
// pushes the grant to the waiting device, and the device signs itself in to
// the employee tab bar with those rights.

#include "Classes/core/MCBossIndexVC.h"
#include "Classes/core/MCBossMainVC.h"
#include "Classes/core/MCEmployeeMainVC.h"
#include "Classes/setting/MCScanConfirmVC.h"
#include "Classes/setting/MCScanSuccessVC.h"
#include "Platform/Device/AVCaptureDevice.h"
#include "Platform/Foundation/NSKeyedArchiver.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Device/AudioServices.h"
#include "Platform/Device/RemoteNotificationService.h"
#include "Tests/Classes/core/AppLaunchFixture.h"
#include "Tests/Platform/Device/CodeImages.h"

namespace {

// A photograph of the device's screen as a camera would take it: the screen
// as drawn, in black and white (the light-grey code made black).
std::string photographOf(UIView& screen) {
    const Bytes png = UIImagePNGRepresentation(screen.renderImage(2.0));
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()))) return {};
    image = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) line[x] = line[x] < 230 ? 0 : 255;
    }
    return codeimages::savePng(image, "staff_device_screen");
}

class StaffAuthorisationLoopTest : public AppLaunchTest {
protected:
    void SetUp() override {
        AppLaunchTest::SetUp();
        AVCaptureDevice::resetForTesting();
        AudioServicesResetForTesting();
        camera = AVSimulatedCaptureDevice::device();
        AVCaptureDevice::setDevicesForTesting(std::vector<std::shared_ptr<AVCaptureDevice>>{camera});
    }
    void TearDown() override {
        if (bossWindow) bossWindow->setRootViewController(nullptr);
        bossWindow.reset();
        AVCaptureDevice::resetForTesting();
        AppLaunchTest::TearDown();
    }
    std::shared_ptr<AVSimulatedCaptureDevice> camera;
    std::shared_ptr<UIWindow> bossWindow;
};

TEST_F(StaffAuthorisationLoopTest, BossScansTheDeviceCodeGrantsRightsAndTheDeviceSignsIn) {
    // The device: signed out, showing its authorisation code.
    skipWelcome();
    launch();
    auto signin = top<MCEmployeeSigninVC>();
    ASSERT_TRUE(signin);
    ASSERT_TRUE(waitFor([&] {
        return MCAccountManager::sharedInstance()->employeeAuthUrl() && signin->qrImageView()->image() &&
               !signin->qrImageView()->isAnimating();
    }));
    ASSERT_TRUE(waitFor([] { return !sim->pushDevices().empty(); })) << "the device listens for its push";
    const std::string photo = photographOf(*signin->view());
    ASSERT_FALSE(photo.empty());

    // The boss, on another phone: signs in and scans the code from the home.
    const auto deviceSession = MCAccount::currentAccount();
    ASSERT_TRUE(signInOneStoreBoss());
    auto bossRoot = MCBossMainVC::mainVC();
    bossWindow = std::make_shared<UIWindow>();
    bossWindow->setRootViewController(bossRoot);
    bossWindow->makeKeyAndVisible();
    auto home = std::dynamic_pointer_cast<MCBossIndexVC>(bossRoot->viewControllers().front());
    ASSERT_TRUE(home);
    ASSERT_TRUE(waitFor([&] { return !ProgressHud::HUDForView(*home->view()); }));
    // The scanner comes up with the camera seeing nothing: its session is made
    // on a worker thread and waited for on a still clock, so its frames come
    // at fixed moments; the photo arrives with the frame after the slide.
    camera->showNothing();
    uitest::tap(*home->scanCodeAuthorButton);
    auto scanner = std::dynamic_pointer_cast<KQQRScanVC>(bossRoot->topViewController());
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(waitFor([&] { return scanner->session() && scanner->session()->isRunning(); }));
    testenv::advance(0.4);
    ASSERT_TRUE(camera->showImageFile(photo));
    testenv::advance(camera->frameInterval());
    ASSERT_TRUE(waitFor([&] { return bossRoot->topViewController() == home; })) << "the code was read";
    testenv::advance(0.35);
    auto grant = std::dynamic_pointer_cast<MCScanSuccessVC>(bossRoot->topViewController());
    ASSERT_TRUE(grant) << "the authorisation screen";
    ASSERT_TRUE(waitFor([&] { return grant->curDevice() != nullptr; })) << "the device's information";
    EXPECT_EQ(grant->deviceIndicate()->text(), "来自设备：" + MCAccountManager::deviceModelName());
    testenv::advance(0.5);

    // Names it, clears "订单" and confirms.
    auto field = grant->deviceRenameTextField();
    field->setText("");
    uitest::typeText(*field, "  吧台手机 ");
    uitest::tap(*grant->orderBtn());
    // The two phones keep their own sessions; here they share one record.
    // The device's phone stops listening while the boss's phone has the
    // record, so the grant the server pushes waits for it (it is queued).
    RemoteNotificationService::shared().unregisterForRemoteNotifications();
    uitest::tap(*grant->authorSigninButton());
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MCScanConfirmVC>(bossRoot->topViewController()) != nullptr; }));
    auto done = std::dynamic_pointer_cast<MCScanConfirmVC>(bossRoot->topViewController());
    testenv::advance(0.4);
    EXPECT_EQ(done->authorDescripLabel_1->text(), "授权\"吧台手机\"");
    EXPECT_EQ(done->authorDescripLabel_2->text(), "使用验券、返券功能");
    const auto confirms = sim->requestsTo("/lhmc/authConfirm.action");
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0]["params"]["deviceName"], "吧台手机");
    EXPECT_EQ(confirms[0]["params"]["orderRight"], "0");
    EXPECT_EQ(confirms[0]["params"]["verifyCouponRight"], "1");
    EXPECT_EQ(confirms[0]["params"]["returnCouponRight"], "1");

    // The boss's phone has its answer; now the device's record (signed out,
    // waiting) comes back as the device's phone holds it (a save would end
    // the boss's session here too), and the device listens again: the grant
    // reaches it.
    NSUserDefaults::standardUserDefaults()->setData(*NSKeyedArchiver::archivedDataWithRootObject(deviceSession),
                                                    kMCAccountDefaultsKey);
    RemoteNotificationService::shared().registerForRemoteNotifications();

    // The device: the grant arrives by push and it signs itself in to the
    // employee tab bar.
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MCEmployeeMainVC>(root()) != nullptr; }));
    auto account = MCAccount::currentAccount();
    EXPECT_EQ(account->loginType, MCLoginTypeEmployee);
    EXPECT_EQ(account->entId, std::optional<std::string>("E1001"));
    EXPECT_EQ(account->deviceName, std::optional<std::string>("吧台手机"));
    EXPECT_EQ(account->accountRights, MCAccountRightVerifyCoupon | MCAccountRightReturnCoupon);
    testenv::advance(0.5);
    auto tabs = std::dynamic_pointer_cast<MCEmployeeMainVC>(root());
    EXPECT_EQ(tabs->selectedIndex(), 0u) << "opens on return coupons";
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo("/wxLogin/deviceLogin.action").size(), 1u);

    // The boss's done screen leads back to the home.
    uitest::tap(*done->okButton);
    testenv::advance(0.4);
    EXPECT_EQ(bossRoot->topViewController(), home);
}

} // namespace
