#pragma once
// What the one-field editor asks for: its title, the caption left of the
// field and the field's length limit (0: none).

#include <cstdint>
#include <memory>
#include <string>

class MCDishFieldEditVCParam {
public:
    MCDishFieldEditVCParam() = default;
    MCDishFieldEditVCParam(std::string title, std::string editLabelTitle, std::uint64_t maxLength)
        : title(std::move(title)), editLabelTitle(std::move(editLabelTitle)), editFieldMaxLength(maxLength) {}

    std::string title;
    std::string editLabelTitle;
    std::uint64_t editFieldMaxLength = 0;
};
