/*
 * Reads scanned codes and builds the ordering screens that follow a scan. One reader takes the two
 * ids out of an authorisation code, another checks a desk sticker against the store of the
 * session. The sticker path runs from the reader through the loading of the desk's data to the
 * menu screen, and falls back to choosing a desk by hand when the sticker can't be used. Menu and
 * desk chooser come from the order storyboard and are set up through their interfaces.
 */
#include "Classes/core/MCHomeScanSupport.h"

#include "Classes/core/MCAccount.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSURL+KTExtenstion.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "Platform/Foundation/TextEncoding.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <vector>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The part of the text after its first "?"; none without one.
std::optional<std::string> afterQuestionMark(const std::string& text) {
    const auto at = text.find('?');
    if (at == std::string::npos) return std::nullopt;
    return text.substr(at + 1);
}

// Keeps empty parts: "a&&b" gives three, and an empty text gives one empty part, so the result is
// never empty.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

// Strict decoding: one malformed escape rejects the whole text. "a%41" becomes "aA", since 4 * 16
// + 1 = 65.
std::optional<std::string> MCRemovingPercentEncoding(const std::string& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes.push_back(text[i]);
            continue;
        }
        // An escape needs two more characters, so a text ending in "%" or "%4" is rejected before
        // anything past its end is read.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    // Escapes can produce arbitrary bytes; text that doesn't convert as UTF-8 is refused.
    if (!TextEncoding::toUtf8(bytes, "UTF-8")) return std::nullopt;
    return bytes;
}

MCAuthCodeReading MCReadAuthCode(const std::optional<std::string>& code) {
    MCAuthCodeReading reading;
    const std::optional<std::string> decoded = code ? MCRemovingPercentEncoding(*code) : std::nullopt;
    if (!decoded) {
        // Nothing to split: no id can be found.
        reading.kind = MCAuthCodeReading::MissingIds;
        return reading;
    }
    // The ids stand behind the second question mark. "x?y?authId=1&regId=2" leaves
    // "authId=1&regId=2", which gives the ids 1 and 2. Decoding came first, so an escaped "?" or
    // "&" separates just like a plain one.
    const auto first = afterQuestionMark(*decoded);
    const auto second = first ? afterQuestionMark(*first) : std::nullopt;
    // With fewer than two question marks, or no "&" behind them, the reading keeps the kind it was
    // created with, which differs from an id that is missing.
    if (!second) return reading;
    const auto parts = split(*second, '&');
    if (parts.size() < 2) return reading;
    static const std::string authKey = "authId=", regKey = "regId=";
    // The order is fixed: authId first, regId second. Swapped, both stay empty and the kind is
    // MissingIds.
    if (startsWith(parts[0], authKey)) reading.authId = parts[0].substr(authKey.size());
    if (startsWith(parts[1], regKey)) reading.regId = parts[1].substr(regKey.size());
    reading.kind = !reading.authId.empty() && !reading.regId.empty() ? MCAuthCodeReading::Ids
                                                                     : MCAuthCodeReading::MissingIds;
    return reading;
}

// A reading without a message is a usable sticker; a message says why the desk must be entered by
// hand.
MCDeskStickerReading MCReadDeskSticker(const std::optional<std::string>& code,
                                       const std::optional<std::string>& sessionEntId) {
    MCDeskStickerReading reading;
    std::string error;
    const KTQueryParams params = code ? urlQueryParamWithErrorMsg(*code, &error) : KTQueryParams{};
    auto value = [&params](const char* key) {
        auto it = params.find(key);
        return it == params.end() ? std::string() : it->second;
    };
    reading.entId = value("entId");
    // A null code has no parameters, so it ends here like a code without a store id.
    if (!error.empty() || reading.entId.empty()) {
        reading.message = "仅支持扫描鹭禾二维码，请您手动输入桌位号";
        return reading;
    }
    reading.deskNum = value("deskNum");
    // A sticker of another store is treated like one without a desk. With no store in the session
    // nothing matches, because the sticker's id is known to be non-empty here.
    if (reading.deskNum.empty() || reading.entId != sessionEntId.value_or(""))
        reading.message = "无桌位信息，请您手动输入桌位号";
    return reading;
}

