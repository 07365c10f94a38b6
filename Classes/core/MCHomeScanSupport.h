#pragma once
// What the two home screens share about scanned codes and table-side
// ordering: reading an employee device's authorisation code, judging a desk
// sticker, and opening the ordering screens (MCOrderingScreens.h), which take
// what the homes give them through two small interfaces they implement.

#include "Classes/core/MCOrderingScreens.h"
#include "Classes/kits/KQQRScanVC.h"
#include "Classes/order/MCDeskInfo.h"
#include "Classes/order/MCSimpleMerchantInfo.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// ---- the device-authorisation code ----

struct MCAuthCodeReading {
    enum Kind {
        // No second "?" or no "&" after it: the text is no code at all.
        Unreadable,
        // Split, but without both ids (also an undecodable text).
        MissingIds,
        Ids,
    };
    Kind kind = Unreadable;
    std::string authId;
    std::string regId;
};

// The code's text is percent-decoded, then the ids are read after its second
// "?": "authId=" in the first "&" part, "regId=" in the second, in that
// order; further parts are ignored.
MCAuthCodeReading MCReadAuthCode(const std::optional<std::string>& code);

// The text with its percent escapes removed; none for a malformed escape or
// bytes that are no UTF-8 text. "+" stays "+".
std::optional<std::string> MCRemovingPercentEncoding(const std::string& text);

// Delays after the scanner closes before the error or authorisation screen.
inline constexpr double kMCAuthUnreadableDelay = 0.25;
inline constexpr double kMCAuthResultDelay = 0.3;

// ---- desk stickers ----

struct MCDeskStickerReading {
    std::optional<std::string> message;   // why the sticker cannot be used
    std::string entId;
    std::string deskNum;
};

// A sticker must be an address whose query holds only key=value pairs, with
// the store id "entId" of the signed-in store and a desk id "deskNum".
MCDeskStickerReading MCReadDeskSticker(const std::optional<std::string>& code, const std::optional<std::string>& sessionEntId);

// ---- the ordering screens ----

// The ordering scanner: title "扫码点菜", subtitle and the manual-entry button.
std::shared_ptr<KQQRScanVC> MCMakeOrderingScanner(KQQRScanVC::ButtonBlock manualEntry, KQQRScanVC::ParseBlock sticker);
// The menu, titled "点菜" without a desk or given the desk; nullptr while no
// menu screen is registered.
UIViewController::Ptr MCMakeMerchantMenu(const std::shared_ptr<MCSimpleMerchantInfo>& desk);
// Opens ordering from a scanned desk sticker, as both homes do: a sticker
// that cannot be used says why (2 s) and goes to the manual desk choice; a
// good one looks the desk up under a busy HUD over `screen` and hands the menu
// for that desk to `openMenu` (the screen is held weakly meanwhile).
void MCOpenMenuForDeskSticker(UIViewController& screen, const std::optional<std::string>& code,
                              const std::function<void()>& chooseDesk,
                              std::function<void(UIViewController&, const UIViewController::Ptr&)> openMenu);
// The desk chooser with its top information part left out and the finish
// block set; nullptr while none is registered.
UIViewController::Ptr MCMakeChooseTable(MCChooseTableScreen::FinishChooseTableAction finish);
// A record for a desk chosen by hand (number and type, no desk id).
std::shared_ptr<MCSimpleMerchantInfo> MCMerchantInfoForDesk(const MCDeskInfo& desk);
