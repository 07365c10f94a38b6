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
    // An error with an empty dictionary of details.
    NSError(std::string domain, long code, std::string localizedDescription);
    NSError(std::string domain, long code, std::string localizedDescription, Json userInfo);

    static std::shared_ptr<NSError> errorWithDomain(std::string domain, long code,
                                                    std::string localizedDescription);
    static std::shared_ptr<NSError> errorWithDomain(std::string domain, long code,
                                                    std::string localizedDescription, Json userInfo);

    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    const std::string& localizedDescription() const { return localizedDescription_; }
    // The details given, else an empty dictionary.
    const Json& userInfo() const;

private:
    std::string domain_;
    long code_;
    std::string localizedDescription_;
    std::shared_ptr<const Json> userInfo_; // nullptr: the empty dictionary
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
