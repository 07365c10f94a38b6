/*
 * Runs the capture pipeline from camera to delegate against simulated cameras. The fixture
 * installs one camera in the process-wide device list, Pipeline::build joins it to a session and a
 * metadata output, and a delegate records what is handed to it on the main thread. Decoding and
 * delivery are separate stages: waitUntilDecoderIdleForTesting ends the first, while results wait
 * on the main queue until testenv runs it. Several tests act between those two stages to check
 * which pending results are dropped. The device list, authorization status, played sounds and
 * environment are static state, so tests have to reset or restore them.
 */
#include "Platform/Device/AVCaptureSession.h"
#include "Platform/Device/AVCaptureVideoPreviewLayer.h"
#include "Platform/Device/AudioServices.h"
#include "Platform/Device/VideoFrameQt.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Platform/Device/CodeImages.h"
#include "Tests/Platform/Device/HandFedCamera.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// The default for Pipeline::build. It is also compared as a whole list, order included, with what
// the output reports back.
const std::vector<AVMetadataObjectType> kScannerTypes = {
    AVMetadataObjectTypeQRCode, AVMetadataObjectTypeEAN13Code, AVMetadataObjectTypeEAN8Code,
    AVMetadataObjectTypeCode128Code};

// One captureOutput call, kept by value. A call that reports several codes gives one Delivery with
// several entries, so the count of deliveries is not a count of codes.
struct Delivery {
    // The value stays optional, as stringValue gives it, so a code without text is not mistaken
    // for one whose text is empty.
    std::vector<std::pair<std::string, std::optional<std::string>>> codes;   // type, value
    std::shared_ptr<AVCaptureOutput> output;
    std::shared_ptr<AVCaptureConnection> connection;
};

// Records what it is given; optionally behaves as the code scanner does with
// the first result: stop the session, vibrate.
class RecordingDelegate : public AVCaptureMetadataOutputObjectsDelegate {
public:
    std::vector<Delivery> deliveries;
    // Empty unless a test sets it, in which case lock() gives null and the delegate just records.
    // Being weak, it doesn't keep the session alive through its own delegate.
    std::weak_ptr<AVCaptureSession> stopOnFirst;

    // A failed ASSERT returns from this function alone, before the delivery is stored, so the test
    // body goes on and sees the delivery missing.
    void captureOutput(const std::shared_ptr<AVCaptureOutput>& output,
                       const std::vector<std::shared_ptr<AVMetadataObject>>& objects,
                       const std::shared_ptr<AVCaptureConnection>& connection) override {
        EXPECT_TRUE(MainQueue::isMainThread());
        Delivery d{{}, output, connection};
        for (const auto& o : objects) {
            auto code = std::dynamic_pointer_cast<AVMetadataMachineReadableCodeObject>(o);
            ASSERT_TRUE(code);
            d.codes.emplace_back(code->type(), code->stringValue());
        }
        // Stored before the session is stopped, so the record is complete whatever stopping sets
        // off.
        deliveries.push_back(std::move(d));
        // stopRunning is called here from inside the session's own delivery, so the session has to
        // cope with being stopped by its callback.
        if (auto s = stopOnFirst.lock()) {
            s->stopRunning();
            AudioServicesPlaySystemSound(kSystemSoundID_Vibrate);
        }
    }
};

// The pipeline as the code scanner builds it.
struct Pipeline {
    // Null when build could not open the device; error is then set and output is null too.
    std::shared_ptr<AVCaptureSession> session;
    std::shared_ptr<AVCaptureMetadataOutput> output;
    // The pipeline holds the strong reference. The output must not hold another, or resetting this
    // one would not release the delegate.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::optional<AVError> error;

