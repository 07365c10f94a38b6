#pragma once
// What a manager's change method asks for before it sends: a request that
// changes data on a server goes out only under a permit, and a permit is
// made in two places only:
//
// - MCChangeOutcome::change hands one to its send closure (Reply::permit()),
//   so a change is sent under the outcome that finds out a lost answer, asks
//   before a repeat and holds one change at a time;
// - MCUnattendedSend, for the few changes sent with no screen to answer to
//   (the push token's registration and unregistration, a staff device's
//   sign-out, the kitchen mark after a Bluetooth print, the silent re-login)
//   or without a busy HUD (the sign-in's SMS code): each by its name, so a
//   new one is a visible decision.
//
// The constructor is private: a change method called outside a change()
// send, or outside the named places, does not compile
// (Tests/compile-fail/ChangeWithoutPermit.cpp shows the refusal). The HTTP
// layer refuses a change path that arrives without one (MCServerPaths).

#include <optional>

// What a change does to the server's records, as its declaration says (each
// change() states it: the compiler requires it, MCChangeOutcome::Change):
// changes one record that is there (a resend of other content replaces it),
// makes a new one (a resend makes another), or is harmless to repeat (a
// sign-in, a payment code, an upload: nothing to find out, nothing to ask).
enum class MCChangeKind { Update, Creation, RepeatHarmless };

class MCChangeOutcome;
struct MCUnattendedSend;
struct MCSendPermitForTesting; // Tests/support/SendPermitForTesting.h

class MCSendPermit {
public:
    MCSendPermit(const MCSendPermit&) = default;
    MCSendPermit& operator=(const MCSendPermit&) = default;
    // The kind its change was declared with (none for the unattended sends):
    // the HTTP layer holds it against the kind the path is listed with
    // (MCServerPaths), and a test fails where they differ.
    const std::optional<MCChangeKind>& declaredKind() const { return declared_; }

private:
    MCSendPermit() = default;
    explicit MCSendPermit(std::optional<MCChangeKind> declared) : declared_(declared) {}
    std::optional<MCChangeKind> declared_;
    friend class MCChangeOutcome;
    friend struct MCUnattendedSend;
    friend struct MCSendPermitForTesting;
};

// The changes sent without a screen, each named once.
struct MCUnattendedSend {
    // Registration and unregistration of the push token (MCRemotePushNotificationManager).
    static MCSendPermit pushRegistration() { return {}; }
    // A staff device signs out ("staffLoginOut").
    static MCSendPermit staffSignOut() { return {}; }
    // The print mark sent after a ticket was written to a Bluetooth printer.
    static MCSendPermit kitchenMarkAfterBluetoothPrint() { return {}; }
    // The silent re-login of a session request that met "111".
    static MCSendPermit silentRelogin() { return {}; }
    // The sign-in's SMS code (获取验证码): sent without a busy HUD, its
    // repeat is harmless (a second code).
    static MCSendPermit signinCode() { return {}; }
};
