/*
 * Checks which of three environment variables decides the data directory, that the directory is
 * made for the owner alone, and what happens when it exists already or cannot be made. The fixture
 * records the variables before each test, puts them back afterwards, and gives each test a
 * numbered root folder. Tests change the environment and call DataDirectory several times in one
 * process, so its answer has to follow the variables as they stand at each call.
 */
#include "Platform/Foundation/DataDirectory.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Saves and restores the variables that choose the directory.
class DataDirectoryTest : public ::testing::Test {
protected:
    static constexpr const char* kVars[] = {"MERCHANT_DATA_DIR", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (const char* v : kVars) {
            const char* value = std::getenv(v);
            // An unset variable is kept as nullopt, apart from one set to an empty string, so
            // TearDown can unset it again. The value is copied because a later setenv may
            // invalidate the pointer getenv returned.
            saved_.emplace_back(v, value ? std::optional<std::string>(value) : std::nullopt);
        }
        root_ = fs::path(testenv::dataDirectory()) / ("dd-" + std::to_string(counter_++));
        fs::create_directories(root_);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    static mode_t modeOf(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        // The mask drops the file type bits but keeps set-user-ID, set-group-ID and sticky, so a
        // stray special bit also fails a comparison with 0700.
        return st.st_mode & 07777;
    }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    static inline int counter_ = 0;
};

TEST_F(DataDirectoryTest, ChoosesByPrecedenceAndCreatesOwnerOnly) {
    struct Case {
        const char* label;
        std::optional<std::string> merchant, xdg, home;
        std::string expected; // relative to root_
    };
    const std::string r = root_.string();
    const Case cases[] = {
        {"explicit dir wins", r + "/explicit", r + "/xdg", r + "/home", "explicit"},
        {"xdg when no explicit dir", std::nullopt, r + "/xdg", r + "/home", "xdg/merchant"},
        {"empty explicit dir is ignored", std::string(), r + "/xdg2", r + "/home", "xdg2/merchant"},
        {"relative xdg is ignored", std::nullopt, "relative/xdg", r + "/home", "home/.local/share/merchant"},
        {"empty xdg is ignored", std::nullopt, std::string(), r + "/home2", "home2/.local/share/merchant"},
        {"home fallback", std::nullopt, std::nullopt, r + "/home3", "home3/.local/share/merchant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        set("MERCHANT_DATA_DIR", c.merchant);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        const fs::path expected = root_ / c.expected;
        // The cases share one root, so each needs a target no earlier case made: hence xdg2, home2
        // and home3. Otherwise the modes checked below could come from an earlier case.
        ASSERT_FALSE(fs::exists(expected));
        EXPECT_EQ(DataDirectory::path(), expected);
        ASSERT_TRUE(fs::is_directory(expected));
        // The folder and every parent made on the way are owner-only.
        for (fs::path p = expected; p != root_; p = p.parent_path()) EXPECT_EQ(modeOf(p), 0700u) << p;
        EXPECT_EQ(DataDirectory::file("a.bin"), expected / "a.bin");
    }
}

// An existing folder holds the session as well: one open to the group or to
// everyone is closed to the owner; its parents are not the program's.
TEST_F(DataDirectoryTest, ExistingDirectoryIsTightenedToOwnerOnlyAndTrailingSlashIsHarmless) {
    // Group and other bits are taken away and owner bits are left alone: 0750 becomes 0700, while
    // 0500 stays 0500 and gains no write bit.
    const std::pair<mode_t, mode_t> cases[] = {{0755, 0700}, {0777, 0700}, {0750, 0700}, {0700, 0700}, {0500, 0500}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        const fs::path parent = root_ / ("open-" + std::to_string(before));
        const fs::path dir = parent / "shared";
        fs::create_directories(dir);
        ::chmod(parent.c_str(), 0755);
        ::chmod(dir.c_str(), before);
        setenv("MERCHANT_DATA_DIR", (dir.string() + "/").c_str(), 1);
        EXPECT_EQ(DataDirectory::file("x"), dir / "x");
        EXPECT_EQ(modeOf(dir), after);
        EXPECT_EQ(modeOf(parent), 0755u);
        ::chmod(dir.c_str(), 0700);
    }
}

TEST_F(DataDirectoryTest, UncreatableDirectoryIsReportedNotFatal) {
    const fs::path blocker = root_ / "plainfile";
    { std::FILE* f = std::fopen(blocker.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    // A path below a plain file cannot be created even by root, whereas a write-protected parent
    // would not stop root.
    setenv("MERCHANT_DATA_DIR", (blocker / "sub").c_str(), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DataDirectory::path(), blocker / "sub");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot create the data directory"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(blocker / "sub"));
}

} // namespace
