#include "host/board/record_store.h"

namespace bbshost {

std::optional<BoardError> RecordStore::applyChecked(int recordNo, const RecordChange& change,
                                                    const RecordCheck& check) {
    if (check && !change.empty()) {
        ringcheck::UserRecord onDisk;
        if (!load(recordNo, onDisk)) {
            if (std::optional<std::string> why = check(onDisk)) {
                return BoardError{"", 0, BoardProblem::kHeldBack, *why};
            }
        }
    }
    return apply(recordNo, change);
}

}  // namespace bbshost
