/*
 * Saves an image as a new PNG file in the album folder and reports the outcome through a
 * completion on the main queue. A save passes the image check, then the permission check, which
 * may first have to ask, and then encodes and writes on a background queue. Tests can replace the
 * whole save or just the folder; both overrides are shared state behind one mutex.
 */
#include "Platform/Device/PhotoAlbum.h"

#include "Platform/Device/PHPhotoLibrary.h"
#include "Platform/Foundation/NSOperationQueue.h"
#include "Platform/Foundation/RunLoop.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <mutex>
#include <system_error>

namespace {

std::mutex gMutex;
PhotoAlbum::Saver gSaver;
std::optional<std::filesystem::path> gDirectory;

std::shared_ptr<NSError> albumError(PhotoAlbum::ErrorCode code, const std::string& text) {
    return NSError::errorWithDomain(PhotoAlbum::kErrorDomain, code, text);
}

// Posting to the main queue means the completion does not run inside the caller's own call, even
// for an immediate refusal. An empty completion is accepted.
void answer(PhotoAlbumCompletion completion, std::shared_ptr<NSError> error) {
    MainQueue::async([completion = std::move(completion), error = std::move(error)] {
        if (completion) completion(error);
    });
}

void writeInBackground(const UIImagePtr& image, PhotoAlbumCompletion completion) {
    // The folder is fixed before the work is queued, so changing the override afterwards does not
    // redirect a save already under way. The image is dereferenced unchecked in the task, so
    // callers must have ruled out null.
    const std::filesystem::path folder = PhotoAlbum::directory();
    GlobalQueue::async([image, folder, completion = std::move(completion)]() mutable {
        auto result = PhotoAlbum::writeImage(*image, folder);
        answer(std::move(completion), result.error);
    });
}

} // namespace

void UIImageWriteToSavedPhotosAlbum(const UIImagePtr& image, PhotoAlbumCompletion completion) {
    PhotoAlbum::Saver saver;
    {
        std::lock_guard lock(gMutex);
        // Copied so that the saver runs with the mutex released; a saver that called
        // setSaverForTesting or directory() would otherwise deadlock.
        saver = gSaver;
    }
    // The replacement comes before the image and permission checks, so it may receive a null
    // image, and it takes over responsibility for the completion.
    if (saver) {
        saver(image, std::move(completion));
        return;
    }
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) {
        answer(std::move(completion), albumError(PhotoAlbum::NoImage, "没有可保存的图片"));
        return;
    }
    auto denied = [](PHAuthorizationStatus s) {
        return s == PHAuthorizationStatus::Denied || s == PHAuthorizationStatus::Restricted;
    };
    const PHAuthorizationStatus status = PHPhotoLibrary::authorizationStatus();
    if (denied(status)) {
        answer(std::move(completion), albumError(PhotoAlbum::AccessDenied, "没有访问相册的权限"));
        return;
    }
    if (status == PHAuthorizationStatus::NotDetermined) {
        PHPhotoLibrary::requestAuthorization([image, completion, denied](PHAuthorizationStatus answered) mutable {
            // An answer that is still undetermined is refused just like a denial.
            if (denied(answered) || answered == PHAuthorizationStatus::NotDetermined)
                answer(std::move(completion), albumError(PhotoAlbum::AccessDenied, "没有访问相册的权限"));
            else
                writeInBackground(image, std::move(completion));
        });
        return;
    }
    writeInBackground(image, std::move(completion));
}

namespace PhotoAlbum {

std::filesystem::path directory() {
    {
        std::lock_guard lock(gMutex);
        // An override is used exactly as given; kFolderName is appended only to the default
        // pictures folder.
        if (gDirectory) return *gDirectory;
    }
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty()) pictures = QDir::home().filePath("Pictures");
    return std::filesystem::path(pictures.toStdString()) / kFolderName;
}

WriteResult writeImage(const UIImage& image, const std::filesystem::path& folder) {
    WriteResult result;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        result.error = albumError(WriteFailed, "无法创建相册文件夹");
        return result;
    }
    // Encoding comes before any file is opened, so an image that yields no data leaves no empty
    // file behind.
    const Bytes png = image.pngData();
    if (png.empty()) {
        result.error = albumError(NoImage, "没有可保存的图片");
        return result;
    }
    // A new file each time: the next free name of this second.
    const std::string stem = "IMG_" + QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss").toStdString();
    // The first try has no suffix, the second ends in "_2", and the last in "_1000".
    for (int n = 1; n <= 1000; ++n) {
        const std::string name = stem + (n == 1 ? std::string() : "_" + std::to_string(n)) + ".png";
        const std::filesystem::path path = folder / name;
        QFile file(QString::fromStdString(path.string()));
        // NewOnly makes the open fail if the name exists, so a picture is not overwritten even if
        // another process takes the name first. A taken name moves on to the next number; any
        // other failure ends the loop, since a new name is unlikely to help.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists()) continue;
            break;
        }
        const auto size = static_cast<qint64>(png.size());
        // A short write counts as failure, and the flush brings buffered errors out before success
        // is reported. The partial file is then removed.
        const bool written = file.write(reinterpret_cast<const char*>(png.data()), size) == size && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            file.remove();
            break;
        }
        result.path = path;
        return result;
    }
    // Reached after a failed open or write, or when all thousand names are taken.
    result.error = albumError(WriteFailed, "无法写入相册");
    return result;
}

// An empty saver brings back the normal save path.
void setSaverForTesting(Saver saver) {
    std::lock_guard lock(gMutex);
    gSaver = std::move(saver);
}

void setDirectoryForTesting(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(gMutex);
    gDirectory = std::move(folder);
}

} // namespace PhotoAlbum
