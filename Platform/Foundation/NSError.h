#pragma once
// Errors handed to failure blocks: a domain, a code and a description that can
// be shown, plus optional details.
//
// Codes of the URL loading domain follow the phone platform's numbers, so that
// a time-out reads -1001 and an unreachable host -1004 wherever it is shown as
// text.

#include "Platform/Foundation/Types.h"

#include <memory>
#include <string>

class NSError {
public:
    NSError(std::string domain, long code, std::string localizedDescription, Json userInfo = Json::object())
        : domain_(std::move(domain)), code_(code), localizedDescription_(std::move(localizedDescription)),
          userInfo_(std::move(userInfo)) {}

    static std::shared_ptr<NSError> errorWithDomain(std::string domain, long code,
                                                    std::string localizedDescription,
                                                    Json userInfo = Json::object()) {
        return std::make_shared<NSError>(std::move(domain), code, std::move(localizedDescription),
                                         std::move(userInfo));
    }

    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    const std::string& localizedDescription() const { return localizedDescription_; }
    const Json& userInfo() const { return userInfo_; }

private:
    std::string domain_;
    long code_;
    std::string localizedDescription_;
    Json userInfo_;
};

inline const std::string NSURLErrorDomain = "NSURLErrorDomain";
inline const std::string NSCocoaErrorDomain = "NSCocoaErrorDomain";

enum NSURLErrorCode : long {
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorNotConnectedToInternet = -1009,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorCannotDecodeContentData = -1016,
    NSURLErrorCannotParseResponse = -1017,
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorSecureConnectionFailed = -1200,
};

// A reply body that does not parse (JSON).
inline constexpr long NSPropertyListReadCorruptError = 3840;
