#pragma once
// The upload of a dish or set-meal picture to the store server
// ("web/catering/uploadFile.action" on the session's appNodeUrl, joined with
// exactly one "/", with ";jsessionid="): one multipart part named "img",
// file name "AddImage<date>.jpg", type "image/jpeg".
//
// The picture is encoded as JPEG at quality 1.0, then, while the data is
// longer than kMaxBytes, again at 0.9, 0.8, ... 0.1 and finally 0, where it
// stops whatever the size. The encoder is Qt's image writer unless a test
// gives its own (byte sizes differ between JPEG libraries).
//
// The completion gets (success, path): success when the reply's returnCode
// is "00" and it names the stored picture ("imgPath"); a transport failure,
// another code or a reply without a path is a failure. Signed out, nothing is
// sent and the completion fails at once.

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCSentRequest.h"
#include "Platform/Foundation/HTTPClient.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/UIKit/UIImage.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MCDishPictureUpload {
public:
    using Encoder = std::function<Bytes(const UIImage& image, double quality)>;
    using Completion = std::function<void(bool success, const std::string& path)>;
    static constexpr std::size_t kMaxBytes = 200000;
    static constexpr const char* kPath = "web/catering/uploadFile.action";

    // Qt's image writer at the quality.
    static Encoder defaultEncoder();
    // The encoder of every upload (tests set their own; nullptr: the default).
    static void setEncoder(Encoder encoder);
    static const Encoder& encoder();

    // The JPEG data sent for the picture; `qualities` (when given) receives
    // each quality tried, in order.
    static Bytes compressedJPEG(const UIImage& image, const Encoder& encoder,
                                std::vector<double>* qualities = nullptr);
    // nullopt when the account has no store server or session.
    static std::optional<std::string> uploadURL(const MCAccount& account);
    // "AddImage2016-05-03 10:11:12 +0000.jpg" for the date (UTC).
    static std::string fileName(const NSDate& date);

    // Uploads the picture; answered already when nothing could be sent (the
    // completion has then run with a failure).
    static MCSentRequest upload(const UIImagePtr& image, Completion completion);
};
