#pragma once
// A form whose record was saved on the server by a send found made late
// (MCFoundChange.h) takes the server's values into the fields the person has
// not changed, and keeps the fields they changed. A field is the person's
// when it differs from what the form showed when it was filled from the
// server (opened()) or when it last took such a finding; once the person's,
// it stays so until the form closes. What the form takes goes into the save
// under way as well (the correction sent after 上次提交已保存), so a
// correction carries the person's fields on top of what the server holds,
// never a value older than one found there.
//
//     // viewDidLoad: the finding told under kMCStoreFoundChange about the
//     // profile; the form's fields by name
//     foundFields_.watch(*this, kMCStoreFoundChange, MCAboutStoreRecord({kMCStoreProfile}),
//                        [this] { return formFields(); },
//                        [this](const Json& told) { takeFound(told); });
//     // once the form shows what the person starts from
//     foundFields_.opened();
//     // viewWillAppear
//     foundFields_.shown();
//     // takeFound: the server's values into the fields take() allows
//     foundFields_.take([&](const MCFoundFields::Take& take) {
//         if (take("name")) nameField->setText(found.name);
//     });
//
// Shared by the dish and set-meal editors (MCFoundDishFields) and the
// store's forms (企业资料, 营业时间, 走字广告).

#include "Classes/kits/MCFoundChange.h"
#include "Platform/Foundation/Types.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

class MCFoundFields {
public:
    // Whether a field of the form (by its name in `form`) takes the server's value.
    using Take = std::function<bool(const std::string& field)>;
    // Writes the server's value of each field `take` allows into the form.
    using Apply = std::function<void(const Take& take)>;

    MCFoundFields() = default;
    MCFoundFields(const MCFoundFields&) = delete;
    MCFoundFields& operator=(const MCFoundFields&) = delete;

    // From the screen's viewDidLoad. `found` runs for a finding told under
    // `name` by another screen (and that `about`, when given, says concerns
    // this form), with the notification's userInfo: at once while the
    // screen shows, else when it shows next. `form`: the fields as shown, by
    // name.
    void watch(UIViewController& screen, const char* name, std::function<bool(const NSNotification&)> about,
               std::function<Json()> form, std::function<void(const Json& told)> found);
    // The form shows what the person starts from (filled from the server,
    // or opened again on it: the wheels of 营业时间); findings before that
    // are not taken, and no field is the person's yet.
    void opened();
    // From the screen's viewWillAppear.
    void shown() { reload_.shown(); }

    // A finding taken: the fields changed since the form was opened (or
    // last took a finding) become the person's; `apply` writes the server's
    // values into the others. Nothing before opened().
    void take(const Apply& apply);
    // take() for a record found as fields by name: `set` gets each of
    // `found`'s fields that the form takes, with the server's value.
    void takeValues(const Json& found, const std::function<void(const std::string& field, const Json& value)>& set);
    // The person changed `field` (as of the last finding taken).
    bool changed(const std::string& field) const { return changed_.count(field) != 0; }
    bool isOpened() const { return shownForm_ != nullptr; }

private:
    MCFoundChangeReload reload_;
    std::function<Json()> form_;
    // The form as it showed on opening or at the last finding (nullptr
    // before opened()).
    std::shared_ptr<const Json> shownForm_;
    std::set<std::string> changed_; // the fields the person changed
};
