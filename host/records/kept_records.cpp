/*
 * Keeps a caller's level, selected flags and two telephone numbers in users.ini between sessions,
 * laid over what the drop file says. open() comes first and fills the session's state from disk;
 * load() builds the record from that state. The writes go through UserStore::writeDecided, whose
 * callback settles the content once it sees the record on disk, and written() then brings the
 * session's state into line. Numbers reach the disk from the session's own fields, not from the
 * record a caller passes in.
 */
#include "host/records/kept_records.h"

#include <cstring>
#include <utility>

#include "host/board/person_name.h"
#include "host/board/users_file.h"
#include "host/files/folder_names.h"
#include "host/records/door_records.h"

namespace bbshost::door {

namespace {

std::string textOf(const char (&field)[ringcheck::kUserTextSize]) {
    // strnlen stops at the field's size, so a field filled to its last byte without a terminator
    // is not read past its end.
    return std::string(field, strnlen(field, sizeof field));
}

void copyText(char (&target)[ringcheck::kUserTextSize], const std::string& text) {
    std::size_t length = std::min(text.size(), sizeof target - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

BoardError noSuchRecord(int recordNo) {
    return BoardError{"users.ini", 0, BoardProblem::kNoSuchRecord,
                      "user " + std::to_string(recordNo)};
}

}  // namespace

// The attempt mark is cut down to the kept flags, so a mark that is not kept is never carried
// over. Until open() finds a record the level is the drop file's and no kept flag is set.
KeptRecords::KeptRecords(std::string usersPath, DoorCaller caller, std::uint32_t keptFlags,
                         bool askNumber, std::uint32_t attemptMark)
    : users_(std::move(usersPath)),
      caller_(std::move(caller)),
      keptFlags_(keptFlags),
      attemptMark_(attemptMark & keptFlags),
      askNumber_(askNumber),
      level_(caller_.level) {}

bool KeptRecords::isThisCallers(const ringcheck::UserRecord& onDisk) const {
    return samePersonName(textOf(onDisk.name), caller_.name);
}

BoardStatus KeptRecords::open() {
    const int recordNo = static_cast<int>(caller_.userNumber);
    ringcheck::UserRecord kept;
    if (auto status = users_.load(recordNo, kept); !status) {
        // Success with known_ still false: that is what makes the first apply() write a whole
        // record even when nothing changed.
        if (status.fault().problem == BoardProblem::kMissingFile ||
            status.fault().problem == BoardProblem::kNoSuchRecord) {
            return {};  // a caller not met before
        }
        return status;
    }
    if (!isThisCallers(kept)) {
        // Whoever it is, the marks the board set against the number stay:
        // a new name must not open the gate again.
        flags_ = kept.flags & attemptMark_;
        replaced_ =
            "users.ini [user " + std::to_string(recordNo) + "] was kept for \"" +
            textOf(kept.name) + "\", in full: " + users_.keysOf(recordNo) +
            "; the drop file names \"" + caller_.name +
            "\" under that user number: a new name, whose record starts afresh and "
            "replaces it at the first write" +
            (flags_ == 0 ? std::string() : ", keeping its attempt mark " + formatFlagList(flags_));
        return {};
    }
    known_ = true;
    level_ = kept.level;
    flags_ = kept.flags & keptFlags_;
    number_ = textOf(kept.voiceNumber);
    verifiedNumber_ = textOf(kept.dataNumber);
    // Both copies start equal to the session's numbers, so apply() marks a number as changed only
    // once this session has altered it.
    numberOnDisk_ = number_;
    verifiedOnDisk_ = verifiedNumber_;
    return {};
}

BoardStatus KeptRecords::load(int recordNo, ringcheck::UserRecord& record) {
    if (recordNo != caller_.userNumber) {
        return noSuchRecord(recordNo);
    }
    ringcheck::UserRecord loaded = recordOf(caller_);
    loaded.level = level_;
    // The drop file's own setting of a kept flag is masked out before the kept one goes in. With
    // keptFlags_ 0x3, drop file flags 0x5 and flags_ 0x2 the result is 0x4 | 0x2 = 0x6: bit 0x1 is
    // gone although the drop file had it.
    loaded.flags = (caller_.flags & ~keptFlags_) | flags_;
    if (askNumber_ || numberFromRecord_) {
        // Both menu choices are the one number the caller gave.
        copyText(loaded.voiceNumber, number_);
        copyText(loaded.dataNumber, number_);
    }
    record = loaded;
    return {};
}

ringcheck::UserRecord KeptRecords::keptFrom(const ringcheck::UserRecord& record) const {
    ringcheck::UserRecord kept{};
    // The name is the drop file's, whatever the record holds, since isThisCallers() decides by it
    // in later sessions whose record this is.
    copyText(kept.name, caller_.name);
    kept.level = record.level;
    kept.flags = record.flags & keptFlags_;
    copyText(kept.voiceNumber, number_);
    copyText(kept.dataNumber, verifiedNumber_);
    return kept;
}

void KeptRecords::replacing(const ringcheck::UserRecord& onDisk, UserStore::Write& write) {
    // Of the old flags only the attempt mark is added to the new ones; the other fields of
    // write.record stay as the caller of this method set them.
    write.wholeRecord = true;
    write.record.flags |= onDisk.flags & attemptMark_;
}

// Must run only after a successful write: after a failed one the old on-disk numbers still differ
// from the session's, so the next apply() tries them again.
void KeptRecords::written(const ringcheck::UserRecord& record) {
    level_ = record.level;
    flags_ = record.flags & keptFlags_;
    numberOnDisk_ = number_;
    verifiedOnDisk_ = verifiedNumber_;
    written_ = true;
}

BoardStatus KeptRecords::store(int recordNo, const ringcheck::UserRecord& record) {
    if (recordNo != caller_.userNumber) {
        return noSuchRecord(recordNo);
    }
    ringcheck::UserRecord kept = keptFrom(record);
    auto done = users_.writeDecided(
        recordNo, [&](const ringcheck::UserRecord* onDisk, UserStore::Write& write) {
            write.record = kept;
            if (onDisk != nullptr && !isThisCallers(*onDisk)) {
                replacing(*onDisk, write);
            }
            // Taken back out because replacing() may have added the old attempt mark; written()
            // would otherwise remember flags that lack it.
            kept = write.record;
            return BoardStatus();
        });
    if (!done) {
        return done;
    }
    written(kept);
    return {};
}

BoardStatus KeptRecords::apply(int recordNo, const RecordChange& change) {
    return applyChecked(recordNo, change, nullptr);
}

BoardStatus KeptRecords::applyChecked(int recordNo, const RecordChange& change,
                                      const RecordCheck& check) {
    if (recordNo != caller_.userNumber) {
        return noSuchRecord(recordNo);
    }
    RecordChange kept;
    kept.wanted = keptFrom(change.wanted);
    kept.flagsChanged = change.flagsChanged & keptFlags_;
    kept.level = change.level;
    // Judged by this session's own state, not by change, whose number fields are ignored. An
    // unchanged number stays unmarked, so it is not put forward over one written meanwhile by
    // another session.
    kept.voiceNumber = number_ != numberOnDisk_;
    kept.dataNumber = verifiedNumber_ != verifiedOnDisk_;
    // A caller not kept yet is written whole even when nothing changed, so
    // that the next session knows them.
    if (kept.empty() && (known_ || written_)) {
        return {};
    }
    ringcheck::UserRecord result;
    auto done = users_.writeDecided(
        recordNo, [&](const ringcheck::UserRecord* onDisk, UserStore::Write& write) {
            // The check comes before anything is decided, and its refusal ends the callback with
            // kHeldBack. With no record on disk there is nothing to ask about and it is skipped.
            if (onDisk != nullptr && check) {
                if (Status allowed = check(*onDisk); !allowed) {
                    return BoardStatus(
                        BoardError{"users.ini", 0, BoardProblem::kHeldBack, allowed.fault().text});
                }
            }
            // The starting point when there is no record yet or it is another caller's; for this
            // caller's own record it is overwritten below.
            write.record = kept.wanted;
            if (onDisk != nullptr && isThisCallers(*onDisk)) {
                // The change on the record as it stands: another session
                // of the caller may have written it meanwhile.
                write.record = *onDisk;
                applyChange(kept, write.record);
            } else if (onDisk != nullptr) {
                replacing(*onDisk, write);
            }
            // Carries the merged record out of the callback, so that written() takes over the
            // level and flags as stored, not just as this session wanted them.
            result = write.record;
            return BoardStatus();
        });
    if (!done) {
        return done;
    }
    written(result);
    return {};
}

// called_ is held apart from number_ because noteVerified() must record the number really dialled.
// When the caller is asked, number_ stays the one they gave.
void KeptRecords::noteNumberCalled(const std::string& number) {
    called_ = number;
    if (!askNumber_) {
        number_ = number;
    }
}

}  // namespace bbshost::door
