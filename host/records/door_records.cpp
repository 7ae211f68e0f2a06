/*
 * Keeps the one caller of a drop file as a store with a single record. The constructor remembers
 * level, flags and the identity of the file's bytes. load() answers from the caller as first read,
 * while store() reduces a whole record to a change and hands it to apply(), the one place that
 * writes. The remembered state moves only after a write has succeeded, so it stays in step with
 * what this session put in the file.
 */
#include "host/records/door_records.h"

#include <cstring>
#include <utility>

#include "host/dropfiles/door_sys.h"
#include "host/files/file_io.h"
#include "host/files/folder_names.h"

namespace bbshost::door {

namespace {

void copyText(char (&target)[ringcheck::kUserTextSize], const std::string& text) {
    // The reader holds text fields to 79 characters, so nothing is cut here.
    std::size_t length = std::min(text.size(), sizeof target - 1);
    // Bytes behind the terminator keep whatever the target held before.
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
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
    : path_(std::move(path)), file_(std::move(file)), caller_(std::move(caller)) {
    level_ = caller_.level;
    flags_ = caller_.flags;
    // The reading gives the file back byte for byte, so its bytes are the
    // file's as read.
    identity_ = identityNow(path_, doorSysBytes(file_));
}

BoardStatus DoorRecords::load(int recordNo, ringcheck::UserRecord& record) {
    if (recordNo != caller_.userNumber) {
        return BoardError{baseName(path_), 0, BoardProblem::kNoSuchRecord,
                          "user " + std::to_string(recordNo)};
    }
    record = recordOf(caller_);
    return {};
}

BoardStatus DoorRecords::store(int recordNo, const ringcheck::UserRecord& record) {
    // caller_ keeps the first reading, so the comparison needs the level and flags last written.
    // With 10 read and 50 written since, storing 10 must count as a change from 50, not as none
    // against the 10 in caller_.
    ringcheck::UserRecord onDisk = recordOf(caller_);
    onDisk.level = level_;
    onDisk.flags = flags_;
    return apply(recordNo, changeBetween(onDisk, record));
}

bool DoorRecords::nodeMovedOn() const {
    return !stillTheFileRead(path_, identity_);
}

BoardStatus DoorRecords::apply(int recordNo, const RecordChange& change) {
    if (recordNo != caller_.userNumber) {
        return BoardError{baseName(path_), 0, BoardProblem::kNoSuchRecord,
                          "user " + std::to_string(recordNo)};
    }
    ringcheck::UserRecord record = recordOf(caller_);
    record.level = level_;
    record.flags = flags_;
    applyChange(change, record);
    // Flags outside kLetterFlags do not count here: a change to those alone writes nothing and
    // leaves flags_ as it was.
    if (record.level == level_ && (record.flags & kLetterFlags) == (flags_ & kLetterFlags)) {
        return {};  // the file holds it already
    }
    if (Status same = stillTheFileRead(path_, identity_); !same) {
        return BoardError{baseName(path_), 0, BoardProblem::kNotTheFileRead, same.fault().text};
    }
    std::string bytes = doorSysWithGrant(file_, caller_, record.level, record.flags);
    if (auto written = writeFileAtomically(path_, bytes); !written) {
        return BoardError{baseName(path_), 0, BoardProblem::kCannotWrite,
                          std::strerror(written.fault().code)};
    }
    level_ = record.level;
    flags_ = record.flags;
    // Without the new identity the next apply() would take this session's own write for another
    // file and refuse with kNotTheFileRead.
    identity_ = identityNow(path_, std::move(bytes));
    return {};
}

}  // namespace bbshost::door
