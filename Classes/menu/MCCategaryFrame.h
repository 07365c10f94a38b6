#pragma once
// The row layout of a dish group in the group list, made once per group when
// the list loads: the title (the name, then the number of its dishes as
// "（n）"), the introduction line, the frames of the title, the introduction,
// the arrow and the bottom line, and the row's height (60 with an
// introduction line, 50 without).
//
// Group kinds: `groupType` 1, 2 and 4 are the system's groups, 3 the group of
// special dishes, and a group of any other type named "精选套餐" the set-meal
// group; every other group is the store's own. A group without an
// introduction of its own shows its kind's default one; the store's own
// groups have none. Only the store's own groups may be renamed or deleted.

#include "Classes/kits/KQBaseCellFrame.h"
#include "Classes/menu/MCDishCategoryGroupInfo.h"
#include "Platform/UIKit/NSAttributedString.h"

#include <memory>
#include <optional>
#include <string>

enum class MCDishGroupKind { System, Special, SetMeal, Own };

class MCCategaryFrame : public KQBaseCellFrame {
public:
    static MCDishGroupKind groupKind(const MCDishCategoryGroupInfo& group);
    // One of the system's own groups (not renamed, not deleted).
    static bool isSystemGroup(const MCDishCategoryGroupInfo& group) { return groupKind(group) != MCDishGroupKind::Own; }
    // The introduction a group of the kind shows without one of its own.
    static std::optional<std::string> defaultIntro(MCDishGroupKind kind);
    // The number of ids in a text of ids joined with "," (0 for none).
    static std::size_t dishCount(const std::optional<std::string>& dishIds);

    const std::shared_ptr<MCDishCategoryGroupInfo>& dishGroup() const { return dishGroup_; }
    // Keeps the group and works out the texts, frames and height.
    void setDishGroup(const std::shared_ptr<MCDishCategoryGroupInfo>& group);
    void setupContentFrame();

    const NSAttributedStringPtr& fTitleText() const { return fTitleText_; }
    const std::optional<std::string>& fIntroText() const { return fIntroText_; }
    const CGRect& titleFrame() const { return titleFrame_; }
    const CGRect& introFrame() const { return introFrame_; }
    const CGRect& nextFrame() const { return nextFrame_; }
    const CGRect& lineFrame() const { return lineFrame_; }

private:
    std::shared_ptr<MCDishCategoryGroupInfo> dishGroup_;
    NSAttributedStringPtr fTitleText_;
    std::optional<std::string> fIntroText_;
    CGRect titleFrame_{};
    CGRect introFrame_{};
    CGRect nextFrame_{};
    CGRect lineFrame_{};
};
