/*
 * Keeps the signed-in session as one keyed archive in user defaults and counts the changes of its
 * holder. Reading decodes the archive into a record; save() archives the whole record back and on
 * the way compares the old holder with the new one to move the session number. Signing out is a
 * save of an almost blank record, so it passes through the same comparison.
 */
#include "Classes/core/MCAccount.h"

#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCBossCompany.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSKeyedArchiver.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Classes/kits/KTRecordDefinition.h"

namespace {

// The classes are registered first because the archive nests companies and functions inside the
// account. Missing data, or data that does not decode to an account, falls through to a new
// default record, so the result is never null and callers dereference it unchecked.
std::shared_ptr<MCAccount> decodedAccount(const std::optional<Bytes>& data) {
    MCAccount::registerClassForCoding();
    MCBossCompany::registerClassForCoding();
    MCCompanyFunction::registerClassForCoding();
    if (data) {
        if (auto account = NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<MCAccount>>(*data)
                               .value_or(nullptr))
            return account;
    }
    return std::make_shared<MCAccount>();
}

std::uint64_t g_sessionGeneration = 0;

// Who holds the session: whoever signed in, to which store.
bool sameHolder(const MCAccount& a, const MCAccount& b) {
    return a.loginType == b.loginType && a.entId == b.entId && a.adminNo == b.adminNo;
}

} // namespace

std::uint64_t MCAccount::sessionGeneration() { return g_sessionGeneration; }

std::shared_ptr<MCAccount> MCAccount::currentAccount() {
    return decodedAccount(NSUserDefaults::standardUserDefaults()->dataForKey(kMCAccountDefaultsKey));
}

std::shared_ptr<const MCAccount> MCAccount::currentAccountForReading() {
    thread_local std::optional<Bytes> decodedFrom;
    thread_local std::shared_ptr<const MCAccount> decoded;
    auto data = NSUserDefaults::standardUserDefaults()->dataForKey(kMCAccountDefaultsKey);
    // The !decoded test covers a thread's first call with nothing stored: data and decodedFrom are
    // then both empty and compare equal, yet there is no record to return.
    if (!decoded || data != decodedFrom) {
        decoded = decodedAccount(data);
        decodedFrom = std::move(data);
    }
    return decoded;
}

bool MCAccount::save() const {
    auto self = std::make_shared<MCAccount>(*this);
    auto data = NSKeyedArchiver::archivedDataWithRootObject(self);
    if (!data) return false;
    // Has to run before setData, since it compares with the record still stored. A boss record
    // saved over one with the same entId and adminNo leaves the number alone; a blank record saved
    // over it differs in loginType (0 against 1) and moves it by one.
    if (!sameHolder(*currentAccountForReading(), *this)) ++g_sessionGeneration;
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setData(*data, kMCAccountDefaultsKey);
    defaults->synchronize();
    return true;
}

void MCAccount::invalidNeedSendSignoutNotification(bool send) {
    auto old = currentAccount();
    if (old->appNodeUrl && !old->appNodeUrl->empty()) {
        // Built from the record still stored: goes to the old store server.
        MCRemotePushNotificationManager::sharedInstance()->unRegisterClient(MCUnattendedSend::pushRegistration(),
                                                                            [](bool) {});
    }
    MCAccount fresh;
    fresh.isRemindMeNewOrderArrive = old->isRemindMeNewOrderArrive;
    fresh.save();
    NSUserDefaults::standardUserDefaults()->synchronize();
    if (send) NSNotificationCenter::defaultCenter().postNotificationName(kMCSignOutNotification, classObject());
}

bool MCAccount::hasFuncType(const std::string& funType) const {
    if (!companyFunctionsRight) return false;
    for (const auto& f : *companyFunctionsRight)
        if (f && f->funType == funType) return true;
    return false;
}

std::shared_ptr<MCCompanyFunction> MCAccount::getCompanyFunction(const std::string& funType) const {
    if (!companyFunctionsRight) return nullptr;
    for (const auto& f : *companyFunctionsRight)
        if (f && f->funType == funType) return f;
    return nullptr;
}

bool MCAccount::hasPrintFunc() const {
    auto order = getCompanyFunction(kMCFunctionOrder);
    if (!order || !order->subFunction) return false;
    for (const auto& sub : *order->subFunction)
        if (sub && sub->funType == kMCFunctionSmallTicket) return true;
    return false;
}

std::string MCAccount::deviceModel() const { return MCAccountManager::deviceModelName(); }

std::shared_ptr<void> MCAccount::classObject() {
    // The class object is static and not owned here, so the deleter does nothing.
    static auto object = std::shared_ptr<void>(const_cast<KTClass*>(&kt_staticClass()), [](void*) {});
    return object;
}

KT_RECORD_DEFINE(MCAccount)
