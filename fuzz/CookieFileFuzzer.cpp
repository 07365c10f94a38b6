// The cookie file as the program finds it at start: any bytes in
// "cookies.json", read by NSHTTPCookieStorage, then the cookies of a store's
// URL asked for as a request does. A file that cannot be read is moved aside
// and the storage starts empty.

#include "fuzz/FuzzSupport.h"

#include "Platform/Foundation/NSHTTPCookieStorage.h"

#include <fstream>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dir = fuzz::dataDirectory() / "cookies";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    const auto file = dir / NSHTTPCookieStorage::kFileName;
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    NSHTTPCookieStorage storage(file);
    const auto all = storage.cookies();
    const auto sent = storage.cookiesForURL("http://127.0.0.1:8090/s1/web/companyInfo/update.action");
    if (sent.size() > all.size()) fuzz::fail("more cookies sent than stored");
    storage.setCookie({"JSESSIONID", "A", "127.0.0.1", "/", false, true, std::nullopt});
    NSHTTPCookieStorage again(file);
    bool found = false;
    for (const auto& c : again.cookies()) found = found || (c.name == "JSESSIONID" && c.value == "A");
    if (!found) fuzz::fail("a stored cookie was not read back");
    return 0;
}
