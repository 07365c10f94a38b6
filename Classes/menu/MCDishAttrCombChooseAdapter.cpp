/*
 * Turns one attribute group into table rows and carries out adding and deleting its options. The
 * group record is the source of truth: each change assigns it a new option list, then the rows are
 * rebuilt from that list. Adding runs from the footer's tap through a pushed text editor and back
 * to finishAddingOption, where the name is trimmed and checked. Deleting an offered option also
 * runs the table's click handler, after the list and rows have changed. The byte-level helpers at
 * the top exist only for trimming UTF-8 names.
 */
#include "Classes/menu/MCDishAttrCombChooseAdapter.h"

#include "Classes/kits/KQTableViewBottonHeaderFooterView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishFieldEditVC.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char*, 7> kBuiltInOptionNames = {"大", "小", "麻辣", "香辣", "糖醋", "鱼香", "豆豉"};

// Decodes the code point starting at `i` (its length in `len`); a broken
// sequence counts as one byte that is no blank.
char32_t codePointAt(const std::string& s, std::size_t i, std::size_t& len) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length; a continuation byte (10xxxxxx) in first
    // place matches no case and gives 0, which is treated as broken.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        len = 1;
        return 0xFFFD;
    }
    // Keeps the payload bits of the first byte; each further byte adds six. The ideographic space
    // E3 80 80 starts as 3, becomes 0xC0, then 0x3000.
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 0x2) {
            len = 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    len = n;
    return cp;
}

// Blanks and line breaks: white space of Unicode (Zs, tab, the line and
// paragraph separators, the C0/C1 breaks).
bool isBlankOrLineBreak(char32_t cp) {
    // The replacement value 0xFFFD is not among these, so trimming stops at a broken byte and
    // keeps it.
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

void showInKeyWindow(const std::string& text, double seconds) {
    auto window = UIApplication::sharedApplication().keyWindow();
    showTextHud(text, window, seconds);
}

} // namespace

// Compares whole names exactly, so a built-in name with anything added counts as a custom option,
// as does an option without a name.
bool MCDishAttrCombChooseAdapter::isBuiltInOptionName(const std::optional<std::string>& name) {
    if (!name) return false;
    return std::any_of(kBuiltInOptionNames.begin(), kBuiltInOptionNames.end(),
                       [&](const char* builtIn) { return *name == builtIn; });
}

