/*
 * Shows an editable list of coupon rules, gathers additions, changes and deletions in memory and
 * sends them together when the screen is left. Results of the editor arrive through passValue and
 * deletions through view; both alter the lists that saveParam and backAndSave read. backAndSave
 * keeps copies for holdsRules to compare with the server, and a match is published through
 * foundRules. takeFound receives such a finding and merges it under the keys that ruleFields
 * writes. The opener must fill rules before the view loads, because viewDidLoad records the ids
 * that count as known.
 */
#include "Classes/returncoupon/MCAddOrModifyRuleVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCDBManager.h"
#include "Platform/Foundation/Json.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIBarButtonItem+KTExtenstion.h"
#include "Classes/returncoupon/MCCouponRuleParam.h"
#include "Classes/returncoupon/MCReturnCouponParam.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>
#include <iterator>
#include <string_view>

void MCAddOrModifyRuleVC::registerStoryboard() {
    MCRegisterScreen<MCAddOrModifyRuleVC>(kSettingStoryboard, kStoryboardIdentifier);
}

void MCAddOrModifyRuleVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    tableView_ = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Plain);
    tableView_->setBackgroundColor(UIColor::clearColor());
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    root->addSubview(tableView_);
    setView(root);
}

void MCAddOrModifyRuleVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("返券规则"));
    navigationItem()->setRightBarButtonItem(kt_barButtonWithImageNameNormal(
        "add_rule_btn", "add_rule_btn", this,
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->addRule(); })));
    // A fixed space of negative width pulls the back button 10 points towards the screen edge; it
    // must stand before the button in the array to do so.
    auto fixed = UIBarButtonItem::itemWithSystemItem(UIBarButtonSystemItem::FixedSpace);
    fixed->setWidth(-10);
    auto back = kt_barButtonWithImageNameNormal(
        "back_btn", "back_btn", this,
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->backAndSave(); }));
    navigationItem()->setLeftBarButtonItems({fixed, back});
    deleteRules.clear();
    tableView_->reloadData();
    // A save of the rules found made late goes into what the person has not
    // changed here.
    foundFields_.watch(
        *this, kMCStoreFoundChange, MCAboutStoreRecord({kMCStoreActivityRules}), [this] { return ruleFields(); },
        [this](const Json& told) { takeFound(told); });
    foundFields_.opened();
    // These ids let takeFound tell a rule deleted here from one the server has gained. If rules
    // were filled later, a rule deleted afterwards would be missing here and a finding would add
    // it again.
    for (const auto& r : rules)
        if (r && r->ruleId && !r->ruleId->empty()) shownIds_.insert(*r->ruleId);
}

void MCAddOrModifyRuleVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    foundFields_.shown();
}

namespace {

// The same names serve as JSON keys in a finding and as the second half of the field keys, so
// foundRules, ruleFields and takeFound all depend on them. A new field also needs its own branch
// in ruleField, where any other name falls through to consumeAmountLimit.
constexpr const char* kRuleFields[] = {"amount", "couponContent", "consumeAmountLimit"};

// Returns a reference so that one lookup serves both reading and writing; takeFound assigns
// through it.
std::optional<std::string>& ruleField(MCCouponRuleInfo& rule, std::string_view field) {
    if (field == "amount") return rule.amount;
    if (field == "couponContent") return rule.couponContent;
    return rule.consumeAmountLimit;
}

} // namespace

Json MCAddOrModifyRuleVC::ruleFields() const {
    Json out = Json::object();
    for (const auto& r : rules) {
        if (!r || !r->ruleId || r->ruleId->empty()) continue; // added here: the person's
        // A rule with id "7" gives the keys "7.amount", "7.couponContent" and
        // "7.consumeAmountLimit". takeFound builds its keys in the same way, and the two must stay
        // alike for a field to be recognised.
        for (const char* field : kRuleFields) out[*r->ruleId + "." + field] = ruleField(*r, field).value_or("");
    }
    return out;
}

