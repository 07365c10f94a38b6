/*
 * Finds a record's kept outcome through its key; unsettled holds while that outcome is pending or
 * running.
 */
#include "Classes/menu/MCMenuRecord.h"

#include "Classes/core/MCRecordOutcome.h"

MCChangeOutcome& MCMenuRecord::outcome() const { return MCRecordOutcome::of(key_); }

bool MCMenuRecord::unsettled() const {
    const MCChangeOutcome& kept = outcome();
    return kept.pending() || kept.running();
}
