/*
 * Exercises a table that ties each form value to its counterpart in a server read and to the names
 * used for storing and sending it. The one table judges whether a send took effect, turns values
 * into a list, parameters or named JSON, and fills a form from a read. The last test adds a
 * watcher over a live form, so that values found later are merged without overwriting an edit.
 */
#include "Classes/kits/MCRecordFields.h"

#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/UIViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// A form's values and the server's read of the same record, as a profile has them.
struct Values {
    std::string name;
    std::optional<std::string> tel;
};
struct Read {
    std::optional<std::string> short_name;
    std::optional<std::string> tel;
};
using Fields = MCRecordFields<Values, Read>;

const Fields& fields() {
    // The order of these entries is the order of the stored list, so swapping them would put
    // values already kept on disk into the wrong fields. The fourth argument is the key under
    // which params sends the value.
    static const Fields f{
        Fields::text("short_name", &Values::name, &Read::short_name, "info.short_name"),
        Fields::text("tel", &Values::tel, &Read::tel),
    };
    return f;
}

TEST(MCRecordFieldsTest, ASendIsFoundOnlyWhenEveryFieldTheReadGivesIsWhatWasSent) {
    const Values sent{"鹭禾", "7700"};
    struct Case {
        const char* what;
        Read read;
        MCFound found;
    };
    const Case cases[] = {
        {"every field as sent", {"鹭禾", "7700"}, MCFound::Happened},
        {"the second field differs", {"鹭禾", "7701"}, MCFound::NotFound},
        {"the first field differs", {"鹭禾新馆", "7700"}, MCFound::NotFound},
        {"a field the read leaves out cannot be judged", {"鹭禾", std::nullopt}, MCFound::CannotJudge},
        {"a field left out, another that differs: not made", {std::nullopt, "7701"}, MCFound::NotFound},
        {"an empty field is a value, not one left out", {"鹭禾", ""}, MCFound::NotFound},
    };
    for (const auto& c : cases) EXPECT_EQ(fields().compare(sent, c.read), c.found) << c.what;
}

TEST(MCRecordFieldsTest, TheContentIsTheValuesInOrderAsTheFormKeptThemBefore) {
    // The unset tel is written as an empty text, which keeps the list at two texts whatever the
    // form holds. fromList depends on that and refuses another length or type.
    const Values values{"鹭禾", std::nullopt};
    // A save kept on disk by an earlier version carries this very text.
    EXPECT_EQ(fields().content(values), Json(std::vector<std::string>{"鹭禾", ""}).dump());
    EXPECT_EQ(fields().params(values), (Json{{"info.short_name", "鹭禾"}}));
    EXPECT_EQ(fields().byName(values), (Json{{"short_name", "鹭禾"}, {"tel", ""}}));

    const auto back = fields().fromList(fields().list(Values{"A", "1"}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "A");
    EXPECT_EQ(back->tel, std::optional<std::string>("1"));
    // A stored list that is not the form's is refused, not read in part.
    for (const Json& bad : {Json::array({"A"}), Json::array({"A", 1}), Json("A"), Json::array({"A", "1", "2"})})
        EXPECT_FALSE(fields().fromList(bad)) << bad.dump();
}

TEST(MCRecordFieldsTest, TheReadFillsTheFormAndNamesOnlyWhatItGives) {
    const Read read{"鹭禾", std::nullopt};
    EXPECT_EQ(fields().found(read), (Json{{"short_name", "鹭禾"}}));
    // The form gets an empty text for a tel the read lacks, so the gap can be seen in found but no
    // longer in the values.
    const Values filled = fields().valuesOf(read);
    EXPECT_EQ(filled.name, "鹭禾");
    EXPECT_EQ(filled.tel, std::optional<std::string>(""));
}

TEST(MCRecordFieldsTest, AFindingGoesIntoTheFieldsThePersonHasNotChangedAndIntoTheSaveUnderWay) {
    auto screen = std::make_shared<UIViewController>();
    Values form{"鹭禾", "7700"};
    MCFoundFields found;
    // The callback reads form by reference, so it sees later edits; form is declared before found
    // and therefore outlives it.
    found.watch(*screen, "MCRecordFieldsTestFinding", nullptr, [&] { return fields().byName(form); }, nullptr);
    found.opened();
    form.tel = "8800"; // the person's own change
    // Copied after the edit, so the save under way holds the old name and the new tel, and take
    // has to correct it separately from the form.
    Values sending = form;

    // The result is true although just one of the two values was taken: name still had its opening
    // value, tel did not.
    ASSERT_TRUE(fields().take(found, Json{{"short_name", "鹭禾新馆"}, {"tel", "7711"}}, form, &sending));
    EXPECT_EQ(form.name, "鹭禾新馆");
    EXPECT_EQ(sending.name, "鹭禾新馆") << "the correction carries the name found saved";
    EXPECT_EQ(form.tel, std::optional<std::string>("8800")) << "the person's change stays";
    EXPECT_EQ(sending.tel, std::optional<std::string>("8800"));

    // A value of another type is not a value of the field.
    EXPECT_FALSE(fields().take(found, Json{{"short_name", 3}}, form, &sending));
    EXPECT_EQ(form.name, "鹭禾新馆");
}

} // namespace
