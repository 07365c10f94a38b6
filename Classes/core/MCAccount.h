#pragma once
// The session record: who is signed in (nobody, the boss, a staff device), to
// which store, on which store server, with which session id, token, rights and
// store functions, and the few per-store switches the screens share.
//
// It lives only as a keyed archive in user defaults under "user_in_default".
// Every reader takes a fresh copy with currentAccount(), changes it and writes
// it back whole with save(); the later save wins.

#include "Classes/core/MCBossCompany.h"
#include "Classes/core/MCCompanyFunction.h"
#include "Classes/kits/NSObject+KTKeyValues.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kMCAccountDefaultsKey = "user_in_default";
inline constexpr const char* kMCSignInNotification = "signIn_notification";
inline constexpr const char* kMCSignOutNotification = "signout_notification";

// Store function names.
inline constexpr const char* kMCFunctionOrder = "order";
inline constexpr const char* kMCFunctionSmallTicket = "smallTicket";
inline constexpr const char* kMCFunctionElectronicMenu = "electronicMenu";
inline constexpr const char* kMCFunctionPay = "pay";

enum MCLoginType : NSInteger { MCLoginTypeNone = 0, MCLoginTypeBoss = 1, MCLoginTypeEmployee = 2 };

// accountRights bits.
enum MCAccountRight : NSInteger {
    MCAccountRightVerifyCoupon = 1,
    MCAccountRightReturnCoupon = 2,
    MCAccountRightOrder = 4,
};

class MCAccount : public KTObject {
public:
    std::optional<std::string> adminNo;
    std::optional<std::string> entId;
    std::optional<std::string> entShortName;
    std::optional<std::string> merchantPhone;
    std::optional<std::string> appNodeUrl;
    std::optional<std::string> sessionId;
    std::optional<std::string> token;
    std::optional<std::vector<std::shared_ptr<MCBossCompany>>> severalCompanyInfos;
    NSInteger loginType = MCLoginTypeNone;
    NSInteger returnActivityStatus = 0;
    bool isDistinguishTable = true;
    // Also YES for an archive that lacks the entry: a missing field keeps this
    // initial value when the record is read back.
    bool isRemindMeNewOrderArrive = true;
    std::optional<std::string> businessOpenTime;
    std::optional<std::string> businessCloseTime;
    NSInteger accountRights = 0;
    std::optional<std::string> deviceName;
    std::optional<std::vector<std::shared_ptr<MCCompanyFunction>>> companyFunctionsRight;
    std::optional<std::vector<std::string>> deviceList;
    std::optional<std::string> r7PrintName;

    static constexpr bool kt_archivable = true;
    KT_RECORD(MCAccount, KTObject, adminNo, entId, entShortName, merchantPhone, appNodeUrl, sessionId, token,
              severalCompanyInfos, loginType, returnActivityStatus, isDistinguishTable, isRemindMeNewOrderArrive,
              businessOpenTime, businessCloseTime, accountRights, deviceName, companyFunctionsRight, deviceList,
              r7PrintName)

    // A new copy of the stored record, or a fresh signed-out record when none
    // is stored (or what is stored cannot be read).
    static std::shared_ptr<MCAccount> currentAccount();
    // The stored record to read, not to change: decoded again only when what
    // is stored has changed (list rows ask for the store's functions row
    // after row). Per thread.
    static std::shared_ptr<const MCAccount> currentAccountForReading();
    // Archives the record under "user_in_default" and writes it at once.
    // False when it could not be archived (nothing is stored then).
    bool save() const;

    // The session a request belongs to: it moves on whenever the stored
    // record names another session holder (nobody, the boss or a staff
    // device, of another store or phone): a sign-out, a removal, a refused
    // re-login, a store switch, a new sign-in or authorisation. A silent
    // re-login keeps it (same holder, a new session id). Kept in memory: no
    // request outlives the process.
    static std::uint64_t sessionGeneration();

    // Ends the session: unregisters push from the old store server (when the
    // record has one), stores a fresh record that keeps only the new-order
    // alert switch, and with `send` posts "signout_notification".
    static void invalidNeedSendSignoutNotification(bool send);
    static void invalid() { invalidNeedSendSignoutNotification(false); }

    bool hasFuncType(const std::string& funType) const;
    std::shared_ptr<MCCompanyFunction> getCompanyFunction(const std::string& funType) const;
    // The "order" function has the sub-function "smallTicket".
    bool hasPrintFunc() const;
    bool isUseR7Print() const { return r7PrintName && !r7PrintName->empty(); }
    std::string deviceModel() const;

    // The object "signout_notification" is posted with (stands for the class).
    static std::shared_ptr<void> classObject();
};