std::shared_ptr<KQQRScanVC> MCMakeOrderingScanner(KQQRScanVC::ButtonBlock manualEntry, KQQRScanVC::ParseBlock sticker) {
    auto scanner = std::make_shared<KQQRScanVC>();
    scanner->setTitle(std::string("扫码点菜"));
    scanner->headSubTitle = std::string("请扫描桌贴二维码");
    NSTextAttributes white;
    white.font = UIFont::systemFontOfSize(15);
    white.foregroundColor = UIColor::whiteColor();
    auto title = std::make_shared<NSMutableAttributedString>("扫不上？直接输入", white);
    NSTextAttributes blue;
    blue.foregroundColor = UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1);
    // Colours the part after the first four characters: the title has 8, so the range is 4 to the
    // end, and the question before it stays white.
    title->addAttributes(blue, NSMakeRange(4, title->length() - 4));
    scanner->buttonTitle = title;
    scanner->buttonClickHanlder = std::move(manualEntry);
    scanner->didPareseQRCode = std::move(sticker);
    return scanner;
}

UIViewController::Ptr MCMakeMerchantMenu(const std::shared_ptr<MCSimpleMerchantInfo>& desk) {
    auto menu = UIStoryboard::storyboardWithName(kMCOrderStoryboardName)
                    ->instantiateViewControllerWithIdentifier(kMCMerchantMenuVCIdentifier);
    if (!menu) return nullptr;
    // Without a desk the menu just gets a general title; with one, the desk's data is handed over
    // and no title is set here.
    if (!desk) {
        menu->setTitle(std::string("点菜"));
    } else if (auto* screen = dynamic_cast<MCMerchantMenuScreen*>(menu.get())) {
        screen->setMerhantInfo(desk);
    }
    return menu;
}

UIViewController::Ptr MCMakeChooseTable(MCChooseTableScreen::FinishChooseTableAction finish) {
    auto chooser = UIStoryboard::storyboardWithName(kMCOrderStoryboardName)
                       ->instantiateViewControllerWithIdentifier(kMCChooseTableVCIdentifier);
    if (!chooser) return nullptr;
    // The callback is handed over only to a screen that implements the chooser interface.
    if (auto* screen = dynamic_cast<MCChooseTableScreen*>(chooser.get())) {
        screen->setIsNotShowTopInfoWrapper(true);
        screen->setFinishChooseTableAction(std::move(finish));
    }
    return chooser;
}

std::shared_ptr<MCSimpleMerchantInfo> MCMerchantInfoForDesk(const MCDeskInfo& desk) {
    auto info = std::make_shared<MCSimpleMerchantInfo>();
    info->deskNumber = desk.deskNo;
    info->deskType = desk.deskType;
    return info;
}

// Checks the sticker locally first, so an unusable one costs no request and goes straight to the
// manual choice.
void MCOpenMenuForDeskSticker(UIViewController& screen, const std::optional<std::string>& code,
                              const std::function<void()>& chooseDesk,
                              std::function<void(UIViewController&, const UIViewController::Ptr&)> openMenu) {
    const MCDeskStickerReading sticker = MCReadDeskSticker(code, MCAccount::currentAccount()->entId);
    if (sticker.message) {
        // Shown on the key window, not on the screen's own view, so it isn't tied to the screen
        // that chooseDesk may leave.
        showTextHud(*sticker.message, UIApplication::sharedApplication().keyWindow(), 2.0);
        if (chooseDesk) chooseDesk();
        return;
    }
    auto hud = showHud("加载中，请稍候...", screen.view());
    const std::string deskNum = sticker.deskNum;
    // The HUD is taken down whether or not the screen is still there.
    auto open = KQWhileAlive(&screen, [openMenu = std::move(openMenu)](const auto& screen,
                                                                     const std::shared_ptr<MCSimpleMerchantInfo>& info) {
        // The menu can be null if the storyboard yields none, so openMenu has to cope with that.
        if (openMenu) openMenu(*screen, MCMakeMerchantMenu(info));
    });
    MCOrderManager::sharedInstance()->loadSimpleMerchantInfo(
        sticker.entId, deskNum,
        [open, hud, deskNum](const std::string& code, const std::shared_ptr<MCSimpleMerchantInfo>& info) {
            // A success code without data counts as a failure too, since the menu needs the desk's
            // info.
            if (!isMCHttpSucces(code) || !info) {
                hideWithError(hud, "获取数据失败,请稍候再试");
                return;
            }
            // The sticker's desk number is written into the loaded info before the menu gets it.
            info->deskId = deskNum;
            if (hud) hud->hide(true);
            open(info);
        });
}
