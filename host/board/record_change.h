#pragma once
// What one session changed in a caller's record, so that a write puts on
// disk only that, on the record as it stands at the write.  Two sessions of
// one caller (the same user logged in twice) then keep each other's
// changes: a session that changed nothing writes nothing, and one that set
// the attempt flag does not clear the grant the other one wrote.
//
// A change is taken between the session's view of the record (what it read,
// then what it last wrote) and the record it wants on disk now: each flag
// that differs, the level when it differs, and a text field (name, voice,
// data) when it differs.  Everything else on disk is kept as found.

#include <cstdint>

#include "module/user_record.h"

namespace bbshost {

struct RecordChange {
    // The record as the session wants it; only the parts marked below count.
    ringcheck::UserRecord wanted;
    std::uint32_t flagsChanged = 0;  // the flags to take from `wanted`
    bool level = false;
    bool name = false;
    bool voiceNumber = false;
    bool dataNumber = false;

    bool empty() const;
};

// The change that turns `before` into `after`.
RecordChange changeBetween(const ringcheck::UserRecord& before, const ringcheck::UserRecord& after);

// `record` with the change put in; every part the change does not mark is
// left as it was.
void applyChange(const RecordChange& change, ringcheck::UserRecord& record);

}  // namespace bbshost
