#pragma once
// Access to the user's pictures. On this machine the pictures are the user's
// own files, so access is authorised unless a test (or a setting of the host)
// pins another state. requestAuthorization answers on the main queue.

#include <functional>

enum class PHAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

class PHPhotoLibrary {
public:
    static PHAuthorizationStatus authorizationStatus();
    // Asks the user when not determined yet (here: grants), then answers.
    static void requestAuthorization(std::function<void(PHAuthorizationStatus)> handler);
    // Test-only: the state the library reports (and, for NotDetermined, what
    // the question will answer).
    static void setAuthorizationStatusForTesting(PHAuthorizationStatus status,
                                                 PHAuthorizationStatus answer = PHAuthorizationStatus::Authorized);
    static void resetForTesting();
};
