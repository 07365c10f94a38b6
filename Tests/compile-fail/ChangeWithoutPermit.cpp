// Must not compile: a screen calls a manager's change outside a change()
// send, making up the permit the change method asks for. The test
// "compile-fail.ChangeWithoutPermit" builds this and passes only when the
// compiler refuses it for the permit's private constructor.
#include "Classes/coupon/MCCouponManager.h"

void sendCouponsWithoutAnOutcome(const SendCouponParam& param) {
    MCCouponManager::sharedInstance()->sendCoupon(MCSendPermit(), param, [](const std::string&) {});
}
