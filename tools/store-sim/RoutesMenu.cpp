// The store's menu back office: units, dishes and set meals, sale state and
// sold-out marks, dish order, dish groups, special dishes, automatic recovery
// and the rolling ad. Each store's menu comes from fixtures/menu/<entId>.json,
// read on first use and kept in the world under "menuStores", so every change
// shows in the next reply and survives a restart with a state file (a reset
// reads the file again). Paths of the store server are served as they are;
// those of the service root under "/helpdesk".
//
// Each path checks every field it needs before it changes anything. Codes:
// "01" a missing or malformed field (nothing changed); "02" an unknown dish,
// unit or group; "03" a store that is not the session's, or a system group
// that cannot be renamed or deleted; "10" the dish number is used (add,
// update), set meals hold the dish (off sale, sold out without forceUpdate),
// the group still holds dishes (delete group), the unit exists (add unit);
// "20" the dish name is used.

#include "OrderStore.h"
#include "Sim.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace sim {
namespace {


// The menu of the session's store, read from its fixture on first use.
Json& menuOf(World& w, const std::string& entId) {
    // The returned reference points into the world's own data, so a handler that writes through it
    // has saved its change; there is no separate store step.
    Json& all = w.data()["menuStores"];
    // On first use operator[] has just made a null here. It must become an object before contains
    // and the keyed writes below.
    if (!all.is_object()) all = Json::object();
    if (all.contains(entId)) return all[entId];
    // These defaults give each key that handlers index directly, so a fixture may leave some out.
    // A store with no fixture runs on them as an empty menu whose ids start at 1.
    Json menu = {{"units", Json::array()}, {"groups", Json::array()}, {"dishes", Json::array()},
                 {"autoSetStatus", "0"}, {"rollingAds", Json::object()}, {"nextId", 1}};
    // The id becomes part of a file name, so one with a dot, slash or other sign skips the file
    // and gets the empty menu. The empty check is needed because all_of is true for an empty
    // range. The lambda takes unsigned char because isalnum is undefined for negative values.
    const bool plainId = !entId.empty() && std::all_of(entId.begin(), entId.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
    const auto file = std::filesystem::path(w.fixturesDir()) / "menu" / (entId + ".json");
    if (plainId && std::filesystem::is_regular_file(file)) {
        std::ifstream in(file);
        // A malformed fixture throws here, before the store's entry is written, so the next call
        // reads the file again instead of finding a half-built menu.
        Json loaded = Json::parse(in);
        for (auto it = loaded.begin(); it != loaded.end(); ++it) menu[it.key()] = it.value();
        // Set after the copy so that it wins over a "nextId" in the fixture: the first id drawn in
        // a loaded menu has the number 1000, such as "M1000".
        menu["nextId"] = 1000;
    }
    // Stored even when no file was found, so a fixture added later is not read as long as this
    // entry exists.
    all[entId] = std::move(menu);
    return all[entId];
}

// Needs c.session to be set, since it is dereferenced without a test; the routes at the end are
// all registered with Access::Session. The menu comes from the session's store, not from the
// "entId" of the request.
Json& sessionMenu(Call& c, World& w) { return menuOf(w, c.session->entId); }

// The store named by "entId" must be the session's.
bool sameStore(const Call& c) { return c.has("entId") && c.param("entId") == c.session->entId; }

// One counter per store serves all prefixes: a unit "U1000" is followed by a group "G1001", not
// "G1000". Numbers within one prefix therefore have gaps, and code must not expect them to be
// consecutive.
std::string newId(Json& menu, const char* prefix) {
    const long long n = menu.value("nextId", 1000LL);
    menu["nextId"] = n + 1;
    return prefix + std::to_string(n);
}

// Splits at each comma and keeps empty pieces: "a,b" gives two ids, "a,,b" gives "a", "" and "b",
// and "a," gives "a" and "". Only an empty text gives no ids. Callers that look ids up refuse the
// empty piece, because findDish and findGroup return null for "".
std::vector<std::string> splitIds(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// The reverse of splitIds for stored lists: ["a","b"] becomes "a,b" and an empty list "". Each
// element must be a string, or get throws.
std::string joinIds(const Json& ids) {
    std::string out;
    for (const auto& id : ids) out += (out.empty() ? "" : ",") + id.get<std::string>();
    return out;
}

// Returns a pointer to the first match inside the list itself, so callers can change the item in
// place. It is good only until items are added to or removed from that list. An item without the
// key reads as "".
Json* findIn(Json& list, const char* key, const std::string& id) {
    for (auto& item : list)
        if (item.value(key, "") == id) return &item;
    return nullptr;
}

// The empty test matters because findIn reads a missing key as "": without it, an empty id would
// match an entry that has no id.
Json* findDish(Json& menu, const std::string& id) { return id.empty() ? nullptr : findIn(menu["dishes"], "dishId", id); }
Json* findGroup(Json& menu, const std::string& id) { return id.empty() ? nullptr : findIn(menu["groups"], "id", id); }

bool isSystemGroup(const Json& group) {
    // The set-meal group is known by its name whatever its groupType, while the others are known
    // by types 1 to 4. A group without a type counts as 0.
    const long long type = group.value("groupType", 0LL);
    return (type >= 1 && type <= 4) || group.value("dishGroupName", "") == "精选套餐";
}


// Yuan as a JSON number (12.5, 12, 0.05) to whole fen; nullopt for anything
// else, a negative amount or more than two decimals.
std::optional<long long> yuanToFen(const Json& value) {
    // Whole yuan need no text work: 12 gives 1200.
    if (value.is_number_unsigned() || value.is_number_integer()) {
        const long long v = value.get<long long>();
        return v < 0 ? std::nullopt : std::optional<long long>(v * 100);
    }
    if (!value.is_number_float()) return std::nullopt;
    // Works on the decimal text, not on the double: 0.29 * 100 is slightly below 29 in binary and
    // would be cut to 28, while the text "0.29" splits into "0" and "29" and gives 29.
    const std::string text = value.dump(); // shortest text of the number
    // Very small or very large numbers are written with an exponent, which the split at the point
    // cannot read; the minus sign catches negative amounts.
    if (text.find_first_of("eE-") != std::string::npos) return std::nullopt;
    const size_t point = text.find('.');
    std::string whole = text.substr(0, point), frac = point == std::string::npos ? "" : text.substr(point + 1);
    // A third decimal is refused, not rounded, so 12.345 gives nullopt. A single decimal is then
    // padded, because the 5 in 12.5 means 50 fen.
    if (frac.size() > 2) return std::nullopt;
    while (frac.size() < 2) frac += '0';
    const auto w = wholeFen(whole);
    const auto f = wholeFen(frac);
    if (!w || !f) return std::nullopt;
    // 12.5 arrives here as 12 and 50 and gives 1250; 0.05 arrives as 0 and 5 and gives 5.
    return *w * 100 + *f;
}

// Rebuilds each group's list without the id, which drops repeated entries too and keeps the order
// of the rest.
void removeFromGroups(Json& menu, const std::string& dishId) {
    for (auto& g : menu["groups"]) {
        Json kept = Json::array();
        for (const auto& id : g["dishIds"])
            if (id != dishId) kept.push_back(id);
        g["dishIds"] = kept;
    }
}

Json groupReply(const Json& g) {
    // Works on a copy: replies carry the ids as one text, but the stored group must keep its
    // array, since the lookups and sorting here walk it.
    Json out = g;
    out["dishIds"] = joinIds(g["dishIds"]);
    return out;
}

// The set meals (on sale) that hold one of the dishes.
Json setMealsHolding(Json& menu, const std::set<std::string>& ids) {
    Json out = Json::array();
    for (const auto& d : menu["dishes"]) {
        // Plain dishes (dishType 0) hold no members, and a set meal already off sale does not
        // stand in the way of taking its members off.
        if (d.value("dishType", 0) == 0 || d.value("isSale", "") != "1") continue;
        // Compares the members' own ids only; the side dishes under a member's "subDishList" are
        // not looked at.
        for (const auto& m : d.value("setMealDishList", Json::array()))
            if (ids.count(m.value("dishId", ""))) {
                // The break after this keeps a set meal that holds two of the dishes from being
                // listed twice.
                out.push_back({{"dishId", d["dishId"]}, {"dishName", d["dishName"]}});
                break;
            }
    }
    return out;
}

// Dish ids of a form field: at least one, each known; nullopt otherwise.
std::optional<std::vector<std::string>> knownDishIds(Json& menu, const std::string& text) {
    // One unknown id fails the whole list, so callers change either all the dishes named or none.
    // An empty piece, as in "M1,,M2", counts as unknown. Repeated ids stay in the result.
    auto ids = splitIds(text);
    if (ids.empty()) return std::nullopt;
    for (const auto& id : ids)
        if (!findDish(menu, id)) return std::nullopt;
    return ids;
}

// ---- units

Json queryUnits(Call& c, World& w) {
    if (!sameStore(c)) return fail("03", "门店不存在");
    return ok({{"dishUnit", sessionMenu(c, w)["units"]}});
}

Json addUnit(Call& c, World& w) {
    if (!sameStore(c) || c.param("unit").empty()) return badField();
    Json& menu = sessionMenu(c, w);
    // Unit names are the key here: two units of one store cannot be added under the same name.
    if (findIn(menu["units"], "dishUnitName", c.param("unit"))) return fail("10", "单位已存在");
    // The rank is the number of units before this one is appended, so the first unit gets 0 and
    // the fourth gets 3.
    menu["units"].push_back({{"id", newId(menu, "U")}, {"dishUnitName", c.param("unit")},
                             {"unitRank", menu["units"].size()}});
    return ok();
}

Json deleteUnit(Call& c, World& w) {
    if (!sameStore(c) || c.param("dishUnitId").empty()) return badField();
    // Dishes keep their unit as the text the form sent, not as a unit id, so deleting a unit
    // changes no dish.
    Json& units = sessionMenu(c, w)["units"];
    for (auto it = units.begin(); it != units.end(); ++it)
        if (it->value("id", "") == c.param("dishUnitId")) {
            // The erase makes the iterator invalid, so the loop must be left at once.
            units.erase(it);
            return ok();
        }
    return fail("02", "单位不存在");
}

// ---- add and update a dish

// The dish the form describes (without id), or a failure in `failure`.
std::optional<Json> dishFromForm(Call& c, World&, Json& menu, Json& failure) {
    // Preset so that each bare nullopt below means "01"; only an unknown member dish or group
    // replaces it before returning. The caller must read `failure` only when no dish comes back.
    failure = badField();
    // These fields must be present, but "dishInfo" and "dishPic" may be empty; updateDish gives an
    // empty picture a meaning of its own.
    for (const char* key : {"entId", "dishName", "dishInfo", "dishPic", "price", "unit", "dishType"})
        if (!c.has(key)) return std::nullopt;
    if (!sameStore(c) || c.param("dishName").empty() || c.param("unit").empty()) return std::nullopt;
    // The dish price comes as text that is already in fen, unlike the attribute and side dish
    // prices below, which are JSON numbers in yuan and go through yuanToFen.
    const auto price = wholeFen(c.param("price"));
    const std::string type = c.param("dishType");
    if (!price || (type != "0" && type != "1")) return std::nullopt;
    // The three lists start empty and are always part of the result. As updateDish copies each key
    // of it, a form without attributes, prices or side dishes clears the stored ones. The
    // description is kept under two keys because readers differ: setMealList takes "intro".
    Json dish = {{"dishName", c.param("dishName")}, {"dishPrice", *price}, {"dishUnit", c.param("unit")},
                 {"intro", c.param("dishInfo")}, {"dishInfo", c.param("dishInfo")}, {"dishPic", c.param("dishPic")},
                 {"dishType", type == "1" ? 1 : 0}, {"dishNo", c.param("dishNo")}, {"propsList", Json::array()},
                 {"priceProps", Json::array()}, {"auxiliary", Json::array()}};
    // Turns a parse error into nullopt so that bad JSON ends as "01" and not as an exception out
    // of the handler. The caller still has to check the shape of what was parsed.
    const auto parsed = [&](const char* key) -> std::optional<Json> {
        try {
            return Json::parse(c.param(key));
        } catch (const Json::exception&) {
            return std::nullopt;
        }
    };
    if (c.has("dishAttrOption")) {
        // Each attribute has a name, its options as one text and a flag for each option: option
        // "S,L" with option_available {"S": 1, "L": 0} gives S available and L not.
        const auto groups = parsed("dishAttrOption");
        if (!groups || !groups->is_array()) return std::nullopt;
        for (const auto& g : *groups) {
            if (!g.is_object() || !g.contains("name") || !g["name"].is_string() || !g.contains("option") ||
                !g["option"].is_string() || !g.contains("option_available") || !g["option_available"].is_object())
                return std::nullopt;
            Json list = Json::array();
            for (const auto& name : splitIds(g["option"].get<std::string>())) {
                const auto flag = g["option_available"].find(name);
                // A named option must have a flag of exactly 0 or 1. An empty name may have none,
                // and then `flag` is the end iterator; the push below tests name.empty() first so
                // that it is not dereferenced.
                if (!name.empty() && (flag == g["option_available"].end() || !flag->is_number_integer() ||
                                      (*flag != 0 && *flag != 1)))
                    return std::nullopt;
                list.push_back({{"optionName", name}, {"isAvailable", name.empty() || *flag == 1}});
            }
            dish["propsList"].push_back({{"name", g["name"]}, {"list", list}});
        }
    }
    if (c.has("dishAttrOptionPrice")) {
        const auto prices = parsed("dishAttrOptionPrice");
        if (!prices || !prices->is_object()) return std::nullopt;
        // Each key is a combination of options and is stored as sent under "options".
        // memberComboPrice later compares it as exact text with a member's "attrCombo", so the two
        // must be spelled alike.
        for (auto it = prices->begin(); it != prices->end(); ++it) {
            const auto fen = yuanToFen(it.value());
            if (!fen) return std::nullopt;
            // The new id is provisional on an update: updateDish puts the former id back for a
            // combination that was priced before.
            dish["priceProps"].push_back({{"id", newId(menu, "P")}, {"options", it.key()}, {"price", *fen}});
        }
    }
    if (c.has("childDishContent")) {
        const auto sides = parsed("childDishContent");
        if (!sides || !sides->is_object()) return std::nullopt;
        for (auto it = sides->begin(); it != sides->end(); ++it) {
            const auto fen = yuanToFen(it.value());
            if (!fen || it.key().empty()) return std::nullopt;
            // Side dishes get new ids each time a form is read, also on an update, so an "A" id
            // does not outlast the next save of its dish.
            dish["auxiliary"].push_back({{"dishId", newId(menu, "A")}, {"dishName", it.key()}, {"dishPrice", *fen}});
        }
    }
    if (c.has("comboDishlist")) {
        const auto members = parsed("comboDishlist");
        // Sending members for a plain dish is refused, even as an empty list. A set meal sent
        // without the field gets no "setMealDishList" key, so an update then leaves the stored
        // members alone.
        if (!members || !members->is_array() || type != "1") return std::nullopt;
        Json list = Json::array();
        for (const auto& m : *members) {
            // Asking with a null default lets a missing key fail the same type test as a wrong
            // type, without an exception.
            if (!m.is_object() || !m.value("dishId", Json()).is_string() || !m.value("price", Json()).is_number_integer() ||
                !m.value("num", Json()).is_number_integer() || !m.value("sideDish", Json()).is_array())
                return std::nullopt;
            // Members must be dishes of this menu now; they are not checked again when the menu
            // changes later.
            if (!findDish(menu, m["dishId"].get<std::string>())) {
                failure = fail("02", "菜品不存在");
                return std::nullopt;
            }
            // Name and price are copies taken from the form, with the price stored as sent and not
            // converted from yuan. A later change of the dish's own price does not reach them;
            // only a combination price is looked up afresh, in memberComboPrice.
            Json member = {{"dishId", m["dishId"]}, {"dishName", m.value("dishName", "")}, {"dishPrice", m["price"]},
                           {"num", m["num"]}, {"attrCombo", m.value("attrCombo", "")}, {"sort", m.value("sort", 0)},
                           {"subDishList", Json::array()}};
            // Side dishes of a member are stored as the form names them and are not looked up in
            // the menu; their id may be empty.
            for (const auto& s : m["sideDish"]) {
                if (!s.is_object() || !s.value("price", Json()).is_number_integer() ||
                    !s.value("num", Json()).is_number_integer())
                    return std::nullopt;
                member["subDishList"].push_back({{"dishId", s.value("dishId", "")}, {"dishName", s.value("dishName", "")},
                                                 {"dishPrice", s["price"]}, {"num", s["num"]}});
            }
            list.push_back(member);
        }
        dish["setMealDishList"] = list;
    }
    Json groups = Json::array();
    // An empty field means no groups, but a stray comma does not pass: "G1," has an empty second
    // id, which findGroup does not find, and the form ends in "02".
    for (const auto& id : splitIds(c.param("dishGroupIdList"))) {
        if (!findGroup(menu, id)) {
            failure = fail("02", "分组不存在");
            return std::nullopt;
        }
        groups.push_back(id);
    }
    // Membership is kept only in each group's "dishIds". This key just carries the wish to addDish
    // and updateDish, which must erase it so that a stored dish holds no second record that could
    // disagree.
    dish["groupIds"] = groups; // taken out before storing
    return dish;
}

// What a member's one portion costs in the set meal's reference price: the
// price of its combination when its dish in the menu has attributes and a
// price for that combination, else the member's own price.
long long memberComboPrice(Json& menu, const Json& member) {
    const long long own = member.value("dishPrice", 0LL);
    const Json* dish = findDish(menu, member.value("dishId", ""));
    const std::string combo = member.value("attrCombo", "");
    // A member whose dish has been deleted from the menu, or has no attributes, falls back to the
    // price stored in the set meal.
    if (!dish || combo.empty() || !dish->contains("propsList") || (*dish)["propsList"].empty()) return own;
    // The first entry with the same text decides. With an own price of 2000 and "L" priced at
    // 2500, a member with "L" costs 2500, while one with an unpriced "M" costs 2000.
    for (const auto& p : dish->value("priceProps", Json::array()))
        if (p.value("options", "") == combo) return p.contains("price") ? p.value("price", own) : own;
    return own;
}

// A set meal's reference price ("原价"), as the set-meal editor adds up its
// members: each member's count times (its combination price plus each side
// dish's price times its count).
long long membersTotal(Json& menu, const Json& setMeal) {
    // The side dishes are multiplied by the member's count too: two portions at 2000, each with
    // one side dish at 300, make 2 * (2000 + 300) = 4600. A dish without members gives 0.
    long long total = 0;
    for (const auto& m : setMeal.value("setMealDishList", Json::array())) {
        long long portion = memberComboPrice(menu, m);
        for (const auto& side : m.value("subDishList", Json::array()))
            portion += side.value("dishPrice", 0LL) * side.value("num", 0LL);
        total += m.value("num", 0LL) * portion;
    }
    return total;
}

// "10" / "20" when another dish has the number / name.
std::optional<Json> clash(Json& menu, const Json& dish, const std::string& exceptId) {
    // The first dish in menu order that clashes decides the code; within one dish the number is
    // tested before the name. If an early dish shares the name and a later one the number, the
    // answer is "20".
    for (const auto& d : menu["dishes"]) {
        // Leaves out the dish being updated, which would otherwise clash with its own number and
        // name on each save.
        if (d.value("dishId", "") == exceptId) continue;
        // An empty number never clashes, so many dishes may go without one.
        if (!dish["dishNo"].get<std::string>().empty() && d.value("dishNo", "") == dish["dishNo"])
            return fail("10", "菜品编号已存在");
        if (d.value("dishName", "") == dish["dishName"]) return fail("20", "菜品名称已存在");
    }
    return std::nullopt;
}

// The dish belongs to exactly the groups named: it leaves the others, keeps its
// place in those that already held it (the store's sort order) and joins the
// new ones at their end.
void placeInGroups(Json& menu, const std::string& dishId, const Json& groupIds) {
    // With G1 [a,b], G2 [c] and G3 [b], placing b in G1 and G2 leaves G1 as it is, makes G2 [c,b]
    // and empties G3. An empty list of groups takes the dish out of all of them.
    std::set<std::string> wanted;
    for (const auto& id : groupIds) wanted.insert(id.get<std::string>());
    for (auto& g : menu["groups"]) {
        // A reference to the stored array, so the erase and append below change the group
        // directly.
        Json& ids = g["dishIds"];
        const bool held = std::find(ids.begin(), ids.end(), dishId) != ids.end();
        const bool keep = wanted.count(g.value("id", "")) > 0;
        if (held && !keep) ids.erase(std::remove(ids.begin(), ids.end(), dishId), ids.end());
        if (!held && keep) ids.push_back(dishId);
    }
}

Json addDish(Call& c, World& w) {
    Json& menu = sessionMenu(c, w);
    Json failure;
    auto dish = dishFromForm(c, w, menu, failure);
    if (!dish) return failure;
    // Tested before the dish gets its id and is stored, so a refused dish enters neither the dish
    // list nor a group.
    if (auto refused = clash(menu, *dish, "")) return *refused;
    const std::string id = newId(menu, "M");
    // Copied out first, because the erase on the next line destroys the original.
    const Json groupIds = (*dish)["groupIds"];
    dish->erase("groupIds");
    (*dish)["dishId"] = id;
    (*dish)["isSale"] = "1";
    (*dish)["isSoldOut"] = "0";
    // Stores a copy, so *dish can still be read below for its type.
    menu["dishes"].push_back(*dish);
    // Groups named in the form win: the set-meal group is added only when none were named. A plain
    // dish without groups joins none.
    Json joined = groupIds;
    // A new set meal joins the set-meal group, whose order is the list's.
    if ((*dish)["dishType"] == 1 && joined.empty())
        for (const auto& g : menu["groups"])
            if (g.value("dishGroupName", "") == "精选套餐") joined.push_back(g.value("id", ""));
    // No group holds the new id yet, so this only appends it at the end of each group chosen.
    placeInGroups(menu, id, joined);
    return ok();
}

Json updateDish(Call& c, World& w) {
    Json& menu = sessionMenu(c, w);
    if (c.param("dishId").empty()) return badField();
    Json failure;
    auto dish = dishFromForm(c, w, menu, failure);
    if (!dish) return failure;
    // Points into the stored dish list. Nothing below adds or removes dishes, so it stays good
    // until the merge.
    Json* old = findDish(menu, c.param("dishId"));
    if (!old) return fail("02", "菜品不存在");
    if (auto refused = clash(menu, *dish, c.param("dishId"))) return *refused;
    // For a plain dish an empty list is an order, not an omission: placeInGroups then takes it out
    // of each group.
    const Json groupIds = (*dish)["groupIds"];
    dish->erase("groupIds");
    // An update without a new picture sends "": the stored picture stays.
    if (c.param("dishPic").empty()) dish->erase("dishPic");
    // A combination priced before keeps its record's id; new ones get new ids.
    std::unordered_map<std::string, Json> idsByOptions;
    // Must run before the merge below, which overwrites the stored "priceProps". If "L" had P1003
    // and the form drew P1010 for it, the record goes back to P1003 and P1010 stays unused.
    for (const auto& p : old->value("priceProps", Json::array()))
        if (p.is_object() && p.contains("id") && p.value("options", Json()).is_string())
            idsByOptions.emplace(p["options"].get<std::string>(), p["id"]);
    for (auto& p : (*dish)["priceProps"])
        if (const auto it = idsByOptions.find(p.value("options", "")); it != idsByOptions.end()) p["id"] = it->second;
    // Copies key by key instead of replacing the dish, so keys the form does not produce survive:
    // the id, the sale state, the sold-out mark and extra keys from the fixture.
    for (auto it = dish->begin(); it != dish->end(); ++it) (*old)[it.key()] = it.value();
    // A set meal sent without groups stays in the set-meal group.
    if (!((*dish)["dishType"] == 1 && groupIds.empty())) placeInGroups(menu, c.param("dishId"), groupIds);
    return ok();
}

// ---- sale state, delete, order

Json onSell(Call& c, World& w) {
    // "entId" is optional on this path: it is checked when sent, and the session's menu is used
    // either way.
    if (c.has("entId") && !sameStore(c)) return fail("03", "门店不存在");
    Json& menu = sessionMenu(c, w);
    const auto ids = knownDishIds(menu, c.param("dishId"));
    // knownDishIds gives nullopt both for an empty field and for an unknown id; looking at the
    // parameter again tells "01" from "02".
    if (!ids) return c.param("dishId").empty() ? badField() : fail("02", "菜品不存在");
    // Sale state and sold-out mark are separate: a dish marked sold out that goes on sale again is
    // still sold out until it is recovered.
    for (const auto& id : *ids) (*findDish(menu, id))["isSale"] = "1";
    return ok();
}

Json offSell(Call& c, World& w) {
    if (c.has("entId") && !sameStore(c)) return fail("03", "门店不存在");
    Json& menu = sessionMenu(c, w);
    const auto ids = knownDishIds(menu, c.param("dishId"));
    if (!ids) return c.param("dishId").empty() ? badField() : fail("02", "菜品不存在");
    // Looks at the state before the change, so a request naming a dish together with the set meal
    // that holds it is refused while that meal is on sale. The meal has to go off sale in an
    // earlier request.
    const Json holding = setMealsHolding(menu, std::set<std::string>(ids->begin(), ids->end()));
    if (!holding.empty()) {
        Json refused = fail("10", "菜品属于套餐");
        // The refusal carries the id and name of each set meal in the way, so the caller can tell
        // which ones to take off first.
        refused["dishes"] = holding;
        return refused;
    }
    for (const auto& id : *ids) (*findDish(menu, id))["isSale"] = "0";
    return ok();
}

Json deleteDish(Call& c, World& w) {
    if (c.has("entId") && !sameStore(c)) return fail("03", "门店不存在");
    // Unlike the sale paths, deleting needs "entId": a wrong store gives "03" and a missing one
    // "01".
    if (!c.has("entId")) return badField();
    Json& menu = sessionMenu(c, w);
    const auto ids = knownDishIds(menu, c.param("dishId"));
    if (!ids) return c.param("dishId").empty() ? badField() : fail("02", "菜品不存在");
    // Set meals that hold the dish keep their member entry; memberComboPrice then uses the price
    // stored in it. An id named twice does no harm, as the second round finds nothing to remove.
    for (const auto& id : *ids) {
        removeFromGroups(menu, id);
        Json& dishes = menu["dishes"];
        dishes.erase(std::remove_if(dishes.begin(), dishes.end(),
                                    [&](const Json& d) { return d.value("dishId", "") == id; }),
                     dishes.end());
    }
    return ok();
}

Json offSellList(Call& c, World& w) {
    if (!sameStore(c)) return fail("03", "门店不存在");
    Json& menu = sessionMenu(c, w);
    // Takes each dish whose "isSale" is not exactly "1", also when the key is missing. That is the
    // exact counterpart of the filter in orderingMenu, so a dish shows in one of the two and not
    // in both.
    Json list = Json::array();
    for (const auto& d : menu["dishes"])
        if (d.value("isSale", "") != "1") list.push_back(d);
    return ok({{"allDishJa", list}});
}

// The order of a group's dishes: {"groupId", "dishes": [{"dishId", "sort"}]},
// "sort" a number or a text of digits. The listed dishes take their places in
// that order; dishes of the group not listed follow.
Json dishSort(Call& c, World& w) {
    if (c.has("entId") && !sameStore(c)) return fail("03", "门店不存在");
    Json info;
    try {
        // On this path "dishInfo" is JSON text, not the description it is in the add and update
        // forms.
        info = Json::parse(c.param("dishInfo"));
    } catch (const Json::exception&) {
        return badField();
    }
    if (!info.is_object() || !info.value("groupId", Json()).is_string() || !info.value("dishes", Json()).is_array())
        return badField();
    Json& menu = sessionMenu(c, w);
    Json* group = findGroup(menu, info["groupId"].get<std::string>());
    if (!group) return fail("02", "分组不存在");
    // Collects the wanted places first and leaves the group alone, so an error in a later entry
    // returns with the old order intact.
    std::vector<std::pair<long long, std::string>> order;
    for (const auto& d : info["dishes"]) {
        if (!d.is_object() || !d.value("dishId", Json()).is_string()) return badField();
        std::optional<long long> sort;
        // Accepts 3 as well as "3"; an entry with neither form ends the request with "01".
        if (d.value("sort", Json()).is_number_integer()) sort = d["sort"].get<long long>();
        else if (d.value("sort", Json()).is_string()) sort = wholeFen(d["sort"].get<std::string>());
        if (!sort) return badField();
        const std::string id = d["dishId"].get<std::string>();
        // Sorting can only rearrange: a dish the group does not hold is refused, so this path
        // cannot add one.
        if (std::find((*group)["dishIds"].begin(), (*group)["dishIds"].end(), Json(id)) == (*group)["dishIds"].end())
            return fail("02", "菜品不在该分组");
        order.emplace_back(*sort, id);
    }
    // Stable, so dishes sent with the same "sort" keep the order in which the request lists them.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // With a group [a,b,c,d] and a request giving c the sort 1 and a the sort 2, the listed ones
    // come first as [c,a]; then b and d follow in their old order: [c,a,b,d].
    Json ids = Json::array();
    for (const auto& [sort, id] : order) ids.push_back(id);
    for (const auto& id : (*group)["dishIds"])
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    (*group)["dishIds"] = ids;
    return ok();
}

Json dishById(Call& c, World& w) {
    if (!sameStore(c) || c.param("dishId").empty()) return badField();
    Json& menu = sessionMenu(c, w);
    Json* dish = findDish(menu, c.param("dishId"));
    if (!dish) return fail("02", "菜品不存在");
    // The whole dish, with the groups that hold it and the stored picture
    // as the set-meal editor reads it.
    Json whole = *dish;
    // A dish does not record its groups, so they are found by searching each group's list for its
    // id.
    Json groups = Json::array();
    for (const auto& g : menu["groups"])
        if (std::find(g["dishIds"].begin(), g["dishIds"].end(), (*dish)["dishId"]) != g["dishIds"].end())
            groups.push_back({{"id", g.value("id", "")}, {"name", g.value("dishGroupName", "")}});
    whole["groups"] = groups;
    // A picture already stored under this key is kept; otherwise the reply falls back to
    // "dishPic".
    if (!whole.contains("saveDishPic")) whole["saveDishPic"] = dish->value("dishPic", "");
    // Members carry their dish's attributes and combination prices, so the
    // editor adds up the same reference price as the set meal list shows.
    if (whole.contains("setMealDishList") && whole["setMealDishList"].is_array()) {
        // Adds to the copy in the reply only, so the stored set meal stays small and later changes
        // to a member's attributes show in the next reply. A member whose dish is gone is left as
        // it is.
        for (auto& m : whole["setMealDishList"])
            if (const Json* d = findDish(menu, m.value("dishId", ""))) {
                m["propsList"] = d->value("propsList", Json::array());
                m["priceProps"] = d->value("priceProps", Json::array());
            }
        // Given as a number here, while setMealList gives the same total as text.
        whole["originalPrice"] = membersTotal(menu, whole);
    }
    return ok({{"dishDesc", whole}});
}

// ---- groups

Json queryGroups(Call& c, World& w) {
    if (!sameStore(c)) return fail("03", "门店不存在");
    // Replies with the full ordering menu, so group changes and the dishes of each group reach
    // this screen and table-side ordering in the same form.
    return ok(orderingMenu(w, c.session->entId));
}

Json addGroup(Call& c, World& w) {
    if (!sameStore(c) || c.param("groupName").empty()) return badField();
    Json& menu = sessionMenu(c, w);
    if (findIn(menu["groups"], "dishGroupName", c.param("groupName"))) return fail("10", "分组名称已存在");
    // Type 0 lies outside the types 1 to 4 that isSystemGroup protects. The group goes to the end
    // of the list and starts without dishes.
    menu["groups"].push_back({{"id", newId(menu, "G")}, {"dishGroupName", c.param("groupName")}, {"groupType", 0},
                              {"intro", c.param("intro")}, {"dishIds", Json::array()}});
    return ok();
}

Json renameGroup(Call& c, World& w) {
    if (!sameStore(c) || c.param("groupId").empty() || c.param("newName").empty()) return badField();
    Json& menu = sessionMenu(c, w);
    Json* group = findGroup(menu, c.param("groupId"));
    if (!group) return fail("02", "分组不存在");
    // addDish and setMealList find the set-meal group by its name, so a rename would cut them off
    // from it.
    if (isSystemGroup(*group)) return fail("03", "系统分类不能修改");
    (*group)["dishGroupName"] = c.param("newName");
    return ok();
}

Json deleteGroup(Call& c, World& w) {
    if (!sameStore(c) || c.param("groupId").empty()) return badField();
    Json& menu = sessionMenu(c, w);
    Json* group = findGroup(menu, c.param("groupId"));
    if (!group) return fail("02", "分组不存在");
    if (isSystemGroup(*group)) return fail("03", "系统分类不能删除");
    // A group must be emptied first, for instance with transferGroup, so that dishes do not drop
    // out of it unnoticed.
    if (!(*group)["dishIds"].empty()) return fail("10", "分组下有菜品");
    Json& groups = menu["groups"];
    // The erase shifts the array that `group` points into, so `group` must not be used from here
    // on; the test compares with the request's id instead.
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [&](const Json& g) { return g.value("id", "") == c.param("groupId"); }),
                 groups.end());
    return ok();
}

// Every dish of the old group goes into each of the new groups (once) and
// leaves the old one.
Json transferGroup(Call& c, World& w) {
    // "newGroupIds" must be sent but may be empty; the dishes then leave the old group without
    // joining another.
    if (!sameStore(c) || c.param("oldGroupId").empty() || !c.has("newGroupIds")) return badField();
    Json& menu = sessionMenu(c, w);
    Json* old = findGroup(menu, c.param("oldGroupId"));
    if (!old) return fail("02", "分组不存在");
    const auto targets = splitIds(c.param("newGroupIds"));
    // Each target is checked before the old group is emptied, or a bad id would leave the dishes
    // in no group. The old group itself is refused as a target.
    for (const auto& id : targets)
        if (!findGroup(menu, id) || id == c.param("oldGroupId")) return fail("02", "分组不存在");
    // Copied before the next line clears the list it comes from.
    const Json moving = (*old)["dishIds"];
    (*old)["dishIds"] = Json::array();
    // Old [a,b] moved into [b,c] gives [b,c,a]: b keeps its place and a goes to the end.
    for (const auto& id : targets) {
        Json& ids = (*findGroup(menu, id))["dishIds"];
        for (const auto& d : moving)
            if (std::find(ids.begin(), ids.end(), d) == ids.end()) ids.push_back(d);
    }
    return ok();
}

// [{"id", "sort"}]: the groups named take their places in that order; the
// others follow.
Json sortGroups(Call& c, World& w) {
    if (!sameStore(c)) return badField();
    Json list;
    try {
        list = Json::parse(c.param("sortDishGroup"));
    } catch (const Json::exception&) {
        return badField();
    }
    if (!list.is_array()) return badField();
    Json& menu = sessionMenu(c, w);
    std::vector<std::pair<long long, std::string>> order;
    for (const auto& e : list) {
        if (!e.is_object() || !e.value("id", Json()).is_string() || !e.value("sort", Json()).is_number_integer())
            return badField();
        // Checked for each entry here, which is why findGroup can be dereferenced without a test
        // when the sorted list is built.
        if (!findGroup(menu, e["id"].get<std::string>())) return fail("02", "分组不存在");
        order.emplace_back(e["sort"].get<long long>(), e["id"].get<std::string>());
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Json sorted = Json::array();
    // Copies whole groups out of the unchanged menu. With [G1,G2,G3] and only G3 named, the result
    // is [G3,G1,G2].
    for (const auto& [sort, id] : order) sorted.push_back(*findGroup(menu, id));
    for (const auto& g : menu["groups"])
        if (std::none_of(order.begin(), order.end(), [&](const auto& o) { return o.second == g.value("id", ""); }))
            sorted.push_back(g);
    // Swaps in the new order in one step; pointers to groups taken before this are no longer good.
    menu["groups"] = sorted;
    return ok();
}

// [{"dishId", "groupId" (left, may be ""), "newGroupId" (ids joined with ",")}]
Json changeGroups(Call& c, World& w) {
    if (!sameStore(c)) return badField();
    Json list;
    try {
        list = Json::parse(c.param("dishGroupInfo"));
    } catch (const Json::exception&) {
        return badField();
    }
    if (!list.is_array()) return badField();
    Json& menu = sessionMenu(c, w);
    // A first pass checks each entry and a second one makes the changes, so an error in the third
    // entry does not leave the first two moved.
    for (const auto& e : list) {
        // The object test stands first in the condition because value throws on anything that is
        // not an object.
        for (const char* key : {"dishId", "groupId", "newGroupId"})
            if (!e.is_object() || !e.value(key, Json()).is_string()) return badField();
        if (!findDish(menu, e["dishId"].get<std::string>())) return fail("02", "菜品不存在");
        if (!e["groupId"].get<std::string>().empty() && !findGroup(menu, e["groupId"].get<std::string>()))
            return fail("02", "分组不存在");
        for (const auto& id : splitIds(e["newGroupId"].get<std::string>()))
            if (!findGroup(menu, id)) return fail("02", "分组不存在");
    }
    for (const auto& e : list) {
        const Json dishId = e["dishId"];
        // An empty "groupId" finds no group, so the dish leaves nothing and only joins the new
        // ones.
        if (Json* left = findGroup(menu, e["groupId"].get<std::string>())) {
            Json kept = Json::array();
            for (const auto& id : (*left)["dishIds"])
                if (id != dishId) kept.push_back(id);
            (*left)["dishIds"] = kept;
        }
        // Runs after the dish has left, so naming the same group as old and new moves the dish to
        // that group's end. An empty "newGroupId" gives no ids, and the dish just leaves.
        for (const auto& id : splitIds(e["newGroupId"].get<std::string>())) {
            Json& ids = (*findGroup(menu, id))["dishIds"];
            if (std::find(ids.begin(), ids.end(), dishId) == ids.end()) ids.push_back(dishId);
        }
    }
    return ok();
}

// ---- sold out and automatic recovery (service root)

// A dish as the sold-out and special-dish lists give it: its price as text,
// each side dish with its id under "id".
Json listedDish(const Json& d) {
    Json shown = d;
    // The price is turned into text on the copy; the stored dish must keep its number, which the
    // price sums read.
    shown["dishPrice"] = std::to_string(d.value("dishPrice", 0LL));
    if (shown.contains("auxiliary") && shown["auxiliary"].is_array())
        for (auto& side : shown["auxiliary"]) side["id"] = side.value("dishId", "");
    return shown;
}

Json soldOutList(Call& c, World& w) {
    Json& menu = sessionMenu(c, w);
    Json dishes = Json::array(), groups = Json::array();
    std::set<std::string> ids;
    // Sale state is not looked at, so a sold-out dish that is off sale is listed here too, while
    // orderingMenu leaves it out.
    for (const auto& d : menu["dishes"])
        if (d.value("isSoldOut", "") == "1") {
            dishes.push_back(listedDish(d));
            ids.insert(d.value("dishId", ""));
        }
    // A group is listed once it holds at least one sold-out dish, and then with all its dish ids,
    // not just the sold-out ones.
    for (const auto& g : menu["groups"])
        if (std::any_of(g["dishIds"].begin(), g["dishIds"].end(), [&](const Json& id) { return ids.count(id); }))
            groups.push_back(groupReply(g));
    return ok({{"allDishJa", dishes}, {"groupInfo", groups}});
}

Json sellOut(Call& c, World& w) {
    if (c.param("type") != "1") return badField();
    Json& menu = sessionMenu(c, w);
    const auto ids = knownDishIds(menu, c.param("dishId"));
    if (!ids) return c.param("dishId").empty() ? badField() : fail("02", "菜品不存在");
    // Only set meals on sale count, as in offSell, but here they need not stop the request.
    const Json holding = setMealsHolding(menu, std::set<std::string>(ids->begin(), ids->end()));
    // Without "forceUpdate" nothing is marked, and the reply names the set meals that a forced
    // request would mark as well.
    if (!holding.empty() && c.param("forceUpdate") != "1") {
        Json refused = fail("10", "菜品属于套餐");
        refused["dishes"] = holding;
        return refused;
    }
    for (const auto& id : *ids) (*findDish(menu, id))["isSoldOut"] = "1";
    // With M1 in the set meal M5, a forced request for M1 marks both. `holding` was built before
    // the marks were set, and its ids come from the menu, so each one is found.
    for (const auto& meal : holding) (*findDish(menu, meal["dishId"].get<std::string>()))["isSoldOut"] = "1";
    return ok();
}

Json recover(Call& c, World& w) {
    Json& menu = sessionMenu(c, w);
    // Type "0" recovers the whole menu, set meals included, and only when no "dishId" field was
    // sent at all; with one it falls through to "01".
    if (c.param("type") == "0" && !c.has("dishId")) {
        for (auto& d : menu["dishes"]) d["isSoldOut"] = "0";
        return ok();
    }
    // Type "1" takes a single id and does not split it: "M1,M2" is looked up as one id and gives
    // "02". Set meals that sellOut marked along with the dish stay marked until they are recovered
    // themselves.
    if (c.param("type") != "1" || c.param("dishId").empty()) return badField();
    Json* dish = findDish(menu, c.param("dishId"));
    if (!dish) return fail("02", "菜品不存在");
    (*dish)["isSoldOut"] = "0";
    return ok();
}

Json updateAutoSet(Call& c, World& w) {
    // The status is kept as the text "0" or "1", the form queryAutoSet returns it in.
    if (!sameStore(c) || (c.param("status") != "0" && c.param("status") != "1")) return badField();
    sessionMenu(c, w)["autoSetStatus"] = c.param("status");
    return ok();
}

Json queryAutoSet(Call& c, World& w) {
    if (!sameStore(c)) return badField();
    return ok({{"status", sessionMenu(c, w).value("autoSetStatus", "0")}});
}

// ---- set meals, special dishes, rolling ads (service root)

Json setMealList(Call& c, World& w) {
    Json& menu = sessionMenu(c, w);
    Json on = Json::array(), off = Json::array();
    // Stays "" in the reply when the menu has no set-meal group.
    std::string groupId;
    for (const auto& g : menu["groups"])
        if (g.value("dishGroupName", "") == "精选套餐") groupId = g.value("id", "");
    // One counter runs through both lists: if the second of three set meals is off sale, the list
    // on sale has sorts 0 and 2 and the other has 1. Merging the two by "sort" gives back the full
    // order.
    long long sort = 0;
    // In the set-meal group's order, then those outside it.
    std::vector<const Json*> meals;
    // The pointers collected here lead into the stored dish list, so no dish may be added or
    // removed until the reply is built. Ids without a dish and plain dishes in the group are
    // passed over.
    for (const auto& g : menu["groups"])
        if (g.value("dishGroupName", "") == "精选套餐")
            for (const auto& id : g["dishIds"])
                if (const Json* d = findDish(menu, id.get<std::string>()); d && d->value("dishType", 0) != 0)
                    meals.push_back(d);
    // Compares addresses, not contents. This works because findDish and this loop both refer to
    // the elements of the same stored array, so `d` must stay a reference.
    for (const auto& d : menu["dishes"])
        if (d.value("dishType", 0) != 0 && std::find(meals.begin(), meals.end(), &d) == meals.end()) meals.push_back(&d);
    for (const Json* listed : meals) {
        const Json& d = *listed;
        Json meal = {{"dishId", d["dishId"]},
                     {"dishName", d["dishName"]},
                     {"dishInfo", d.value("intro", "")},
                     {"price", std::to_string(d.value("dishPrice", 0LL))},
                     {"saveDishPic", d.value("dishPic", "")},
                     {"sort", std::to_string(sort++)},
                     {"originalPrice", std::to_string(membersTotal(menu, d))}};
        (d.value("isSale", "") == "1" ? on : off).push_back(meal);
    }
    return ok({{"availableSetMealDishList", on}, {"unavailableSetMealDishList", off}, {"groupId", groupId}});
}

Json specialDishes(Call& c, World& w) {
    Json& menu = sessionMenu(c, w);
    Json dishes = Json::array(), groups = Json::array();
    for (const auto& g : menu["groups"]) {
        // Only groups of type 3 count as special. Their dishes are listed whatever their sale
        // state, and a dish held by two such groups appears twice.
        if (g.value("groupType", 0) != 3) continue;
        groups.push_back(groupReply(g));
        for (const auto& id : g["dishIds"])
            if (const Json* d = findDish(menu, id.get<std::string>())) dishes.push_back(listedDish(*d));
    }
    return ok({{"allDishJa", dishes}, {"groupInfo", groups}});
}

Json neverRecommand(Call& c, World& w) {
    if (c.param("dishId").empty() || c.param("groupId").empty()) return badField();
    Json& menu = sessionMenu(c, w);
    Json* group = findGroup(menu, c.param("groupId"));
    // A group of another type is answered like an unknown one, so this path cannot take dishes out
    // of ordinary groups.
    if (!group || group->value("groupType", 0) != 3) return fail("02", "分组不存在");
    Json& ids = (*group)["dishIds"];
    const auto it = std::find(ids.begin(), ids.end(), Json(c.param("dishId")));
    if (it == ids.end()) return fail("02", "菜品不存在");
    // Only the place in this group goes; the dish itself and its other groups are untouched.
    ids.erase(it);
    return ok();
}

// A store whose fixture has no ad gets the empty object of the defaults.
Json queryAds(Call& c, World& w) { return ok({{"rollingAds", sessionMenu(c, w)["rollingAds"]}}); }

Json updateAds(Call& c, World& w) {
    for (const char* key : {"adsContent", "adsStatus", "adsId"})
        if (!c.has(key)) return badField();
    if (c.param("adsStatus") != "0" && c.param("adsStatus") != "1") return badField();
    Json& ads = sessionMenu(c, w)["rollingAds"];
    // A store has one ad record, and the id must match it. The update changes the content and
    // status and leaves its other keys alone.
    if (ads.value("adsId", "") != c.param("adsId")) return fail("02", "广告不存在");
    ads["adsContent"] = c.param("adsContent");
    ads["adsStatus"] = c.param("adsStatus");
    return ok();
}

} // namespace

// The store's one menu in the form table-side ordering and the batch screens
// read it: the groups with their dish ids joined by ",", the dishes on sale
// (sold out ones apart). A dish's groupType is that of the kind of group that
// holds it (staple 1, seat 2, tableware 4), else 0; side dishes are plain
// dishes (0, 0).
Json orderingMenu(World& w, const std::string& entId) {
    Json& menu = menuOf(w, entId);
    Json groups = Json::array(), onSale = Json::array(), soldOut = Json::array();
    // Groups are given whatever they hold, so a group's "dishIds" can name dishes that are off
    // sale and appear in neither dish list.
    for (const auto& g : menu["groups"]) groups.push_back(groupReply(g));
    for (const auto& d : menu["dishes"]) {
        if (d.value("isSale", "") != "1") continue;
        Json dish = d;
        // The last matching group in menu order wins: a dish in a type 1 group followed by a type
        // 4 group gets 4. Type 3 is not counted, so a dish held only by a special group gets 0.
        long long kind = 0;
        for (const auto& g : menu["groups"]) {
            const long long type = g.value("groupType", 0LL);
            if ((type == 1 || type == 2 || type == 4) &&
                std::find(g["dishIds"].begin(), g["dishIds"].end(), d["dishId"]) != g["dishIds"].end())
                kind = type;
        }
        // Written on the copy and over any "groupType" the dish carries, because the groups decide
        // it.
        dish["groupType"] = kind;
        if (dish.contains("auxiliary") && dish["auxiliary"].is_array())
            for (auto& side : dish["auxiliary"]) {
                // Fills in only what is missing, so values that a fixture gives a side dish are
                // kept.
                if (!side.contains("groupType")) side["groupType"] = 0;
                if (!side.contains("dishType")) side["dishType"] = 0;
            }
        (d.value("isSoldOut", "") == "1" ? soldOut : onSale).push_back(std::move(dish));
    }
    return {{"groupInfo", groups}, {"allDishJa", onSale}, {"soldOutDishes", soldOut}};
}

// Several handlers are registered under both roots: onSell, offSell, deleteDish and dishSort. A
// change to one of them shows on both paths. Access::Session must stay on each entry, since the
// handlers read the store from c.session.
SIM_ROUTES({
    {"/dishManage/queryDishUnit.action", Access::Session, queryUnits},
    {"/order/addUnitofDish.action", Access::Session, addUnit},
    {"/dishManage/deleteDishUnit.action", Access::Session, deleteUnit},
    {"/order/addDish.action", Access::Session, addDish},
    {"/order/updateDish.action", Access::Session, updateDish},
    {"/dishManage/dishOnSell.action", Access::Session, onSell},
    {"/dishManage/dishOffSell.action", Access::Session, offSell},
    {"/order/deleteDish.action", Access::Session, deleteDish},
    {"/dishManage/queryOffSellDishes.action", Access::Session, offSellList},
    {"/dishManage/dishSort.action", Access::Session, dishSort},
    {"/order/queryDishInfoById.action", Access::Session, dishById},
    {"/groupManage/queryDishGroup.action", Access::Session, queryGroups},
    {"/groupManage/addDishGroup.action", Access::Session, addGroup},
    {"/groupManage/renameDishGroup.action", Access::Session, renameGroup},
    {"/groupManage/deleteDishGroup.action", Access::Session, deleteGroup},
    {"/groupManage/transferDishGroup.action", Access::Session, transferGroup},
    {"/groupManage/sortDishGroup.action", Access::Session, sortGroups},
    {"/dishManage/changeDishGroup.action", Access::Session, changeGroups},
    {"/helpdesk/dishManage/querySoldOutDishes.action", Access::Session, soldOutList},
    {"/helpdesk/dishManage/initDishesSoldOut.action", Access::Session, sellOut},
    {"/helpdesk/dishManage/recoverSoldOutDishes.action", Access::Session, recover},
    {"/helpdesk/dishManage/updateAutoSet.action", Access::Session, updateAutoSet},
    {"/helpdesk/dishManage/queryAutoSetStatus.action", Access::Session, queryAutoSet},
    {"/helpdesk/order/querySetMealDishList.action", Access::Session, setMealList},
    {"/helpdesk/dishManage/dishOnSell.action", Access::Session, onSell},
    {"/helpdesk/dishManage/dishOffSell.action", Access::Session, offSell},
    {"/helpdesk/order/deleteDish.action", Access::Session, deleteDish},
    {"/helpdesk/dishManage/dishSort.action", Access::Session, dishSort},
    {"/helpdesk/dishManage/querySpecialDishes.action", Access::Session, specialDishes},
    {"/helpdesk/dishManage/neverRecommand.action", Access::Session, neverRecommand},
    {"/helpdesk/order/queryRollingAds.action", Access::Session, queryAds},
    {"/helpdesk/order/updateRollingAds.action", Access::Session, updateAds},
});

} // namespace sim