    // Builds but does not start the session, so a test can still attach observers or layers first.
    // The types are set last because the output refuses them with std::invalid_argument until it
    // sits in a session that has a camera input.
    static Pipeline build(const std::vector<AVMetadataObjectType>& types = kScannerTypes) {
        Pipeline p;
        auto device = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
        AVError error;
        auto input = AVCaptureDeviceInput::deviceInputWithDevice(device, &error);
        if (!input) {
            p.error = error;
            return p;
        }
        p.output = AVCaptureMetadataOutput::output();
        p.output->setMetadataObjectsDelegate(p.delegate, RunLoop::main());
        p.session = AVCaptureSession::session();
        p.session->setSessionPreset(AVCaptureSessionPresetHigh);
        p.session->addInput(input);
        p.session->addOutput(p.output);
        p.output->setMetadataObjectTypes(types);
        return p;
    }
    // Counts all deliveries since build, not those of the current run: after a restart the next
    // one is awaited with n = 2.
    bool waitForDeliveries(std::size_t n) {
        return testenv::runUntil([&] { return delegate->deliveries.size() >= n; });
    }
};

// Gives each test a fresh simulated camera as the sole device. Tests that need another source
// replace the device list before they call Pipeline::build, which looks the device up there.
class CaptureTest : public ::testing::Test {
protected:
    // Played sounds are cleared along with the devices, because tests compare the complete list of
    // sounds.
    void SetUp() override {
        AVCaptureDevice::resetForTesting();
        AudioServicesResetForTesting();
        camera = AVSimulatedCaptureDevice::device();
        AVCaptureDevice::setDevicesForTesting(std::vector<std::shared_ptr<AVCaptureDevice>>{camera});
    }
    void TearDown() override { AVCaptureDevice::resetForTesting(); }

    std::shared_ptr<AVSimulatedCaptureDevice> camera;
};

// --- reading codes ------------------------------------------------------------

struct CodeCase {
    const char* name;
    AVMetadataObjectType type;
    std::string text;
    // Picks the drawing function. The format below is read just for the rows where this is false,
    // so QR rows leave it as {}.
    bool qr;
    ZXing::BarcodeFormat format;
};

