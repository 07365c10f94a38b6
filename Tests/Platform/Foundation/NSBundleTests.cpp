/*
 * Checks how NSBundle turns a name and a type into a path, and how the Resources folder itself is
 * located. The fixture gives each test an empty folder of its own, which the test fills before it
 * asks for paths. The last test uses no fixture, because it looks at the project's real Resources
 * folder.
 */
#include "Platform/Foundation/BuildPaths.h"
#include "Platform/Foundation/NSBundle.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path resourcesDir() { return fs::path(buildpaths::sourceDir()) / "Resources"; }

class NSBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(testenv::dataDirectory()) / "bundle" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // What an earlier run left behind could change a lookup, and a leftover link would make
        // create_directory_symlink throw.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void touch(const fs::path& rel) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << rel.string();
    }
    fs::path root_;
};

TEST_F(NSBundleTest, FindsResourcesByNameInTheFolderAndTheFoldersInside) {
    const fs::path res = root_ / "Resources";
    for (const char* f : {"agreement.html", "images/logo.png", "images/logo@2x.png", "images/agreement.html",
                          "db/coupon.sql", "zz/logo.png", "Makefile"})
        touch(fs::path("Resources") / f);
    // This folder fits the name and type of the folder/png case, so only a look at what the path
    // is can turn it down.
    fs::create_directories(res / "images" / "folder.png");
    // It lies one level above res, just where ../secret, images/../../secret and the absolute path
    // lead. Those cases therefore fail because of the bundle's boundary and not because the file
    // is absent.
    touch("secret.txt"); // outside the bundle
    NSBundle bundle(res);

    const struct {
        std::string name;
        std::string type;
        std::optional<fs::path> expected;
    } cases[] = {
        {"agreement", "html", res / "agreement.html"},   // the folder itself wins
        {"agreement", ".html", res / "agreement.html"},  // a leading dot is allowed
        {"agreement.html", "", res / "agreement.html"},
        {"logo", "png", res / "images/logo.png"},         // folders in name order: images before zz
        {"logo@2x", "png", res / "images/logo@2x.png"},
        {"coupon", "sql", res / "db/coupon.sql"},
        {"images/logo", "png", res / "images/logo.png"},
        {"Makefile", "", res / "Makefile"},
        {"logo", "jpg", std::nullopt},
        {"folder", "png", std::nullopt},                  // a folder is no resource
        {"images", "", std::nullopt},
        {"../secret", "txt", std::nullopt},
        {"images/../../secret", "txt", std::nullopt},
        {(root_ / "secret").string(), "txt", std::nullopt},
        {"", "png", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.type);
        auto found = bundle.pathForResource(c.name, c.type);
        if (c.expected) {
            ASSERT_TRUE(found);
            EXPECT_EQ(fs::path(*found), *c.expected);
        } else {
            EXPECT_FALSE(found) << *found;
        }
    }
    EXPECT_EQ(bundle.imagesDirectory(), res / "images");
    EXPECT_FALSE(NSBundle(root_ / "missing").pathForResource("logo", "png"));
}

TEST_F(NSBundleTest, ResourcesBesideTheProgramComeFirst) {
    const fs::path program = root_ / "bin";
    fs::create_directories(program);
    // With no Resources folder beside the program, or with an empty program path, the project's
    // own folder is the fallback.
    EXPECT_EQ(NSBundle::locateResources(program), resourcesDir());
    EXPECT_EQ(NSBundle::locateResources(fs::path()), resourcesDir());
    // A link, as the build makes it, counts as the folder.
    fs::create_directory_symlink(resourcesDir(), program / "Resources");
    // The answer is the path of the link itself, not of the folder it points to.
    EXPECT_EQ(NSBundle::locateResources(program), program / "Resources");
}

TEST(NSBundle, MainBundleIsTheProjectsResourcesFolder) {
    const fs::path path = NSBundle::mainBundle()->resourcePath();
    ASSERT_TRUE(fs::is_directory(path)) << path;
    // Both sides are made canonical because the bundle may reach the folder through a link, which
    // a plain comparison would call different.
    EXPECT_EQ(fs::canonical(path), fs::canonical(resourcesDir()));
    EXPECT_TRUE(fs::is_directory(NSBundle::mainBundle()->imagesDirectory()));
}

} // namespace
