#pragma once
// The error a capture call hands back when it cannot do what was asked.

#include <string>

inline const std::string AVFoundationErrorDomain = "AVFoundationErrorDomain";

enum AVErrorCode : long {
    AVErrorDeviceNotConnected = -11814,
    AVErrorDeviceAlreadyUsedByAnotherSession = -11804,
    AVErrorApplicationIsNotAuthorizedToUseDevice = -11852,
    AVErrorSessionWasInterrupted = -11818,
};

struct AVError {
    std::string domain = AVFoundationErrorDomain;
    long code = 0;
    std::string localizedDescription;
};