Json MCAddOrModifyRuleVC::foundRules(const MCReturnCouponInfo& activity) {
    Json out = Json::array();
    for (const auto& r : activity.rules.value_or(std::vector<std::shared_ptr<MCCouponRuleInfo>>{})) {
        // A missing isDeleted counts as "0", in force. Rules without an id are left out because
        // the receiver matches by id.
        if (!r || r->isDeleted.value_or("0") != "0" || !r->ruleId || r->ruleId->empty()) continue;
        // The double braces make an object with one member; a single pair would make an array of
        // two strings.
        Json rule = {{"id", *r->ruleId}};
        for (const char* field : kRuleFields) rule[field] = ruleField(*r, field).value_or("");
        out.push_back(std::move(rule));
    }
    return out;
}

// Merges in two passes: first each rule found is updated or added, while its id goes into held;
// then the rules shown whose ids are not in held are candidates for removal. take decides for each
// field whether the server's value may replace the one on the screen.
void MCAddOrModifyRuleVC::takeFound(const Json& told) {
    const auto found = told.is_object() ? told.find("found") : told.end();
    // A message that is not an object, or has no array under "found", changes nothing. Without
    // this test it could pass for an empty list and start removals.
    if (found == told.end() || !found->is_array()) return;
    const auto text = [](const Json& rule, const char* key) {
        const auto it = rule.find(key);
        return it != rule.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    foundFields_.take([&](const MCFoundFields::Take& take) {
        std::set<std::string> held;
        for (const auto& f : *found) {
            const std::string id = f.is_object() ? text(f, "id") : std::string();
            if (id.empty()) continue;
            // Noted before any of the exits below, so that a rule skipped because it was deleted
            // here still counts as held by the server.
            held.insert(id);
            // A rule without an id never equals a non-empty id, so rules added here cannot be
            // mistaken for one found.
            const auto shown =
                std::find_if(rules.begin(), rules.end(), [&](const auto& r) { return r && r->ruleId == id; });
            if (shown != rules.end()) {
                // Each field is decided on its own: with the amount changed here and the rest
                // untouched, the amount stays and the other two take the server's values.
                for (const char* field : kRuleFields)
                    if (take(id + "." + field)) ruleField(**shown, field) = text(f, field);
                continue;
            }
            // Deleted here: it stays deleted. Never shown here: the late
            // save made it.
            if (shownIds_.count(id)) continue;
            auto rule = std::make_shared<MCCouponRuleInfo>();
            rule->ruleId = id;
            for (const char* field : kRuleFields) ruleField(*rule, field) = text(f, field);
            rule->isDeleted = std::string("0");
            rules.push_back(rule);
            // Recorded at once, so that the rule is not added again by a later finding if the
            // person deletes it in the meantime.
            shownIds_.insert(id);
        }
        // Gone from the server, and nothing of it changed here: it goes
        // (the last rule in force always stays).
        std::vector<std::shared_ptr<MCCouponRuleInfo>> gone;
        // The rules to remove are collected first and erased after the loop, as erasing here would
        // invalidate the iteration. Rules without an id are skipped: the server cannot have
        // dropped what it never named.
        for (const auto& r : rules) {
            if (!r || !r->ruleId || r->ruleId->empty() || held.count(*r->ruleId)) continue;
            if (std::all_of(std::begin(kRuleFields), std::end(kRuleFields),
                            [&](const char* field) { return take(*r->ruleId + "." + field); }))
                gone.push_back(r);
        }
        // If every rule shown would go, none is erased: with two rules and both gone, 2 < 2 is
        // false and both stay. The list is therefore not emptied by a finding.
        if (gone.size() < rules.size())
            std::erase_if(rules, [&](const auto& r) { return std::find(gone.begin(), gone.end(), r) != gone.end(); });
    });
    tableView_->reloadData();
}

NSInteger MCAddOrModifyRuleVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(rules.size());
}

std::shared_ptr<UITableViewCell> MCAddOrModifyRuleVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                            const NSIndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row beyond the list gets a cell with no rule instead of reading past the end of the
    // vector.
    auto cell = MCReturnRuleCell::cellWithTabelView(tableView, row < rules.size() ? rules[row] : nullptr);
    cell->delegate = this;
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    // The last rule cannot be deleted.
    cell->deleteBtn()->setHidden(rules.size() == 1);
    return cell;
}

void MCAddOrModifyRuleVC::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < rules.size()) openEditor("modify", rules[row]);
}