TEST_F(CaptureTest, ReadsEachCodeTypeBackExactlyFromAnImageFile) {
    const std::vector<CodeCase> cases = {
        {"qr_chinese", AVMetadataObjectTypeQRCode, "扫码点餐：桌号 A12，欢迎光临！", true, {}},
        {"qr_auth_url", AVMetadataObjectTypeQRCode,
         "https://sdm.example.com/sdm/web/wx/authUrl.action?entId=1001?authId=ab12%E5%BA%97&regId=7f3c9e01", true, {}},
        {"ean13", AVMetadataObjectTypeEAN13Code, "6901234567892", false, ZXing::BarcodeFormat::EAN13},
        {"ean8", AVMetadataObjectTypeEAN8Code, "96385074", false, ZXing::BarcodeFormat::EAN8},
        {"code128", AVMetadataObjectTypeCode128Code, "MC-2026/order#42", false, ZXing::BarcodeFormat::Code128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage code = c.qr ? codeimages::qr(c.text) : codeimages::barcode(c.format, c.text);
        // The picture takes the route through a PNG on disk, with the case name as the file name,
        // so loading is tested along with decoding.
        ASSERT_TRUE(camera->showImageFile(codeimages::savePng(codeimages::scene(code), c.name)));

        auto p = Pipeline::build();
        ASSERT_TRUE(p.session);
        p.session->startRunning();
        ASSERT_TRUE(p.waitForDeliveries(1));
        ASSERT_EQ(p.delegate->deliveries[0].codes.size(), 1u);
        EXPECT_EQ(p.delegate->deliveries[0].codes[0].first, c.type);
        EXPECT_EQ(p.delegate->deliveries[0].codes[0].second, std::optional<std::string>(c.text));
        EXPECT_EQ(p.delegate->deliveries[0].output, p.output);
        ASSERT_TRUE(p.delegate->deliveries[0].connection);
        EXPECT_EQ(p.delegate->deliveries[0].connection->output(), p.output);
        // The next case uses the same camera with a new session, so this run ends first.
        p.session->stopRunning();
    }
}

TEST_F(CaptureTest, ACodeAnywhereInThePictureIsRead) {
    // Far off any guide square: the whole picture is searched.
    const QImage code = codeimages::qr("corner", 3);
    // The offsets bring the code's right edge to x = 640 and its bottom edge to y = 480.
    camera->showFrame(videoFrameFromQImage(codeimages::scene(code, 640 - code.width(), 480 - code.height())));
    auto p = Pipeline::build();
    p.session->startRunning();
    ASSERT_TRUE(p.waitForDeliveries(1));
    EXPECT_EQ(p.delegate->deliveries[0].codes[0].second, "corner");
}

TEST_F(CaptureTest, SeveralCodesInOnePictureAreAllReportedAndFilteredByTheOutputsTypes) {
    QImage picture(900, 500, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The inner block destroys the painter, which ends the painting before the picture is
        // turned into a frame.
        QPainter painter(&picture);
        painter.drawImage(20, 20, codeimages::qr("桌号 8"));
        painter.drawImage(420, 200, codeimages::barcode(ZXing::BarcodeFormat::EAN13, "6901234567892"));
    }
    camera->showFrame(videoFrameFromQImage(picture));

    auto all = Pipeline::build();
    all.session->startRunning();
    ASSERT_TRUE(all.waitForDeliveries(1));
    // A set, so the order of codes within a delivery doesn't matter. A code without a value would
    // enter as "" and fail the comparison.
    std::set<std::string> values;
    for (const auto& [type, value] : all.delegate->deliveries[0].codes) values.insert(value.value_or(""));
    EXPECT_EQ(values, (std::set<std::string>{"桌号 8", "6901234567892"}));
    all.session->stopRunning();

    // The picture still holds the QR code, so a single result shows that the output's type list
    // does the filtering.
    auto onlyEan = Pipeline::build({AVMetadataObjectTypeEAN13Code});
    onlyEan.session->startRunning();
    ASSERT_TRUE(onlyEan.waitForDeliveries(1));
    ASSERT_EQ(onlyEan.delegate->deliveries[0].codes.size(), 1u);
    EXPECT_EQ(onlyEan.delegate->deliveries[0].codes[0].first, AVMetadataObjectTypeEAN13Code);
}

TEST_F(CaptureTest, APictureWithoutCodesReportsNothing) {
    camera->showNothing();
    auto p = Pipeline::build();
    p.session->startRunning();
    // The order matters: send frames, let the decoder finish, then run the main queue. Without the
    // last two steps an empty list would prove nothing, as a result might still be on its way.
    testenv::advance(0.5);
    ASSERT_TRUE(p.session->waitUntilDecoderIdleForTesting());
    testenv::runUntilIdle();
    // With a frame at once and then one each 0.1 s, half a second gives at least the frames at 0,
    // 0.1, 0.2, 0.3 and 0.4 s. The one at 0.5 s falls on the boundary and is not required.
    EXPECT_GE(camera->framesSent(), 5);
    EXPECT_TRUE(p.delegate->deliveries.empty());
    EXPECT_TRUE(p.session->isRunning());
}

// --- delivery rules --------------------------------------------------------------

TEST_F(CaptureTest, TheFirstCodeStopsTheSessionVibratesAndIsDeliveredOnce) {
    auto manual = std::make_shared<HandFedCamera>();
    AVCaptureDevice::setDevicesForTesting(std::vector<std::shared_ptr<AVCaptureDevice>>{manual});
    auto p = Pipeline::build();
    // Can be set only after build, which creates the session.
    p.delegate->stopOnFirst = p.session;
    p.session->startRunning();

    // Two frames read before the main queue gets to the first result: both
    // results are waiting when it does.
    manual->push(codeimages::scene(codeimages::qr("first")));
    // Waiting after each push gets both frames decoded, whatever happens to a frame that arrives
    // while the decoder is busy.
    ASSERT_TRUE(p.session->waitUntilDecoderIdleForTesting());
    manual->push(codeimages::scene(codeimages::qr("second")));
    ASSERT_TRUE(p.session->waitUntilDecoderIdleForTesting());
    testenv::runUntilIdle();

    // The first result reaches the delegate, which stops the session; the second was already
    // queued and has to be dropped because of that stop.
    ASSERT_EQ(p.delegate->deliveries.size(), 1u);
    EXPECT_EQ(p.delegate->deliveries[0].codes[0].second, "first");
    EXPECT_FALSE(p.session->isRunning());
    EXPECT_FALSE(manual->isStreaming());
    EXPECT_EQ(AudioServicesPlayedSystemSounds(), std::vector<SystemSoundID>{4095});
}

TEST_F(CaptureTest, ACodeReadBeforeStopIsNotDeliveredAfterIt) {
    auto manual = std::make_shared<HandFedCamera>();
    AVCaptureDevice::setDevicesForTesting(std::vector<std::shared_ptr<AVCaptureDevice>>{manual});
    auto p = Pipeline::build();
    p.session->startRunning();
    manual->push(codeimages::scene(codeimages::qr("late")));
    ASSERT_TRUE(p.session->waitUntilDecoderIdleForTesting());
    // The result is decoded but still queued at this point, so stopping has to invalidate work
    // that is already waiting.
    p.session->stopRunning();
    testenv::runUntilIdle();
    EXPECT_TRUE(p.delegate->deliveries.empty());

    // Nor after a quick restart: the result belongs to the earlier run.
    p.session->startRunning();
    manual->push(codeimages::scene(codeimages::qr("stale")));
    ASSERT_TRUE(p.session->waitUntilDecoderIdleForTesting());
    // The main queue does not run between stop and restart, so the old result is still pending
    // when the session is running again. Checking isRunning at delivery would let it through; the
    // result has to be tied to its run. No frame is pushed in the new run, so any delivery would
    // be the stale one.
    p.session->stopRunning();
    p.session->startRunning();
    testenv::runUntilIdle();
    EXPECT_TRUE(p.delegate->deliveries.empty());
    EXPECT_TRUE(p.session->isRunning());
}

TEST_F(CaptureTest, ARestartedSessionReadsAgain) {
    camera->showFrame(videoFrameFromQImage(codeimages::scene(codeimages::qr("again"))));
    auto p = Pipeline::build();
    p.delegate->stopOnFirst = p.session;
    p.session->startRunning();
    ASSERT_TRUE(p.waitForDeliveries(1));
    EXPECT_FALSE(p.session->isRunning());
    const int sent = camera->framesSent();
    // At one frame per 0.1 s, a camera still streaming would send about ten more in this second.
    testenv::advance(1.0);
    EXPECT_EQ(camera->framesSent(), sent) << "a stopped session's camera sends no frames";

    p.session->startRunning();
    // The picture hasn't changed, so this also shows that a code read in one run is reported again
    // in the next.
    ASSERT_TRUE(p.waitForDeliveries(2));
    EXPECT_EQ(p.delegate->deliveries[1].codes[0].second, "again");
    EXPECT_EQ(AudioServicesPlayedSystemSounds().size(), 2u);
}

TEST_F(CaptureTest, AReleasedDelegateOrSessionIsNotCalled) {
    auto manual = std::make_shared<HandFedCamera>();
    AVCaptureDevice::setDevicesForTesting(std::vector<std::shared_ptr<AVCaptureDevice>>{manual});
    auto p = Pipeline::build();
    std::weak_ptr<RecordingDelegate> weakDelegate = p.delegate;
    p.session->startRunning();
    manual->push(codeimages::scene(codeimages::qr("nobody")));
    ASSERT_TRUE(p.session->waitUntilDecoderIdleForTesting());
    // Drops the last strong reference while a result for this delegate is already queued.
    p.delegate.reset();
    testenv::runUntilIdle();   // the result finds no delegate
    EXPECT_TRUE(weakDelegate.expired());

    // No wait follows, so the session may be destroyed while this frame is still being decoded.
    manual->push(codeimages::scene(codeimages::qr("gone")));
    p.session.reset();        // joins the reader; its pending result finds no session
    testenv::runUntilIdle();
    // stopRunning was not called: destroying the session has to stop the camera by itself.
    EXPECT_FALSE(manual->isStreaming());
}

// --- set-up and failures -------------------------------------------------------------

TEST_F(CaptureTest, CodeTypesAreOfferedOnlyOnceTheOutputIsInASessionWithACamera) {
    // The offered types depend on the camera input, so the list is checked with the output alone,
    // then in a session without input, and is usable once the input is added.
    auto output = AVCaptureMetadataOutput::output();
    EXPECT_TRUE(output->availableMetadataObjectTypes().empty());
    EXPECT_THROW(output->setMetadataObjectTypes({AVMetadataObjectTypeQRCode}), std::invalid_argument);

    auto session = AVCaptureSession::session();
    session->addOutput(output);
    EXPECT_TRUE(output->availableMetadataObjectTypes().empty());

    AVError error;
    auto input = AVCaptureDeviceInput::deviceInputWithDevice(camera, &error);
    ASSERT_TRUE(input);
    session->addInput(input);
    output->setMetadataObjectTypes(kScannerTypes);
    EXPECT_EQ(output->metadataObjectTypes(), kScannerTypes);
    EXPECT_THROW(output->setMetadataObjectTypes({"com.example.unknown"}), std::invalid_argument);
    EXPECT_EQ(output->metadataObjectTypes(), kScannerTypes) << "a refused list changes nothing";

    // One camera input per session; an input or output belongs to one session.
    auto second = AVCaptureDeviceInput::deviceInputWithDevice(camera, &error);
    EXPECT_FALSE(session->canAddInput(second));
    auto other = AVCaptureSession::session();
    EXPECT_FALSE(other->canAddInput(input));
    EXPECT_FALSE(other->canAddOutput(output));
    // Adding a refused output is ignored, not thrown, and leaves the session's list empty.
    other->addOutput(output);
    EXPECT_TRUE(other->outputs().empty());
}

TEST_F(CaptureTest, NoCameraOrNoPermissionFailsTheDeviceInput) {
    struct Case {
        const char* name;
        bool hasCamera;
        std::optional<AVAuthorizationStatus> status;
        long code;
    };
    const std::vector<Case> cases = {
        {"no camera", false, std::nullopt, AVErrorDeviceNotConnected},
        {"denied", true, AVAuthorizationStatus::Denied, AVErrorApplicationIsNotAuthorizedToUseDevice},
        {"restricted", true, AVAuthorizationStatus::Restricted, AVErrorApplicationIsNotAuthorizedToUseDevice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AVCaptureDevice::setDevicesForTesting(
            c.hasCamera ? std::vector<std::shared_ptr<AVCaptureDevice>>{camera}
                        : std::vector<std::shared_ptr<AVCaptureDevice>>{});
        AVCaptureDevice::setAuthorizationStatusForTesting(c.status);
        auto p = Pipeline::build();
        EXPECT_FALSE(p.session);
        ASSERT_TRUE(p.error);
        EXPECT_EQ(p.error->domain, AVFoundationErrorDomain);
        EXPECT_EQ(p.error->code, c.code);
        EXPECT_FALSE(p.error->localizedDescription.empty());
    }
    // Clears the Restricted status left by the last row; otherwise the check below would fail for
    // lack of permission and not for the unplugged camera.
    AVCaptureDevice::setAuthorizationStatusForTesting(std::nullopt);

    // Unlike the "no camera" row, the device is in the list here but not connected.
    camera->setConnected(false);
    AVCaptureDevice::setDevicesForTesting(std::vector<std::shared_ptr<AVCaptureDevice>>{camera});
    EXPECT_FALSE(Pipeline::build().session) << "an unplugged camera cannot be opened";
}

TEST_F(CaptureTest, ACameraThatFailsWhileRunningStopsTheSessionAndSaysSo) {
    camera->showNothing();
    auto p = Pipeline::build();
    std::vector<Json> posted;
    // Passing the session as the object limits the observer to errors posted by this session.
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(
        AVCaptureSessionRuntimeErrorNotification, p.session.get(),
        [&](const NSNotification& n) { posted.push_back(n.userInfo()); });
    p.session->startRunning();
    testenv::runUntilIdle();
    // Nothing runs the main queue after this line, so the session must have stopped, stored its
    // error and posted the notification by the time the call returns.
    camera->setConnected(false);
    EXPECT_FALSE(p.session->isRunning());
    ASSERT_TRUE(p.session->runtimeError());
    EXPECT_EQ(p.session->runtimeError()->code, AVErrorDeviceNotConnected);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]["code"], AVErrorDeviceNotConnected);
    NSNotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(CaptureTest, TheProgramsCameraImageVariableGivesASimulatedCamera) {
    // Removes the fixture's camera, so that the look-up falls back to the environment variable.
    AVCaptureDevice::resetForTesting();
    const std::string path = codeimages::savePng(
        codeimages::scene(codeimages::barcode(ZXing::BarcodeFormat::EAN8, "96385074")), "env_ean8");
    setenv("MERCHANT_CAMERA_IMAGE", path.c_str(), 1);
    auto device = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    ASSERT_TRUE(std::dynamic_pointer_cast<AVSimulatedCaptureDevice>(device));
    EXPECT_EQ(AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo), device) << "one camera, not one per look-up";

    auto p = Pipeline::build();
    p.session->startRunning();
    ASSERT_TRUE(p.waitForDeliveries(1));
    EXPECT_EQ(p.delegate->deliveries[0].codes[0].second, "96385074");
    p.session->stopRunning();

    // The look-up keeps its camera, as checked above, so a reset is needed before the changed
    // variable can take effect.
    AVCaptureDevice::resetForTesting();
    setenv("MERCHANT_CAMERA_IMAGE", (testenv::dataDirectory() + "/missing.png").c_str(), 1);
    // The capture encloses just the look-up, so the text checked below comes from opening the
    // missing picture.
    testing::internal::CaptureStderr();
    auto missing = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    const std::string said = testing::internal::GetCapturedStderr();
    // The environment belongs to the process and would otherwise carry over into later tests.
    unsetenv("MERCHANT_CAMERA_IMAGE");
    EXPECT_FALSE(missing) << "an unreadable picture is no camera";
    EXPECT_NE(said.find("missing.png"), std::string::npos);
}

