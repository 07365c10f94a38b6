// Must not compile: a change that says nothing about its check (neither a
// check nor MCDeclaredCheck::none with its texts, nor repeatHarmless). The
// test "compile-fail.ChangeWithoutCheck" builds this and passes only when
// the compiler refuses it for the declaration's deleted default constructor.
#include "Classes/core/MCChangeOutcome.h"

bool sendWithoutSayingHowItIsFoundOut(MCChangeOutcome& outcome, UIViewController& screen) {
    return outcome.change(screen, {
        .busyText = "正在提交，请稍候...",
        .kind = MCChangeKind::Update,
        .content = "{}",
        .send = [](const MCChangeOutcome::Reply&) { return MCSentRequest::none(); },
    });
}