void MCAddOrModifyRuleVC::addRule() { openEditor("add", nullptr); }

void MCAddOrModifyRuleVC::openEditor(const std::string& type, const std::shared_ptr<MCCouponRuleInfo>& rule) {
    auto editor = MCScreenAs<MCEditeRuleVC>(
        UIStoryboard::storyboardWithName(kSettingStoryboard)->instantiateViewControllerWithIdentifier(
            MCEditeRuleVC::kStoryboardIdentifier));
    auto nav = navigationController();
    // Without a navigation controller, or if the storyboard gives another kind of screen, the tap
    // does nothing.
    if (!editor || !nav) return;
    editor->delegate = std::static_pointer_cast<MCAddOrModifyRuleVC>(shared_from_this());
    // The vector is copied but its rules are shared: the editor sees the same rule objects as this
    // screen, while adding to its own list would not change this one.
    editor->rules = rules;
    editor->type = type;
    editor->modifyRuleInfo = rule;
    nav->pushViewController(editor, true);
}

void MCAddOrModifyRuleVC::view(MCReturnRuleCell&, UIButton&, const std::shared_ptr<MCCouponRuleInfo>& info) {
    // Repeats the rule behind the hidden delete button for a tap that still arrives from a card
    // drawn before the list shrank to one.
    if (!info || rules.size() <= 1) return;
    const auto it = std::find(rules.begin(), rules.end(), info);
    // The search goes by object, not by id, so a new rule without an id can be deleted too. A
    // second tap for a rule already taken out ends here and does not enter it in deleteRules
    // twice.
    if (it == rules.end()) return;
    rules.erase(it);
    info->isDeleted = std::string("1"); // a string, not "1": GCC 12 warns wrongly (-Wrestrict) of the literal's copy
    // The rule must be kept, as the server learns of the deletion from its entry with isDeleted
    // "1". Its id also stays in shownIds_, which stops takeFound from bringing it back.
    deleteRules.push_back(info);
    tableView_->reloadData();
}

void MCAddOrModifyRuleVC::passValue(const std::shared_ptr<MCCouponRuleInfo>& rule, const std::string& type) {
    if (!rule) return;
    if (type == "modify") {
        for (const auto& r : rules) {
            if (!r || r->ruleId != rule->ruleId) continue;
            // Just the three editable values are copied; ruleId and isDeleted stay as they are, so
            // saveParam still sends the change under the rule's own id.
            r->amount = rule->amount;
            r->couponContent = rule->couponContent;
            r->consumeAmountLimit = rule->consumeAmountLimit;
        }
    } else {
        // Appended at the end, which is also its place in the list sent; holdsRules later expects
        // the server to return the rules in that order.
        rules.push_back(rule);
    }
    tableView_->reloadData();
}

// Reads the lists as they stand at the moment of the call. backAndSave uses it both for what is
// sent and, through paramNow, for what the screen would send later, so the output must depend on
// nothing but the rules.
MCReturnCouponParam MCAddOrModifyRuleVC::saveParam() const {
    Json list = Json::array();
    auto add = [&list](const std::shared_ptr<MCCouponRuleInfo>& rule) {
        if (!rule) return;
        MCCouponRuleParam p;
        p.amount = rule->amount;
        p.couponContent = rule->couponContent;
        p.consumeAmountLimit = rule->consumeAmountLimit;
        p.isDeleted = rule->isDeleted;
        p.id = rule->ruleId;
        list.push_back(kt_dictionary(p));
    };
    for (const auto& r : rules) add(r);
    for (const auto& r : deleteRules) add(r);
    MCReturnCouponParam param;
    // The list travels as JSON text inside one parameter, not as a nested array; if it cannot be
    // written as text, an empty list takes its place.
    param.params = prettyPrintedJson(list).value_or("[]");
    return param;
}

