/*
 * Compresses a page picture to JPEG, names it, sends it and judges the server's reply. The caller
 * compresses first, may build a block's file name from the quality that came out, then hands both
 * to the upload. Nothing is kept between calls.
 */
#include "Classes/returncoupon/MCPromotionPictureUpload.h"

#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/LHUploadData.h"
#include "Classes/menu/MCDishPictureUpload.h"
#include "Platform/Foundation/Json.h"

#include <cstdio>

MCPromotionPictureUpload::Compressed MCPromotionPictureUpload::compress(const UIImage& image) {
    std::vector<double> qualities;
    Compressed out;
    out.data = std::make_shared<const Bytes>(
        MCDishPictureUpload::compressedJPEG(image, MCDishPictureUpload::encoder(), &qualities));
    // The last quality listed is taken as that of the returned bytes; with none listed the default
    // 1.0 stays.
    if (!qualities.empty()) out.quality = qualities.back();
    return out;
}

std::string MCPromotionPictureUpload::blockFileName(double quality) {
    char text[64];
    std::snprintf(text, sizeof text, "AddImage%f.jpg", quality);
    return text;
}

bool MCPromotionPictureUpload::isRelativePicturePath(const std::string& path) {
    // The empty test comes first because front() on an empty string is undefined.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos) return false;
    // Read as unsigned, so UTF-8 bytes from 0x80 up do not turn negative and fall under the blank
    // test.
    for (unsigned char ch : path)
        if (ch <= ' ' || ch == 0x7F || ch == '\\' || ch == ':' || ch == '?' || ch == '#') return false;
    return true;
}

void MCPromotionPictureUpload::upload(const std::string& url, const Compressed& picture, const std::string& fileName,
                                      Completion completion) {
    if (url.empty() || !picture.data) {
        if (completion) completion(false, "");
        return;
    }
    auto part = std::make_shared<LHUploadData>();
    part->data = picture.data;
    part->fieldName = "img";
    part->fileName = fileName;
    part->mimeType = "image/jpeg";
    MCHttpUtil::upload(
        url, Json::object(), {part},
        [completion](const Json& reply) {
            if (!completion) return;
            // A missing member or one that is not text reads as "", so it fails the tests below
            // instead of throwing.
            const auto text = [&reply](const char* key) -> std::string {
                if (!reply.is_object()) return "";
                const auto it = reply.find(key);
                return it != reply.end() && it->is_string() ? it->get<std::string>() : "";
            };
            const std::string path = text("imgPath");
            // A refused path is still handed on, so the flag has to be looked at first.
            completion(text("returnCode") == "00" && isRelativePicturePath(path), path);
        },
        [completion](const std::shared_ptr<NSError>&) {
            if (completion) completion(false, "");
        });
}