// --- preview ---------------------------------------------------------------------------

TEST_F(CaptureTest, ThePreviewLayerShowsTheNewestFrameUnderItsGravity) {
    camera->showFrame(VideoFrame::fromGray(640, 480, Bytes(640 * 480, 200)));
    auto p = Pipeline::build();
    auto layer = AVCaptureVideoPreviewLayer::layerWithSession(p.session);
    int repaints = 0;
    layer->setFrameObserver([&] { ++repaints; });
    layer->setFrame({0, 0, 320, 480});
    // Until a frame has arrived there is no picture size to fit, so the rectangle is empty even
    // though the layer has its bounds.
    EXPECT_TRUE(layer->currentFrame().isNull());
    EXPECT_EQ(layer->videoRect(), AVCaptureVideoPreviewLayer::Rect{});

    p.session->startRunning();
    testenv::advance(0.25);
    // The fourth frame would be due at 0.3 s, after the 0.25 s that have passed.
    EXPECT_EQ(repaints, 3);   // at once, 0.1 s, 0.2 s
    EXPECT_EQ(layer->currentFrame().width, 640);

    struct Case {
        const std::string& gravity;
        AVCaptureVideoPreviewLayer::Rect rect;
    };
    // A 640x480 picture in a 320x480 layer. Resize stretches it to the bounds. Aspect takes the
    // smaller scale, 320/640 = 0.5, giving 320x240 with (480 - 240) / 2 = 120 above it. Fill takes
    // the larger, 480/480 = 1, giving 640x480 with a left edge at (320 - 640) / 2 = -160, so 160
    // is cut off on each side.
    const std::vector<Case> cases = {
        {AVLayerVideoGravityResize, {0, 0, 320, 480}},
        {AVLayerVideoGravityResizeAspect, {0, 120, 320, 240}},
        {AVLayerVideoGravityResizeAspectFill, {-160, 0, 640, 480}},
    };
    for (const auto& c : cases) {
        layer->setVideoGravity(c.gravity);
        EXPECT_EQ(layer->videoRect(), c.rect) << c.gravity;
    }
    // An unknown gravity is ignored, so the value set by the last row stays in force.
    layer->setVideoGravity("sideways");
    EXPECT_EQ(layer->videoGravity(), AVLayerVideoGravityResizeAspectFill);
}

} // namespace
