#pragma once
// The upload of one promotion page picture: the JPEG compression of the dish
// picture upload (quality 1.0 stepping down to at most 200,000 bytes, eleven
// encodings at most, the encoder tests may replace), sent as one multipart
// part "img" of type "image/jpeg" with the page's own file names: "header.jpg"
// for the header picture, "AddImage<quality>.jpg" for a block (the final
// quality with six decimals: AddImage1.000000.jpg).
//
// The reply counts only when it is "00" and names the stored picture by a
// relative path (one the mobile site's base can be joined with): anything
// else is a failure, so a page is never saved with a picture that is not
// there or that points elsewhere.

#include "Platform/Foundation/Types.h"
#include "Platform/UIKit/UIImage.h"

#include <functional>
#include <memory>
#include <string>

class MCPromotionPictureUpload {
public:
    struct Compressed {
        std::shared_ptr<const Bytes> data;
        double quality = 1.0; // the quality of the data sent
    };
    using Completion = std::function<void(bool ok, const std::string& path)>;

    // Any thread.
    static Compressed compress(const UIImage& image);
    static std::string blockFileName(double quality);
    // A plain relative path: no scheme, not from the root, no "..", no
    // white space, back slashes or control characters.
    static bool isRelativePicturePath(const std::string& path);
    // Main thread; the completion runs there (at once when `url` is empty).
    static void upload(const std::string& url, const Compressed& picture, const std::string& fileName,
                       Completion completion);
};
