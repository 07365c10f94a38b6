// Resets of the process-wide singletons, run before every test (after the run
// loop, notification centre, user defaults and UIKit state are reset), so that
// each test starts as a fresh launch of the app would.

#include "Tests/support/TestEnvironment.h"

#include "Classes/core/MCDBManager.h"
#include "Classes/core/MCServerPaths.h"
#include "Classes/kits/MCDateUtil.h"
#include "Platform/Device/AVCaptureDevice.h"
#include "Platform/Device/AudioServices.h"
#include "Platform/Device/CBSimulatedCentral.h"
#include "Platform/Device/PHPhotoLibrary.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/HTTPClient.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIImagePickerController.h"

namespace testenv {

void resetSingletons() {
    // No reply of an earlier test may reach this one (its late "111" would
    // start a silent re-login against this test's session).
    HTTPClient::cancelAllForTesting();
    NSDate::clearNowForTesting();
    MCServerPaths::resetForTesting();
    BuildSettings::resetForTesting();
    MCDateUtil::resetForTesting();
    MCDBManager::resetForTesting();
    AVCaptureDevice::resetForTesting();
    AudioServicesResetForTesting();
    // No test reaches for the machine's Bluetooth adapter.
    CBSimulatedWorld::shared().resetForTesting();
    CBCentralManager::setBackendForTesting(CBBackend::Simulated);
    // Pictures: the library authorised, no chooser, no remote picture in
    // memory (the disk cache is the test's to clear).
    PHPhotoLibrary::resetForTesting();
    UIImagePickerController::setLibraryChooser(nullptr);
    RemoteImageLoader::resetForTesting();
}

} // namespace testenv