// The rules in force as sent: amount, coupon value, least spending and, for
// a rule the server knows, its id, in order.
bool MCAddOrModifyRuleVC::holdsRules(const MCReturnCouponInfo& activity,
                                     const std::vector<std::shared_ptr<MCCouponRuleInfo>>& sent,
                                     const std::vector<std::string>& deletedIds) {
    const auto text = [](const std::optional<std::string>& s) { return s.value_or(""); };
    // No least spending is "0", any spending.
    const auto anySpending = [](const std::optional<std::string>& s) {
        // So a rule sent without a least spending matches a server that answers "0", and the other
        // way round.
        return !s || s->empty() ? std::string("0") : *s;
    };
    std::vector<std::shared_ptr<MCCouponRuleInfo>> inForce;
    for (const auto& r : activity.rules.value_or(std::vector<std::shared_ptr<MCCouponRuleInfo>>{})) {
        if (!r || r->isDeleted.value_or("0") != "0") continue;
        // A rule deleted by this save but still in force proves the save has not taken effect,
        // whatever the other rules say. Rules already marked as deleted were skipped above and do
        // not count against it.
        if (r->ruleId && std::find(deletedIds.begin(), deletedIds.end(), *r->ruleId) != deletedIds.end()) return false;
        inForce.push_back(r);
    }
    if (inForce.size() != sent.size()) return false;
    // Compares position by position, so the same rules in another order do not match. The entries
    // of sent must not be null; backAndSave leaves null rules out when it copies.
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const auto& got = *inForce[i];
        const auto& want = *sent[i];
        // A new rule was sent without an id and the server assigns one, so its id is not compared
        // and its values alone must agree.
        if (want.ruleId && !want.ruleId->empty() && text(got.ruleId) != *want.ruleId) return false;
        if (text(got.amount) != text(want.amount) || text(got.couponContent) != text(want.couponContent) ||
            anySpending(got.consumeAmountLimit) != anySpending(want.consumeAmountLimit))
            return false;
    }
    return true;
}

void MCAddOrModifyRuleVC::backAndSave() {
    // Copies: the check compares the server with this save, whatever the
    // screen changes after it.
    std::vector<std::shared_ptr<MCCouponRuleInfo>> sent;
    // The rule objects themselves are copied, not just the pointers: passValue and takeFound write
    // into the shared objects, and the comparison would otherwise follow those edits.
    for (const auto& r : rules)
        if (r) sent.push_back(std::make_shared<MCCouponRuleInfo>(*r));
    std::vector<std::string> deletedIds;
    for (const auto& r : deleteRules)
        if (r && r->ruleId && !r->ruleId->empty()) deletedIds.push_back(*r->ruleId);
    // New rules (without an id) are made by the save: a late save found
    // while the list was changed is named, and the list is not sent over it.
    save_.save(
        *this,
        {.param = saveParam(),
         .paramNow = [this] { return saveParam(); },
         .kind = MCChangeKind::Creation,
         .label = "返券规则"},
        [sent, deletedIds](const MCReturnCouponInfo& activity) {
            // Nothing may be published before the match is certain, since an open rules screen
            // overwrites its untouched fields with what it is told. This function serves the check
            // alone; a plain "00" answer does not pass through it.
            if (!holdsRules(activity, sent, deletedIds)) return false;
            // Found made (also late, after this screen was left): the rules
            // screen showing now takes it into what the person has not
            // changed there.
            MCTellFoundChange(kMCStoreFoundChange, nullptr,
                              {{"record", kMCStoreActivityRules}, {"found", foundRules(activity)}});
            return true;
        },
        KQWhileAlive(this, [](const auto& self) {
            // Rules in force first and deleted ones after them, the same order as in saveParam.
            // The lists are read when the save succeeds, and the operation is kept so that
            // storeOperation can hand it out.
            std::vector<std::shared_ptr<MCCouponRuleInfo>> all = self->rules;
            all.insert(all.end(), self->deleteRules.begin(), self->deleteRules.end());
            self->storeOperation_ = MCDBManager::sharedInstance()->replaceCouponRulesInBackground(all);
        }),
        // The failure's message shows in the screen's body, so the back
        // button tries again at once.
        [](UIViewController& self, const MCChangeOutcome::Hud& hud) {
            // The busy HUD covers the window, so it goes first; the message then shows in the
            // screen's own view.
            if (hud) hud->hide(false);
            showTextHud("更新返券规则失败，点返回再试一次", self.view(), 1.5);
        });
}

void MCAddOrModifyRuleVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    save_.screenShown();
}
