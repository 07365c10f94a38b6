/*
 * Every way of making an error passes through the three-argument constructor; details, when given,
 * are then moved into a shared immutable Json, so copies of an error share one object, while an
 * error without details holds a null pointer.
 */
#include "Platform/Foundation/NSError.h"

#include "Platform/Foundation/Json.h"

NSError::NSError(std::string domain, long code, std::string localizedDescription)
    : domain_(std::move(domain)), code_(code), localizedDescription_(std::move(localizedDescription)) {}

NSError::NSError(std::string domain, long code, std::string localizedDescription, Json userInfo)
    : NSError(std::move(domain), code, std::move(localizedDescription)) {
    userInfo_ = std::make_shared<const Json>(std::move(userInfo));
}

std::shared_ptr<NSError> NSError::errorWithDomain(std::string domain, long code, std::string localizedDescription) {
    return std::make_shared<NSError>(std::move(domain), code, std::move(localizedDescription));
}

std::shared_ptr<NSError> NSError::errorWithDomain(std::string domain, long code, std::string localizedDescription,
                                                  Json userInfo) {
    return std::make_shared<NSError>(std::move(domain), code, std::move(localizedDescription), std::move(userInfo));
}

const Json& NSError::userInfo() const {
    // The result is a reference, so the fallback has to outlive the call; one static empty object
    // serves all errors without details.
    static const Json empty = Json::object();
    return userInfo_ ? *userInfo_ : empty;
}
