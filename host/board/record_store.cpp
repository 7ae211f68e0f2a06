/*
 * The checked write for stores that don't override it: loads the record, lets the check refuse it,
 * and otherwise passes the change on to apply().
 */
#include "host/board/record_store.h"

namespace bbshost {

BoardStatus RecordStore::applyChecked(int recordNo, const RecordChange& change,
                                      const RecordCheck& check) {
    if (check && !change.empty()) {
        ringcheck::UserRecord onDisk;
        if (load(recordNo, onDisk)) {
            if (Status allowed = check(onDisk); !allowed) {
                return BoardError{"", 0, BoardProblem::kHeldBack, allowed.fault().text};
            }
        }
    }
    return apply(recordNo, change);
}

}  // namespace bbshost
