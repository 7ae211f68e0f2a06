/*
 * Presents the single caller read from a door's drop file as a one-record store. Loading converts
 * the caller held in memory, while storing passes that same reading to the drop-file writer with a
 * new level and flags. Both first compare the record number with the caller's user number.
 */
#include "host/door/door_records.h"

#include <cstring>
#include <utility>

#include "host/door/door_sys_write.h"

namespace bbshost::door {

namespace {

void copyText(char (&target)[ringcheck::kUserTextSize], const std::string& text) {
    // The reader holds text fields to 79 characters, so nothing is cut here.
    std::size_t length = std::min(text.size(), sizeof target - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

// With no slash the whole path comes back; "/node1/DOOR.SYS" gives "DOOR.SYS".
std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ringcheck::UserRecord recordOf(const DoorCaller& caller) {
    ringcheck::UserRecord record;
    copyText(record.name, caller.name);
    copyText(record.voiceNumber, caller.voiceNumber);
    copyText(record.dataNumber, caller.dataNumber);
    record.level = caller.level;
    record.flags = caller.flags;
    return record;
}

DoorRecords::DoorRecords(std::string path, DoorSys file, DoorCaller caller)
    : path_(std::move(path)), file_(std::move(file)), caller_(std::move(caller)) {}

// A store does not change caller_, so a later load still gives the level and flags first read. On
// a wrong number `record` is left untouched.
std::optional<BoardError> DoorRecords::load(int recordNo, ringcheck::UserRecord& record) const {
    if (recordNo != caller_.userNumber) {
        return BoardError{baseName(path_), 0, BoardProblem::kNoSuchRecord,
                          "user " + std::to_string(recordNo)};
    }
    record = recordOf(caller_);
    return std::nullopt;
}

std::optional<BoardError> DoorRecords::store(int recordNo,
                                             const ringcheck::UserRecord& record) const {
    if (recordNo != caller_.userNumber) {
        return BoardError{baseName(path_), 0, BoardProblem::kNoSuchRecord,
                          "user " + std::to_string(recordNo)};
    }
    // Only level and flags are taken from the record; a changed name or number is not written.
    if (auto error = writeDoorSysBack(path_, file_, caller_, record.level, record.flags)) {
        // The detail comes as "(reason)"; the board error adds its own brackets.
        std::string reason = error->detail.size() > 2
                                 ? error->detail.substr(1, error->detail.size() - 2)
                                 : error->detail;
        // A detail of "(No space)" has 10 characters, so substr(1, 8) leaves "No space".
        return BoardError{baseName(path_), 0, BoardProblem::kCannotWrite, reason};
    }
    return std::nullopt;
}

}  // namespace bbshost::door
