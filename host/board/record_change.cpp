/*
 * Finds which parts of a user record differ between two copies, then puts just those parts on a
 * third. changeBetween keeps the whole wanted record beside its marks, and applyChange copies a
 * field only where its mark is set.
 */
#include "host/board/record_change.h"

#include <cstring>

namespace bbshost {

namespace {

bool sameText(const char (&a)[ringcheck::kUserTextSize],
              const char (&b)[ringcheck::kUserTextSize]) {
    // Stops at the first NUL, so leftover bytes behind it make no difference, and never reads past
    // the array.
    return std::strncmp(a, b, ringcheck::kUserTextSize) == 0;
}

}  // namespace

bool RecordChange::empty() const {
    return flagsChanged == 0 && !level && !name && !voiceNumber && !dataNumber;
}

RecordChange changeBetween(const ringcheck::UserRecord& before,
                           const ringcheck::UserRecord& after) {
    RecordChange change;
    change.wanted = after;
    change.flagsChanged = before.flags ^ after.flags;
    change.level = before.level != after.level;
    change.name = !sameText(before.name, after.name);
    change.voiceNumber = !sameText(before.voiceNumber, after.voiceNumber);
    change.dataNumber = !sameText(before.dataNumber, after.dataNumber);
    return change;
}

void applyChange(const RecordChange& change, ringcheck::UserRecord& record) {
    // With changed flags 0110, wanted 0010 and a record holding 0101, the record keeps 0001, takes
    // 0010 and ends as 0011.
    record.flags =
        (record.flags & ~change.flagsChanged) | (change.wanted.flags & change.flagsChanged);
    if (change.level) {
        record.level = change.wanted.level;
    }
    if (change.name) {
        std::memcpy(record.name, change.wanted.name, sizeof record.name);
    }
    if (change.voiceNumber) {
        std::memcpy(record.voiceNumber, change.wanted.voiceNumber, sizeof record.voiceNumber);
    }
    if (change.dataNumber) {
        std::memcpy(record.dataNumber, change.wanted.dataNumber, sizeof record.dataNumber);
    }
}

}  // namespace bbshost
