#pragma once
// A form's record, its fields spelled once. A form that saves a record of
// the server (企业资料, 走字广告, 营业时间, a device's rights) names each field
// here, with where the form's values hold it and where the server's read
// gives it; everything a save of the form needs is derived from that one
// list:
//
// - the content its change carries and compares (MCChangeOutcome::Change's
//   content, contentNow and contentAtSend): the fields' values in order, as a
//   JSON list, the same text as the form's content kept on disk before;
// - the request's parameters, for the fields that name one;
// - the check's comparison of what was sent with the server's read: every
//   field the same is Happened, one that differs is NotFound, and a read that
//   leaves a field out (and differs in none) is CannotJudge, said as 无法确认
//   rather than taken for a save that did not land;
// - the finding told to the other screens (the read's fields by name) and
//   taken into a form: into the fields the person has not changed
//   (MCFoundFields), and into the save under way;
// - the form filled from the server's read.
//
//     const MCRecordFields<Profile, MCCompanyInfo> kProfileFields{{
//         MCRecordFields<Profile, MCCompanyInfo>::text("short_name", &Profile::name, &MCCompanyInfo::short_name,
//                                                      "info.short_name"),
//         ...
//     }};
//     .content = kProfileFields.content(values_),
//     found(kProfileFields.compare(sent, *read), "");

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/MCFoundFields.h"
#include "Platform/Foundation/Json.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

template <class Values, class Read>
class MCRecordFields {
public:
    struct Field {
        // Its name in findings and in a form's fields by name.
        std::string name;
        // The request's parameter that carries it ("" for none).
        std::string param;
        std::function<Json(const Values&)> get;
        // Takes a value as a finding names it; false when the value is not
        // one this field holds (it is then left as it is).
        std::function<bool(Values&, const Json&)> set;
        // What the server's read gives; nullopt when the read leaves it out.
        std::function<std::optional<Json>(const Read&)> read;
    };

    // A text field: held as a text (or an optional text, "" when unset) in
    // the form's values and as an optional text in the read.
    template <class Held, class Given>
    static Field text(std::string name, Held Values::*held, std::optional<Given> Read::*given, std::string param = "") {
        return {std::move(name), std::move(param),
                [held](const Values& values) { return Json(textOf(values.*held)); },
                [held](Values& values, const Json& value) {
                    if (!value.is_string()) return false;
                    values.*held = value.get<std::string>();
                    return true;
                },
                [given](const Read& read) -> std::optional<Json> {
                    if (!(read.*given)) return std::nullopt;
                    return Json(std::string(*(read.*given)));
                }};
    }

    MCRecordFields(std::initializer_list<Field> fields) : fields_(fields) {}

    const std::vector<Field>& fields() const { return fields_; }

    // The values in order, as a JSON list (what a change carries).
    Json list(const Values& values) const {
        Json list = Json::array();
        for (const auto& field : fields_) list.push_back(field.get(values));
        return list;
    }
    std::string content(const Values& values) const { return list(values).dump(); }
    // The values from a list as list() wrote it (nullopt: not such a list).
    std::optional<Values> fromList(const Json& list, Values values = {}) const {
        if (!list.is_array() || list.size() != fields_.size()) return std::nullopt;
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (!fields_[i].set(values, list[i])) return std::nullopt;
        return values;
    }

    // The values by name (a form's fields for MCFoundFields).
    Json byName(const Values& values) const {
        Json form = Json::object();
        for (const auto& field : fields_) form[field.name] = field.get(values);
        return form;
    }
    // The request's parameters for the fields that name one.
    Json params(const Values& values) const {
        Json params = Json::object();
        for (const auto& field : fields_)
            if (!field.param.empty()) params[field.param] = field.get(values);
        return params;
    }

    // The read's fields by name, those it gives (a finding).
    Json found(const Read& read) const {
        Json found = Json::object();
        for (const auto& field : fields_)
            if (auto value = field.read(read)) found[field.name] = std::move(*value);
        return found;
    }
    // The form's values filled from the read (a field it leaves out: "").
    Values valuesOf(const Read& read, Values values = {}) const {
        for (const auto& field : fields_) field.set(values, field.read(read).value_or(Json(std::string())));
        return values;
    }

    // Did the save of `sent` land, as `read` shows the record?
    MCFound compare(const Values& sent, const Read& read) const {
        bool leftOut = false;
        for (const auto& field : fields_) {
            const auto held = field.read(read);
            if (!held) {
                leftOut = true;
                continue;
            }
            if (*held != field.get(sent)) return MCFound::NotFound;
        }
        return leftOut ? MCFound::CannotJudge : MCFound::Happened;
    }

    // A finding's fields into `values`, those the form takes (the ones the
    // person has not changed, MCFoundFields::takeValues), and into the save
    // under way (`sending`, nullptr for none). True when a field was taken.
    bool take(MCFoundFields& form, const Json& found, Values& values, Values* sending = nullptr) const {
        bool took = false;
        form.takeValues(found, [&](const std::string& name, const Json& value) {
            for (const auto& field : fields_) {
                if (field.name != name || !field.set(values, value)) continue;
                if (sending) field.set(*sending, value);
                took = true;
            }
        });
        return took;
    }

private:
    static std::string textOf(const std::string& text) { return text; }
    static std::string textOf(const std::optional<std::string>& text) { return text.value_or(""); }

    std::vector<Field> fields_;
};