// Moves begin forward and end backward by whole code points, so a multi-byte character is never
// cut. With a plain space on each side of "大" (5 bytes), begin stops at 1 and end at 4, leaving
// the 3 bytes of the character. Text of blanks only gives an empty string.
std::string MCDishAttrCombChooseAdapter::trimmedName(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t len = 0;
        if (!isBlankOrLineBreak(codePointAt(text, begin, len))) break;
        begin += len;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last code point.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) >> 6) == 0x2) --start;
        std::size_t len = 0;
        const char32_t cp = codePointAt(text, start, len);
        // A decoded length that does not reach end means stray continuation bytes stand there;
        // they are kept and trimming stops.
        if (start + len != end || !isBlankOrLineBreak(cp)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::optional<std::string> MCDishAttrCombChooseAdapter::refusalForNewOption(const MCMerchantMenuDishSubProperty& group,
                                                                           const std::string& name) {
    // Combination keys join names with "|", stored lists with ",".
    if (name.find_first_of("|,") != std::string::npos) return std::string("选项名不能含有“|”或“,”");
    // Options not offered count as duplicates too. An option whose name is unset does not equal an
    // empty name; one holding an empty string does.
    if (group.list)
        for (const auto& option : *group.list)
            if (option && option->optionName == name) return std::string("该选项已存在");
    return std::nullopt;
}

void MCDishAttrCombChooseAdapter::initWithViewController(const std::shared_ptr<UIViewController>& actionVC,
                                                         CellConfiger cellConfig) {
    // The base call comes first because setupData reaches the screen through actionVC() to find
    // the group.
    KQBaseTableViewAdapter::initWithViewController(actionVC, std::move(cellConfig));
    setupData();
}

std::shared_ptr<MCMerchantMenuDishSubProperty> MCDishAttrCombChooseAdapter::editAttr() {
    // A failed lookup is not remembered: while the screen is missing or has no group, each call
    // tries again.
    if (!editAttr_)
        if (auto* support = dynamic_cast<MCDishAttrCombChooseSupport*>(actionVC().get())) editAttr_ = support->editAttr();
    return editAttr_;
}

void MCDishAttrCombChooseAdapter::setupData() {
    dataSource().clear();
    auto group = std::make_shared<MCDishAttrCombGroup>();
    group->footerImage = UIImage::imageNamed("btn_add_new_dish");
    const auto attr = editAttr();
    group->footer = "添加其他" + (attr ? attr->name.value_or("") : std::string());
    // The adapter owns this section through dataSource(), so an action owning the adapter would
    // close a reference cycle; the adapter is handed in as self instead.
    group->footerAction = KQWhileAlive(this, [](const auto& self, NSInteger, MCDishAttrCombGroup&) { self->addNewDishAttribute(); });
    dataSource().push_back(group);
    resetDataSourceNeedReloadData(false);
}

// Refills the rows of the one existing section, so its footer and action survive. Null options get
// no row, so a row's index can differ from the option's index in the list.
void MCDishAttrCombChooseAdapter::resetDataSourceNeedReloadData(bool needReload) {
    if (dataSource().empty()) return;
    auto& items = dataSource().front()->items;
    items.clear();
    if (const auto attr = editAttr(); attr && attr->list)
        for (const auto& option : *attr->list) {
            if (!option) continue;
            auto item = std::make_shared<MCDishAttrCombCheckBoxCellItem>();
            item->settingAttr = option;
            item->showDeleteButton = !isBuiltInOptionName(option->optionName);
            items.emplace_back(item);
        }
    if (needReload)
        if (auto table = tableView()) table->reloadData();
}

void MCDishAttrCombChooseAdapter::addNewDishAttribute() {
    const auto attr = editAttr();
    if (!attr) return;
    // Checked before the editor opens: with 9 options a tenth can be added, with 10 the message
    // appears instead.
    if (attr->list && attr->list->size() >= kMaxOptionCount) {
        showInKeyWindow("最大选项数不能超过10个", 1.0);
        return;
    }
    auto screen = actionVC();
    auto* nav = screen ? screen->navigationController() : nullptr;
    if (!nav) return;
    const std::string name = attr->name.value_or("");
    auto editor = std::make_shared<MCDishFieldEditVC>();
    editor->param = std::make_shared<MCDishFieldEditVCParam>("添加" + name, name + "名", kMaxOptionNameLength);
    editor->finishEditHandler = KQWhileAlive(this, [](const auto& self, MCDishFieldEditVC& e, const std::string& text, UIBarButtonItem&) {
            self->finishAddingOption(e, text);
        });
    nav->pushViewController(editor, true);
}

// Runs when the editor finishes. A refused name leaves the group untouched, yet the editor closes
// either way, which is why the message goes on the setting screen's view and not on the editor's.
void MCDishAttrCombChooseAdapter::finishAddingOption(MCDishFieldEditVC& editor, const std::string& text) {
    const auto attr = editAttr();
    auto screen = actionVC();
    if (!attr) return;
    const std::string name = trimmedName(text);
    if (const auto refusal = refusalForNewOption(*attr, name)) {
        showTextHud(*refusal, screen ? screen->view() : nullptr, 1.5);
    } else {
        auto option = std::make_shared<MCMerchantMenuDishSubPropertyItem>();
        option->optionName = name;
        option->isAvailable = true; // not offered until ticked
        // The list may be unset, so a copy (or an empty list) is extended and then assigned whole.
        auto list = attr->list.value_or(std::vector<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>>{});
        list.push_back(option);
        attr->list = std::move(list);
        resetDataSourceNeedReloadData(true);
    }
    // Popping happens only while this editor is still on top, so a late call cannot remove another
    // screen. The shared pointer also keeps the editor alive through the pop.
    auto keep = editor.shared_from_this();
    if (auto* nav = screen ? screen->navigationController() : nullptr; nav && nav->topViewController() == keep)
        nav->popViewControllerAnimated(true);
}

void MCDishAttrCombChooseAdapter::doDeleteAttr(const std::shared_ptr<MCDishAttrCombCheckBoxCellItem>& item,
                                               const NSIndexPath& indexPath) {
    const auto attr = editAttr();
    if (!attr || !item || !item->settingAttr) return;
    const auto option = item->settingAttr;
    auto list = attr->list.value_or(std::vector<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>>{});
    // Removes by pointer, not by name or row index, so another option with an equal name stays.
    list.erase(std::remove(list.begin(), list.end(), option), list.end());
    attr->list = std::move(list);
    resetDataSourceNeedReloadData(true);
    // An offered option that goes changes the combinations: the row's tap
    // turns it to not offered and reports the change.
    if (!option->isAvailable && tableClickHandler()) {
        // Holding the adapter and a copy of the handler keeps both alive should the callback
        // release or replace them. The item is already gone from the rows here, and indexPath is
        // the place the caller gave for it.
        auto keep = shared_from_this();
        auto handler = tableClickHandler();
        handler(*this, indexPath, std::any(item));
    }
}

bool MCDishAttrCombChooseAdapter::dataAvailable() {
    // Without a group the count is 0, which passes; exactly one offered option is the only count
    // that fails.
    const auto attr = editAttr();
    const std::size_t offered = attr ? attr->availableList().size() : 0;
    return offered != 1;
}

std::optional<double> MCDishAttrCombChooseAdapter::heightForFooterInSection(UITableView&, NSInteger) {
    // The height is the same for every section, even where viewForFooterInSection gives no view.
    return kFooterHeight;
}

// Gives no view for a section out of range, of another group type, without an action, or with
// neither title nor image.
std::shared_ptr<UIView> MCDishAttrCombChooseAdapter::viewForFooterInSection(UITableView& tableView, NSInteger section) {
    const auto& sections = dataSource();
    if (section < 0 || static_cast<std::size_t>(section) >= sections.size()) return nullptr;
    auto group = std::dynamic_pointer_cast<MCDishAttrCombGroup>(sections[static_cast<std::size_t>(section)]);
    if (!group) return nullptr;
    const bool hasTitle = group->footer && !group->footer->empty();
    if ((!hasTitle && !group->footerImage) || !group->footerAction) return nullptr;
    auto footer = KQTableViewBottonHeaderFooterView::bottomHeaderFooterWithTable(
        tableView, [](KQTableViewBottonHeaderFooterView&, UIButton& button) {
            button.setTitleColor(UIColor::colorWithRed(0, 0, 0, 0.56), UIControlStateNormal);
            button.titleLabel()->setFont(UIFont::systemFontOfSize(15));
            button.setBackgroundColor(UIColor::whiteColor());
        });
    footer->button()->setImage(group->footerImage, UIControlStateNormal);
    footer->button()->setTitle(group->footer, UIControlStateNormal);
    // The action is read from the group at tap time, and copied so that it outlives a change of
    // footerAction during the call.
    footer->clickAction = KQWhileAlive(group, [section](const auto& g, UIButton&) {
        if (!g->footerAction) return;
        auto action = g->footerAction;
        action(section, *g);
    });
    return footer;
}
