#pragma once
// Saving a picture to the photo album. On this machine the album is a folder
// of the user's Pictures folder named for the application
// (<Pictures>/鹭禾商户, the Pictures folder as the desktop names it, else
// ~/Pictures); each picture is a new PNG file there, never overwriting one
// that exists.
//
// The write runs on the global queue; the completion comes later on the main
// queue, never before the call returns: no error when the file was written,
// else an error that says why (no picture, no access to the pictures, the
// folder or the file could not be written).
//
// Tests put a double in place of the writer (setSaverForTesting) or point the
// album at a folder of their own (setDirectoryForTesting).

#include "Platform/Foundation/NSError.h"
#include "Platform/UIKit/UIImage.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using PhotoAlbumCompletion = std::function<void(const std::shared_ptr<NSError>& error)>;

// UIImageWriteToSavedPhotosAlbum: saves the image, then calls the completion
// (when given) on the main queue.
void UIImageWriteToSavedPhotosAlbum(const UIImagePtr& image, PhotoAlbumCompletion completion);

namespace PhotoAlbum {

inline const char* const kErrorDomain = "PhotoAlbumErrorDomain";
enum ErrorCode : long { NoImage = 1, AccessDenied = 2, WriteFailed = 3 };

// The album's folder name inside the Pictures folder.
inline const char* const kFolderName = "鹭禾商户";

// The album folder: the test folder when one is set, else
// <Pictures>/<kFolderName>.
std::filesystem::path directory();

// Writes the image as a new PNG file in `folder` (made when missing) and
// answers its path, or the error. Runs on the calling thread.
struct WriteResult {
    std::optional<std::filesystem::path> path;
    std::shared_ptr<NSError> error;
};
WriteResult writeImage(const UIImage& image, const std::filesystem::path& folder);

// Test-only: a saver in place of the album (nullptr: the album again). It is
// handed the image and the completion and answers when it likes.
using Saver = std::function<void(const UIImagePtr& image, PhotoAlbumCompletion completion)>;
void setSaverForTesting(Saver saver);
// Test-only: the folder pictures are written to (nullopt: the user's album).
void setDirectoryForTesting(std::optional<std::filesystem::path> folder);

} // namespace PhotoAlbum
