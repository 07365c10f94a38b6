/*
 * Turns a dish group into the finished texts and frames of its row. setDishGroup() builds the
 * title and picks the introduction, then setupContentFrame() measures both and stacks them. The
 * row width is read from contentSize and only the height is written back, so the width has to be
 * right before the group is set.
 */
#include "Classes/menu/MCCategaryFrame.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/UIFont.h"

// The type is tested before the name, so a Featured group is Special whatever it is called.
MCDishGroupKind MCCategaryFrame::groupKind(const MCDishCategoryGroupInfo& group) {
    if (group.groupType == MCDishGroupType::Staple || group.groupType == MCDishGroupType::SeatFee ||
        group.groupType == MCDishGroupType::Tableware)
        return MCDishGroupKind::System;
    if (group.groupType == MCDishGroupType::Featured) return MCDishGroupKind::Special;
    if (group.dishGroupName == std::optional<std::string>(kMCSetMealGroupName)) return MCDishGroupKind::SetMeal;
    return MCDishGroupKind::Own;
}

std::optional<std::string> MCCategaryFrame::defaultIntro(MCDishGroupKind kind) {
    switch (kind) {
    case MCDishGroupKind::System: return std::string("系统默认分类，打印时将在其他菜品之后");
    case MCDishGroupKind::Special: return std::string("系统默认分类，展示本店特色菜");
    case MCDishGroupKind::SetMeal: return std::string("系统默认分类，展示本店套餐");
    case MCDishGroupKind::Own: break;
    }
    return std::nullopt;
}

std::size_t MCCategaryFrame::dishCount(const std::optional<std::string>& dishIds) {
    if (!dishIds || dishIds->empty()) return 0;
    // Ids are one more than the commas: "7,8,9" has two commas and gives 3.
    std::size_t count = 1;
    for (char ch : *dishIds)
        if (ch == ',') ++count;
    return count;
}

void MCCategaryFrame::setDishGroup(const std::shared_ptr<MCDishCategoryGroupInfo>& group) {
    dishGroup_ = group;
    const std::string name = group ? group->dishGroupName.value_or("") : "";
    const std::string count = "（" + std::to_string(group ? dishCount(group->dishIds) : 0) + "）";
    NSTextAttributes nameAttrs;
    nameAttrs.font = UIFont::systemFontOfSize(16);
    NSTextAttributes countAttrs;
    countAttrs.font = UIFont::systemFontOfSize(14);
    auto title = NSAttributedString::make(name, nameAttrs);
    title->appendString(count, countAttrs);
    fTitleText_ = title;

    fIntroText_.reset();
    if (group) {
        if (group->intro && !group->intro->empty())
            fIntroText_ = group->intro;
        else
            fIntroText_ = defaultIntro(groupKind(*group));
    }
    // Comes last because the frames are measured from the texts set above.
    setupContentFrame();
}

void MCCategaryFrame::setupContentFrame() {
    const double W = contentSize.width;
    const double hT = kt_sizeWithFont(fTitleText_ ? fTitleText_->string() : "", UIFont::systemFontOfSize(16)).height;
    const double hI = fIntroText_ ? kt_sizeWithFont(*fIntroText_, UIFont::systemFontOfSize(14)).height : 0;
    const bool hasIntro = fIntroText_.has_value();
    // Centres the text block. With a title 19 high and an introduction 17 high the top is (60 - 19
    // - 17 - 5) / 2 = 9.5, and 9.5 also stays free below.
    const double titleTop = hasIntro ? (60 - hT - hI - 5) / 2 : (50 - hT) / 2;
    titleFrame_ = CGRectMake(10, titleTop, W - 36, hT);
    introFrame_ = CGRectMake(10, CGRectGetMaxY(titleFrame_) + 5, W - 36, hI);
    // The arrow starts at W - 16 and is 6 wide, so 10 stays free at the right; 24 and 19 centre
    // its 12 points in 60 and 50.
    nextFrame_ = CGRectMake(CGRectGetMaxX(titleFrame_) + 10, hasIntro ? 24 : 19, 6, 12);
    lineFrame_ = CGRectMake(0, hasIntro ? 59 : 49, W, 1);
    contentSize = CGSize{W, hasIntro ? 60.0 : 50.0};
}
