#pragma once
// One dish moving between groups; the JSON array of these is the
// "dishGroupInfo" of the change-group request. The target groups travel as
// "newGroupId".

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>
#include <vector>

class MCChangeDishGroupParam : public KTObject {
public:
    std::optional<std::string> dishId;
    std::optional<std::string> groupId;       // the group left ("" when only added)
    std::optional<std::string> changeGroupId; // key "newGroupId"; ids joined with ","

    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
        return name == "changeGroupId" ? std::optional<std::string>("newGroupId") : std::nullopt;
    }
    KT_RECORD(MCChangeDishGroupParam, KTObject, dishId, groupId, changeGroupId)

    // The chosen group ids joined with "," in the order of choosing; "" for none.
    static std::string joinedIds(const std::vector<std::string>& ids);
    // The compact JSON array text of the records' dictionaries ("[]" for none).
    static std::string dishGroupInfoText(const std::vector<MCChangeDishGroupParam>& changes);
};
