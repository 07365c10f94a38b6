/*
 * Finds the resource folder once per process and turns resource names into full paths inside it.
 * The folder is derived from the program's own location, and lookups then probe the disk afresh on
 * each call, with file system errors counting as "not there" rather than throwing.
 */
#include "Platform/Foundation/BuildPaths.h"
#include "Platform/Foundation/NSBundle.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool isDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

fs::path programDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

} // namespace

fs::path NSBundle::locateResources(const fs::path& programDir) {
    // An empty directory means the program's location could not be read; joining it would give a
    // relative "Resources", looked up in the working directory.
    if (!programDir.empty()) {
        fs::path beside = programDir / "Resources";
        if (isDirectory(beside)) return beside;
    }
    return fs::path(buildpaths::sourceDir()) / "Resources";
}

std::shared_ptr<NSBundle> NSBundle::mainBundle() {
    static const std::shared_ptr<NSBundle> bundle =
        std::make_shared<NSBundle>(locateResources(programDirectory()));
    return bundle;
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name, const std::string& type) const {
    if (name.empty()) return std::nullopt;
    const fs::path relative(name);
    if (relative.is_absolute()) return std::nullopt;
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;

    std::string fileName = relative.filename().string();
    // Both "png" and ".png" turn "logo" into "logo.png"; an empty type leaves the name as it is.
    if (!type.empty()) fileName += type.front() == '.' ? type : "." + type;
    const fs::path wanted = relative.parent_path() / fileName;

    if (isRegularFile(resourcePath_ / wanted)) return (resourcePath_ / wanted).string();
    std::vector<fs::path> folders;
    std::error_code ec;
    for (fs::directory_iterator it(resourcePath_, ec), end; !ec && it != end; it.increment(ec))
        if (isDirectory(it->path())) folders.push_back(it->path());
    // Directory iteration has no specified order, so sorting decides which folder wins when
    // several hold the same name.
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders)
        if (isRegularFile(folder / wanted)) return (folder / wanted).string();
    return std::nullopt;
}
