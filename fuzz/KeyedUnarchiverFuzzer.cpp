// The keyed unarchiver over any bytes: the value tree, the session record
// (the account kept in the defaults) and JSON values. Whatever it accepts is
// read back to the very same bytes by the archiver (the format has one
// encoding per value).

#include "fuzz/FuzzSupport.h"

#include "Classes/core/MCAccount.h"
#include "Platform/Foundation/NSKeyedArchiver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input = fuzz::bytes(data, size);
    if (auto tree = NSArchiveDecodeBytes(input)) {
        if (NSArchiveEncodeBytes(*tree) != input) fuzz::fail("an accepted archive is written back differently");
    }
    auto account = NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<MCAccount>>(input);
    if (account && *account) {
        // What the app does with the session it read: archive it again.
        if (!NSKeyedArchiver::archivedDataWithRootObject(*account)) fuzz::fail("a read account cannot be archived");
    }
    (void)NSKeyedUnarchiver::unarchiveObjectWithData<Json>(input);
    (void)NSKeyedUnarchiver::unarchiveObjectWithData<std::vector<std::string>>(input);
    return 0;
}
