#pragma once
// The records the menu's changes belong to (MCRecordOutcome): an unknown
// outcome of a menu save is kept for the record it would change, so a screen
// opened afresh for that record checks the earlier send before its own. Each
// kind of record has one named constructor here, the only place its key is
// spelled; a screen names a record through them, never by a text of its own.
//
// A dish that exists is one record whatever changes it (its editor, 不再推荐);
// a dish not made yet is named by its name, and a new set meal is another
// kind than a new plain dish: a set meal named like a dish whose creation is
// still unknown neither checks nor takes over that dish.

#include "Classes/core/MCChangeOutcome.h"

#include <string>

class MCMenuRecord {
public:
    // A dish or set meal the store has, by its id.
    static MCMenuRecord dish(const std::string& dishId) { return MCMenuRecord("dish:" + dishId); }
    // A plain dish not made yet (新菜上架), by its name.
    static MCMenuRecord newDish(const std::string& name) { return MCMenuRecord("dish:new:" + name); }
    // A set meal not made yet (添加套餐), by its name.
    static MCMenuRecord newSetMeal(const std::string& name) { return MCMenuRecord("setmeal:new:" + name); }
    // A dish group the store has, by its id (a rename).
    static MCMenuRecord group(const std::string& groupId) { return MCMenuRecord("group:" + groupId); }
    // A dish group not made yet (添加类别), by its name.
    static MCMenuRecord newGroup(const std::string& name) { return MCMenuRecord("group:new:" + name); }
    // A dish unit not made yet (添加单位), by its name.
    static MCMenuRecord newUnit(const std::string& name) { return MCMenuRecord("dishunit:new:" + name); }
    // The store's automatic recovery of sold-out dishes (菜品沽清's switch).
    static MCMenuRecord autoRecovery() { return MCMenuRecord("store:autoRecovery"); }

    const std::string& key() const { return key_; }
    // The outcome kept for the record in this session (MCRecordOutcome::of).
    MCChangeOutcome& outcome() const;
    // Its last change is still unknown, or under way.
    bool unsettled() const;

    bool operator==(const MCMenuRecord&) const = default;

private:
    explicit MCMenuRecord(std::string key) : key_(std::move(key)) {}
    std::string key_;
};
