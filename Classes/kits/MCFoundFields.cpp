/*
 * Settles field by field whether a form takes a value found on the server, by comparing the form
 * as it reads now with a snapshot stored by opened() or the last take(). watch() has to come
 * before both, since they read the form through the function it stores.
 */
#include "Classes/kits/MCFoundFields.h"

#include "Platform/Foundation/Json.h"

#include <utility>

void MCFoundFields::watch(UIViewController& screen, const char* name, std::function<bool(const NSNotification&)> about,
                          std::function<Json()> form, std::function<void(const Json& told)> found) {
    form_ = std::move(form);
    reload_.watch(
        screen, name,
        [this, found = std::move(found)] {
            if (found) found(reload_.told());
        },
        std::move(about));
}

void MCFoundFields::opened() {
    if (form_) shownForm_ = std::make_shared<const Json>(form_());
    changed_.clear();
}

void MCFoundFields::take(const Apply& apply) {
    if (!shownForm_ || !form_ || !apply) return;
    const Json now = form_();
    // A field the old snapshot lacks reads as null there, so it counts as changed once it holds
    // something.
    if (now.is_object())
        for (const auto& [field, value] : now.items())
            if (shownForm_->value(field, Json()) != value) changed_.insert(field);
    // Runs before the new snapshot is stored, so the values just written count as shown and not as
    // the person's edits next time.
    apply([this](const std::string& field) { return changed_.count(field) == 0; });
    shownForm_ = std::make_shared<const Json>(form_());
}

void MCFoundFields::takeValues(const Json& found,
                               const std::function<void(const std::string& field, const Json& value)>& set) {
    if (!found.is_object() || !set) return;
    take([&](const Take& take) {
        for (const auto& [field, value] : found.items())
            if (take(field)) set(field, value);
    });
}
