/*
 * Holds a process-wide photo permission state and a preset answer, and delivers the outcome of a
 * request later through the main queue.
 */
#include "Platform/Device/PHPhotoLibrary.h"

#include "Platform/Foundation/RunLoop.h"

namespace {
PHAuthorizationStatus gStatus = PHAuthorizationStatus::Authorized;
PHAuthorizationStatus gAnswer = PHAuthorizationStatus::Authorized;
} // namespace

PHAuthorizationStatus PHPhotoLibrary::authorizationStatus() { return gStatus; }

void PHPhotoLibrary::requestAuthorization(std::function<void(PHAuthorizationStatus)> handler) {
    // The preset answer replaces only an undetermined state, and it sticks for later calls. The
    // status is then copied, so a change before the handler runs does not alter what it receives.
    if (gStatus == PHAuthorizationStatus::NotDetermined) gStatus = gAnswer;
    const PHAuthorizationStatus status = gStatus;
    MainQueue::async([handler = std::move(handler), status] {
        if (handler) handler(status);
    });
}

void PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatus status, PHAuthorizationStatus answer) {
    gStatus = status;
    gAnswer = answer;
}

void PHPhotoLibrary::resetForTesting() {
    gStatus = PHAuthorizationStatus::Authorized;
    gAnswer = PHAuthorizationStatus::Authorized;
}
