// The text of a scanned code as the homes read it: a staff device's
// authorisation code (percent-decoded, then its two ids) and a desk sticker
// (an address with the store id and desk number).

#include "fuzz/FuzzSupport.h"

#include "Classes/core/MCHomeScanSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string code(fuzz::text(data, size));
    const MCAuthCodeReading auth = MCReadAuthCode(code);
    if (auth.kind == MCAuthCodeReading::Ids && (auth.authId.empty() || auth.regId.empty()))
        fuzz::fail("an authorisation code read without both ids");
    if (auto plain = MCRemovingPercentEncoding(code)) {
        // Decoding removes escapes only: never longer than the text.
        if (plain->size() > code.size()) fuzz::fail("percent-decoding made the text longer");
    }
    const MCDeskStickerReading sticker = MCReadDeskSticker(code, std::string("E1001"));
    if (!sticker.message && (sticker.entId != "E1001" || sticker.deskNum.empty()))
        fuzz::fail("a sticker of another store or without a desk was taken");
    (void)MCReadDeskSticker(code, std::nullopt);
    return 0;
}
