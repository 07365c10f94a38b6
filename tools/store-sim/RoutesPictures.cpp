// Pictures: GET of a path under "pictures/" on a store's server (template
// pictures, relative to the store's node) or on the mobile site ("/m/...":
// header pictures, rule icons and page pictures) answers the file of that
// name under fixtures/pictures. Only plain names (letters, digits, "_", "-",
// ".", "/" between parts, no "..") of PNG or JPEG files are served.

#include "Sim.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sim {

std::optional<std::pair<std::string, std::string>> fixturePicture(const std::string& fixturesDir,
                                                                  const std::string& path) {
    std::string rest = path;
    if (rest.rfind("/m/", 0) == 0) rest = rest.substr(2);
    const std::string prefix = "/pictures/";
    if (rest.rfind(prefix, 0) != 0) return std::nullopt;
    rest = rest.substr(prefix.size());
    if (rest.empty() || rest.front() == '/' || rest.find("..") != std::string::npos ||
        rest.find("//") != std::string::npos)
        return std::nullopt;
    for (unsigned char ch : rest)
        if (!std::isalnum(ch) && ch != '_' && ch != '-' && ch != '.' && ch != '/') return std::nullopt;
    std::string type;
    const auto dot = rest.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : rest.substr(dot + 1);
    if (ext == "png")
        type = "image/png";
    else if (ext == "jpg" || ext == "jpeg")
        type = "image/jpeg";
    else
        return std::nullopt;
    const auto file = std::filesystem::path(fixturesDir) / "pictures" / rest;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) return std::nullopt;
    return std::make_pair(bytes.str(), type);
}

} // namespace sim
