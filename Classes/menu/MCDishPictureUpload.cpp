/*
 * Turns a picture into a size-limited JPEG and sends it as a multipart request, reporting the
 * result through a completion. The upload drives the rest: it needs a signed-in account for the
 * address, runs the picture through the current encoder, names the part after the present time and
 * then judges the reply. The installed encoder is the only state kept here, and the whole process
 * shares it.
 */
#include "Classes/menu/MCDishPictureUpload.h"

#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/LHUploadData.h"
#include "Platform/Foundation/Json.h"

#include <ctime>

namespace {
MCDishPictureUpload::Encoder& installedEncoder() {
    static MCDishPictureUpload::Encoder encoder;
    return encoder;
}
} // namespace

MCDishPictureUpload::Encoder MCDishPictureUpload::defaultEncoder() {
    return [](const UIImage& image, double quality) { return image.jpegData(quality); };
}

void MCDishPictureUpload::setEncoder(Encoder encoder) { installedEncoder() = std::move(encoder); }

// An empty std::function tests false, which is how setEncoder(nullptr) leads back to the fallback.
const MCDishPictureUpload::Encoder& MCDishPictureUpload::encoder() {
    static const Encoder fallback = defaultEncoder();
    return installedEncoder() ? installedEncoder() : fallback;
}

Bytes MCDishPictureUpload::compressedJPEG(const UIImage& image, const Encoder& encode, std::vector<double>* qualities) {
    // Tenths counted as integers, so the steps are exactly 1.0, 0.9, ... 0.
    Bytes data;
    for (int tenths = 10; tenths >= 0; --tenths) {
        const double quality = tenths / 10.0;
        if (qualities) qualities->push_back(quality);
        // Each round encodes the original picture, not the previous result, so losses don't add
        // up. With 260000 bytes at 1.0 and 190000 at 0.9, the loop ends after two rounds.
        data = encode(image, quality);
        if (data.size() <= kMaxBytes) break;
    }
    return data;
}

std::optional<std::string> MCDishPictureUpload::uploadURL(const MCAccount& account) {
    if (!account.appNodeUrl || account.appNodeUrl->empty() || !account.sessionId || account.sessionId->empty())
        return std::nullopt;
    return MCHttpUtil::URLWithPath(*account.appNodeUrl, kPath) + ";jsessionid=" + *account.sessionId;
}

std::string MCDishPictureUpload::fileName(const NSDate& date) {
    const std::time_t seconds = static_cast<std::time_t>(date.timeIntervalSince1970());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    // The "+0000" is literal text, true only because gmtime_r filled in UTC fields.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return std::string("AddImage") + text + ".jpg";
}

MCSentRequest MCDishPictureUpload::upload(const UIImagePtr& image, Completion completion) {
    const auto account = MCAccount::currentAccount();
    const auto url = account ? uploadURL(*account) : std::nullopt;
    if (!image || !url) {
        // The completion runs before upload returns here, so a caller must have its own state
        // ready first.
        if (completion) completion(false, "");
        return MCSentRequest::answered();
    }
    auto part = std::make_shared<LHUploadData>();
    part->data = std::make_shared<const Bytes>(compressedJPEG(*image, encoder()));
    part->fieldName = "img";
    part->fileName = fileName(NSDate::now());
    part->mimeType = "image/jpeg";
    return MCHttpUtil::upload(
        *url, Json::object(), {part},
        [completion](const Json& reply) {
            if (!completion) return;
            // A missing key or a value that is no string gives nullopt, which equals no text: a
            // numeric returnCode counts as a failure.
            const auto text = [&reply](const char* key) -> std::optional<std::string> {
                if (!reply.is_object()) return std::nullopt;
                const auto it = reply.find(key);
                if (it == reply.end() || !it->is_string()) return std::nullopt;
                return it->get<std::string>();
            };
            const std::string path = text("imgPath").value_or("");
            // A success that names no stored picture would save the dish without it.
            completion(text("returnCode") == "00" && !path.empty(), path);
        },
        [completion](const std::shared_ptr<NSError>&) {
            if (completion) completion(false, "");
        });
}
