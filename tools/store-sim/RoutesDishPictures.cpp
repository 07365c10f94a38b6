// Dish pictures: "web/catering/uploadFile.action" (a store server path, with
// a session) takes one multipart part "img" holding a JPEG picture and
// answers {"imgPath": "uploads/<hex>.jpg"}; the picture is kept in the world
// (so it survives a restart with a state file) and served at
// "/pictures/uploads/<hex>.jpg", under the picture root of the program.
// Codes: "01" no such part, not JPEG data, or larger than kMaxBytes.

#include "Sim.h"

#include <array>
#include <cstdint>

namespace sim {
namespace {

constexpr std::size_t kMaxBytes = 2 * 1024 * 1024;
constexpr const char* kKey = "uploadedPictures";
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(const std::string& bytes) {
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(buffer >> bits) & 0x3F];
        }
    }
    if (bits > 0) out += kAlphabet[(buffer << (6 - bits)) & 0x3F];
    while (out.size() % 4) out += '=';
    return out;
}

std::string fromBase64(const std::string& text) {
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = i;
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : text) {
        if (value[c] < 0) continue;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value[c]);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

Json upload(Call& c, World& w) {
    const Part* picture = nullptr;
    for (const auto& p : c.parts)
        if (p.name == "img" && !p.filename.empty()) picture = &p;
    if (!picture || picture->content.size() < 3 || picture->content.size() > kMaxBytes ||
        static_cast<unsigned char>(picture->content[0]) != 0xFF || static_cast<unsigned char>(picture->content[1]) != 0xD8)
        return fail("01", "参数错误");
    Json& all = w.data()[kKey];
    if (!all.is_object()) all = Json::object();
    const std::string path = "uploads/" + w.randomHex(16) + ".jpg";
    all[path] = toBase64(picture->content);
    return ok({{"imgPath", path}});
}

} // namespace

SIM_ROUTES({
    {"/web/catering/uploadFile.action", Access::Session, upload},
});

std::optional<std::string> uploadedPicture(World& w, const std::string& path) {
    // Under the picture root, or on the mobile site ("/m/uploads/...": the
    // promotion page's pictures are relative to it).
    std::string key;
    for (const std::string prefix : {"/pictures/", "/m/"})
        if (path.rfind(prefix, 0) == 0) key = path.substr(prefix.size());
    if (key.empty()) return std::nullopt;
    const auto found = w.data().find(kKey);
    if (found == w.data().end() || !found->is_object()) return std::nullopt;
    const auto it = found->find(key);
    if (it == found->end() || !it->is_string()) return std::nullopt;
    return fromBase64(it->get<std::string>());
}


} // namespace sim
