/*
 * Keeps the door's own record of one caller in users.ini and merges it with what the drop file
 * says. open() runs first and fills the level, flags and numbers held in memory; load() builds the
 * session's record from them, and store() and apply() write back and then bring them up to date.
 * Flags are split by keptFlags_: those inside the mask come from users.ini, the rest from the drop
 * file.
 */
#include "host/door/kept_records.h"

#include <cstring>
#include <utility>

#include "host/board/users_file.h"
#include "host/door/door_records.h"
#include "host/files/folder_names.h"

namespace bbshost::door {

namespace {

std::string textOf(const char (&field)[ringcheck::kUserTextSize]) {
    // strnlen stops at the field's end, so a field filled without a terminator is still read
    // within bounds.
    return std::string(field, strnlen(field, sizeof field));
}

void copyText(char (&target)[ringcheck::kUserTextSize], const std::string& text) {
    // Longer text is cut to kUserTextSize - 1 bytes, which leaves room for the terminator.
    std::size_t length = std::min(text.size(), sizeof target - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

BoardError noSuchRecord(int recordNo) {
    return BoardError{"users.ini", 0, BoardProblem::kNoSuchRecord,
                      "user " + std::to_string(recordNo)};
}

}  // namespace

// level_ starts from the drop file's level and is read from caller_, since the parameter caller
// has been moved from by then. This needs caller_ to be declared before level_.
KeptRecords::KeptRecords(std::string usersPath, DoorCaller caller, std::uint32_t keptFlags,
                         bool askNumber)
    : users_(std::move(usersPath)),
      caller_(std::move(caller)),
      keptFlags_(keptFlags),
      askNumber_(askNumber),
      level_(caller_.level) {}

std::optional<BoardError> KeptRecords::open() {
    const int recordNo = static_cast<int>(caller_.userNumber);
    ringcheck::UserRecord kept;
    if (auto error = users_.load(recordNo, kept)) {
        // A missing file or record is no failure: level_ stays at the drop file's level and known_
        // is not set, so the first apply() stores a whole record.
        if (error->problem == BoardProblem::kMissingFile ||
            error->problem == BoardProblem::kNoSuchRecord) {
            return std::nullopt;  // a caller not met before
        }
        return error;
    }
    const std::string name = textOf(kept.name);
    // The user number now belongs to someone else, so none of the old level, flags or numbers may
    // pass to this caller. Only the text in replaced_ remains of them.
    if (!sameNameIgnoringCase(name, caller_.name)) {
        replaced_ = "users.ini [user " + std::to_string(recordNo) + "] was kept for \"" + name +
                    "\" (level " + std::to_string(kept.level) + ", flags " +
                    (kept.flags == 0 ? std::string("none") : formatFlagList(kept.flags)) +
                    ", number \"" + textOf(kept.voiceNumber) + "\", verified \"" +
                    textOf(kept.dataNumber) + "\"); the drop file names \"" + caller_.name +
                    "\" under that user number: another caller, whose record starts afresh "
                    "and replaces it";
        return std::nullopt;
    }
    known_ = true;
    level_ = kept.level;
    flags_ = kept.flags & keptFlags_;
    number_ = textOf(kept.voiceNumber);
    verifiedNumber_ = textOf(kept.dataNumber);
    // Copies of what the file holds, against which apply() decides whether a number has to be
    // written.
    numberOnDisk_ = number_;
    verifiedOnDisk_ = verifiedNumber_;
    return std::nullopt;
}

std::optional<BoardError> KeptRecords::load(int recordNo, ringcheck::UserRecord& record) const {
    if (recordNo != caller_.userNumber) {
        return noSuchRecord(recordNo);
    }
    ringcheck::UserRecord loaded = recordOf(caller_);
    loaded.level = level_;
    // With a mask of 0011, drop file flags 0110 and kept flags 0001, this gives 0100 | 0001 =
    // 0101.
    loaded.flags = (caller_.flags & ~keptFlags_) | flags_;
    if (askNumber_ || numberFromRecord_) {
        // Both menu choices are the one number the caller gave.
        copyText(loaded.voiceNumber, number_);
        copyText(loaded.dataNumber, number_);
    }
    record = loaded;
    return std::nullopt;
}

std::optional<BoardError> KeptRecords::store(int recordNo,
                                             const ringcheck::UserRecord& record) const {
    if (recordNo != caller_.userNumber) {
        return noSuchRecord(recordNo);
    }
    ringcheck::UserRecord kept{};
    copyText(kept.name, caller_.name);
    kept.level = record.level;
    // Flags outside the mask are never written, so they stay the BBS's own.
    kept.flags = record.flags & keptFlags_;
    copyText(kept.voiceNumber, number_);
    copyText(kept.dataNumber, verifiedNumber_);
    if (auto error = users_.store(recordNo, kept)) {
        return error;
    }
    // Reached only after the write succeeded; after a failure the numbers still differ from the
    // on-disk copies and are tried again.
    level_ = kept.level;
    flags_ = kept.flags;
    numberOnDisk_ = number_;
    verifiedOnDisk_ = verifiedNumber_;
    written_ = true;
    return std::nullopt;
}

std::optional<BoardError> KeptRecords::apply(int recordNo, const RecordChange& change) const {
    if (recordNo != caller_.userNumber) {
        return noSuchRecord(recordNo);
    }
    // users.ini has no record of this caller to change field by field, so the whole wanted record
    // is stored. store() sets written_, and later calls take the path below.
    if (!known_ && !written_) {
        return store(recordNo, change.wanted);
    }
    RecordChange kept;
    copyText(kept.wanted.name, caller_.name);
    kept.wanted.level = change.wanted.level;
    kept.wanted.flags = change.wanted.flags & keptFlags_;
    copyText(kept.wanted.voiceNumber, number_);
    copyText(kept.wanted.dataNumber, verifiedNumber_);
    kept.flagsChanged = change.flagsChanged & keptFlags_;
    kept.level = change.level;
    // The numbers come from this object, not from change, so they count as changed when they
    // differ from the last ones read or written.
    kept.voiceNumber = number_ != numberOnDisk_;
    kept.dataNumber = verifiedNumber_ != verifiedOnDisk_;
    if (auto error = users_.apply(recordNo, kept)) {
        return error;
    }
    if (kept.level) {
        level_ = kept.wanted.level;
    }
    // Only changed bits are taken over: flags 0101, changed 0110 and wanted 0010 give 0001 | 0010
    // = 0011.
    flags_ = (flags_ & ~kept.flagsChanged) | (kept.wanted.flags & kept.flagsChanged);
    numberOnDisk_ = number_;
    verifiedOnDisk_ = verifiedNumber_;
    return std::nullopt;
}

void KeptRecords::noteNumberCalled(const std::string& number) {
    called_ = number;
    // Without ASKNUMBER the number called becomes the kept one, and the next store() or apply()
    // writes it. With it, number_ is left as it is.
    if (!askNumber_) {
        number_ = number;
    }
}

}  // namespace bbshost::door
