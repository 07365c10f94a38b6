// Saving pictures to the album folder: new files that read back as the same
// picture, the answer always later on the main queue, and the failures.

#include "Platform/Device/PHPhotoLibrary.h"
#include "Platform/Device/PhotoAlbum.h"
#include "Platform/Foundation/DataDirectory.h"
#include "Platform/UIKit/CGContext.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

// Draws single-pixel squares on a clear ground, on even rows only, shifted by one column on every
// second of those rows. With side 4, row 0 fills x = 0 and 2, row 2 fills x = 1 and 3, and rows 1
// and 3 stay clear.
UIImagePtr checkerImage(int side) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(side, side), false, 1);
    CGContext* ctx = UIGraphicsGetCurrentContext();
    ctx->setShouldAntialias(false);
    ctx->setFillColor(UIColor::colorWithRGB(0x165EB5, 1.0));
    for (int y = 0; y < side; y += 2)
        for (int x = (y / 2) % 2; x < side; x += 2) ctx->fillRect(CGRectMake(x, y, 1, 1));
    // The picture has to be taken while its context is still current, before the End call below.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

class PhotoAlbumTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = DataDirectory::path() / "album-test" / "鹭禾商户";
        // Removing the parent, not just the folder, also clears a plain file standing at the
        // folder's path and the home directory one test builds beside it.
        fs::remove_all(folder.parent_path());
        PhotoAlbum::setDirectoryForTesting(folder);
        PhotoAlbum::setSaverForTesting(nullptr);
        PHPhotoLibrary::resetForTesting();
    }
    void TearDown() override {
        PhotoAlbum::setDirectoryForTesting(std::nullopt);
        PHPhotoLibrary::resetForTesting();
        fs::remove_all(folder.parent_path());
    }

    // Saves and waits for the answer; the answer must not come before the call returns.
    std::shared_ptr<NSError> save(const UIImagePtr& image) {
        bool answered = false, returned = false, answeredBeforeReturn = false;
        std::shared_ptr<NSError> error;
        UIImageWriteToSavedPhotosAlbum(image, [&](const std::shared_ptr<NSError>& e) {
            answered = true;
            // returned is set only after the save call comes back, so a completion run from inside
            // that call still sees it false.
            answeredBeforeReturn = !returned;
            error = e;
        });
        returned = true;
        // The completion refers to locals of this function, so the function has to wait for it
        // before returning.
        EXPECT_TRUE(testenv::runUntil([&] { return answered; }));
        EXPECT_FALSE(answeredBeforeReturn) << "the album answers later, on the main queue";
        return error;
    }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        // A missing folder, or a file in its place, counts as no pictures; a directory_iterator on
        // it would throw.
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path());
        return out;
    }

    fs::path folder;
};

TEST_F(PhotoAlbumTest, EachSaveIsANewFileThatReadsBackAsThePicture) {
    auto image = checkerImage(33);
    EXPECT_EQ(save(image), nullptr);
    EXPECT_EQ(save(image), nullptr);
    const auto saved = files();
    ASSERT_EQ(saved.size(), 2u) << "the second save did not replace the first";
    // Directory order is unspecified, which does not matter here: both files must hold the same
    // picture.
    for (const auto& path : saved) {
        EXPECT_EQ(path.extension(), ".png");
        auto back = UIImage::imageWithContentsOfFile(path.string());
        ASSERT_TRUE(back) << path;
        ASSERT_EQ(back->pixelWidth(), 33);
        ASSERT_EQ(back->pixelHeight(), 33);
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x) {
                const std::uint32_t p = back->pixelARGB(x, y);
                // ASSERT stops at the first wrong pixel; EXPECT could report up to 33 x 33 = 1089
                // failures for one file.
                ASSERT_EQ(p, image->pixelARGB(x, y)) << x << "," << y;
            }
    }
}

TEST_F(PhotoAlbumTest, FailuresAnswerWithAnErrorAndWriteNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        UIImagePtr image;
        long code;
    };
    const std::vector<Case> cases = {
        {"no picture", [] {}, nullptr, PhotoAlbum::NoImage},
        {"access denied", [] { PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatus::Denied); },
         checkerImage(8), PhotoAlbum::AccessDenied},
        {"the user refuses when asked",
         [] {
             // The first status is the one in force before the save, the second the user's answer
             // once asked.
             PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatus::NotDetermined,
                                                              PHAuthorizationStatus::Denied);
         },
         checkerImage(8), PhotoAlbum::AccessDenied},
        {"a file where the folder should be",
         [this] {
             // Only the parent is created, so the file can take the folder's own path and block
             // it.
             fs::create_directories(folder.parent_path());
             std::ofstream(folder) << "not a folder";
         },
         checkerImage(8), PhotoAlbum::WriteFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture object, so SetUp() is run again by hand; otherwise a denied
        // status would carry over into the next case.
        SetUp();
        c.arrange();
        auto error = save(c.image);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), PhotoAlbum::kErrorDomain);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_FALSE(error->localizedDescription().empty());
        EXPECT_TRUE(files().empty());
    }

    // Asked and granted: saved.
    SetUp();
    PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatus::NotDetermined, PHAuthorizationStatus::Authorized);
    EXPECT_EQ(save(checkerImage(8)), nullptr);
    EXPECT_EQ(files().size(), 1u);
}

TEST_F(PhotoAlbumTest, TheAlbumIsAFolderOfTheUsersPictures) {
    // Drops the override made by SetUp(), so that directory() has to work out the path from the
    // environment.
    PhotoAlbum::setDirectoryForTesting(std::nullopt);
    const fs::path home = DataDirectory::path() / "album-test" / "home";
    fs::create_directories(home / ".config");
    fs::create_directories(home / "图片");
    // $HOME is written literally into the file; the expected path shows it replaced by the value
    // of HOME.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/图片\"\n";
    // The old values are copied into strings because a later setenv() may invalidate the pointer
    // getenv() returned.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string keptConfig = oldConfig ? oldConfig : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    const fs::path dir = PhotoAlbum::directory();
    setenv("HOME", oldHome.c_str(), 1);
    if (oldConfig) setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(dir, home / "图片" / "鹭禾商户");
}

TEST_F(PhotoAlbumTest, ADoubleTakesThePictureAndAnswersWhenItLikes) {
    UIImagePtr taken;
    PhotoAlbumCompletion later;
    PhotoAlbum::setSaverForTesting([&](const UIImagePtr& image, PhotoAlbumCompletion completion) {
        taken = image;
        later = std::move(completion);
    });
    auto image = checkerImage(4);
    bool answered = false;
    UIImageWriteToSavedPhotosAlbum(image, [&](const std::shared_ptr<NSError>& e) { answered = e == nullptr; });
    // Draining the loop shows that no answer is waiting there while the double still holds the
    // completion.
    testenv::runUntilIdle();
    EXPECT_EQ(taken, image);
    EXPECT_FALSE(answered);
    later(nullptr);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(files().empty()) << "nothing written by the album itself";
    // The double refers to locals of this test and TearDown() does not remove it, so it is taken
    // out here.
    PhotoAlbum::setSaverForTesting(nullptr);
}

} // namespace
