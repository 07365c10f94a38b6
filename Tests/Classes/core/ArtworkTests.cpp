// Every picture the screens ask for by a fixed name is in Resources/images
// and loads: a missing file would leave a button or a badge blank.
#include "Platform/Foundation/BuildPaths.h"
#include "Platform/UIKit/UIImage.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

std::set<std::string> namedImagesInSources(const std::filesystem::path& root) {
    static const std::regex named(R"re(imageNamed\("([^"]+)"\))re");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), named), end; it != end; ++it)
            names.insert((*it)[1].str());
    }
    return names;
}

TEST(Artwork, EveryImageNamedInTheAppLoads) {
    const std::filesystem::path classes = std::filesystem::path(buildpaths::sourceDir()) / "Classes";
    const auto names = namedImagesInSources(classes);
    ASSERT_GT(names.size(), 50u) << "the scan of " << classes << " found too few names";
    for (const auto& name : names) EXPECT_TRUE(UIImage::imageNamed(name)) << "no picture \"" << name << "\"";
}

} // namespace
