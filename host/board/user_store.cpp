/*
 * Keeps user records in one text file, with a parsed copy in memory to spare repeated reads. A
 * load takes no lock: it compares the file's stamp with the remembered one and reads again when
 * they differ. Writes take a lock first, compare the file's bytes with the copy, merge one record
 * into it and write the whole text back. file_, stamp_ and cached_ are shared by both paths, and
 * the copy counts only while cached_ is set.
 */
#include "host/board/user_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/files/file_io.h"
#include "host/files/folder_names.h"

namespace bbshost {

namespace {

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

// Device and inode reveal a file put in place of the old one; size and times reveal an edit in
// place. The change time also moves when a program sets the modification time back.
bool UserStore::Stamp::operator==(const Stamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

UserStore::UserStore(std::string path) : path_(std::move(path)), name_(baseName(path_)) {}

Result<UserStore::Stamp, FileError> UserStore::stampNow() const {
    struct stat info {};
    if (stat(path_.c_str(), &info) != 0) {
        return FileError{errno};
    }
    return Stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

BoardStatus UserStore::readCopy() {
    // Cleared before anything can fail, so a failed read or parse leaves no copy that load() or
    // keysOf() would use.
    cached_ = false;
    auto read = readWholeFile(path_, ReadLimits{.maxBytes = kMaxUsersBytes, .room = kRoomToGrow});
    std::string text;
    if (read) {
        text = std::move(read).value();
    } else if (!read.fault().missing()) {
        // A missing file is an empty one: a store creates it, a load
        // reports it missing.
        return BoardError{name_, 0, BoardProblem::kCannotRead, read.fault().text()};
    }
    if (auto parsed = adoptUsersText(std::move(text), name_, file_); !parsed) {
        return parsed;
    }
    cached_ = true;
    return {};
}

BoardStatus UserStore::load(int recordNo, ringcheck::UserRecord& record) {
    // The stamp is taken before the read: a change made while reading shows
    // as a new stamp next time.
    auto now = stampNow();
    if (!now) {
        cached_ = false;
        if (now.fault().missing()) {
            return BoardError{name_, 0, BoardProblem::kMissingFile, ""};
        }
        return BoardError{name_, 0, BoardProblem::kCannotRead, std::strerror(now.fault().code)};
    }
    if (!cached_ || !(*now == stamp_)) {
        if (auto done = readCopy(); !done) {
            return done;
        }
        stamp_ = *now;
    }
    if (!findUser(file_, recordNo, record)) {
        return BoardError{name_, 0, BoardProblem::kNoSuchRecord,
                          "user " + std::to_string(recordNo)};
    }
    return {};
}

BoardStatus UserStore::refreshUnderLock() {
    // Read again under the lock: another session may have written since we
    // last looked, and its record must survive our write.  Bytes that match
    // the copy need no second parse; only a changed file is parsed again.
    bool same = false;
    if (cached_) {
        auto holds = fileHolds(path_, file_.text);
        if (!holds && !holds.fault().missing()) {
            return BoardError{name_, 0, BoardProblem::kCannotRead,
                              std::strerror(holds.fault().code)};
        }
        // A missing file counts as different, so readCopy() replaces the old copy with an empty
        // one and the write starts from that.
        same = holds && *holds;
    }
    if (!same) {
        // stamp_ is not touched here. A write that follows sets it; if the write is refused, a
        // changed file still differs from the old stamp and the next load() reads it again.
        if (auto done = readCopy(); !done) {
            return done;
        }
    }
    return {};
}

BoardStatus UserStore::writeMerged(int recordNo, const ringcheck::UserRecord& record,
                                   bool wholeRecord) {
    if (auto done = mergeUser(file_, recordNo, record, name_, wholeRecord); !done) {
        return done;
    }
    if (auto written = writeFileAtomically(path_, serializeUsers(file_)); !written) {
        cached_ = false;  // the copy holds a merge the file never got
        return BoardError{name_, 0, BoardProblem::kCannotWrite,
                          std::strerror(written.fault().code)};
    }
    // Taking the new stamp keeps the next load() from reading back our own write. If the stamp
    // can't be had, the write still succeeded; only the copy is given up.
    auto now = stampNow();
    stamp_ = now ? *now : Stamp{};
    cached_ = now.ok();
    return {};
}

// The lock is placed in the caller's variable so that it outlasts this function and covers the
// caller's merge and write as well.
BoardStatus UserStore::lockAndRefresh(std::optional<FileLock>& lock) {
    auto taken = FileLock::take(path_ + ".lock");
    if (!taken) {
        return BoardError{name_ + ".lock", 0, BoardProblem::kCannotWrite, taken.fault().text()};
    }
    lock.emplace(std::move(taken).value());
    return refreshUnderLock();
}

BoardStatus UserStore::store(int recordNo, const ringcheck::UserRecord& record) {
    std::optional<FileLock> lock;
    if (auto done = lockAndRefresh(lock); !done) {
        return done;
    }
    return writeMerged(recordNo, record);
}

BoardStatus UserStore::apply(int recordNo, const RecordChange& change) {
    return applyChecked(recordNo, change, nullptr);
}

BoardStatus UserStore::applyChecked(int recordNo, const RecordChange& change,
                                    const RecordCheck& check) {
    // Returning before the lock is taken means an empty change touches no file and never asks the
    // check.
    if (change.empty()) {
        return {};
    }
    return writeDecided(recordNo, [&](const ringcheck::UserRecord* onDisk, Write& write) {
        // The record as it stands now, with only this session's change in it.
        write.record = change.wanted;
        // Null means the record is not in the file: the session's whole record is then written and
        // no check is asked. Otherwise the record on disk is the base: if it now has level 5 and
        // the session changed one flag, level 5 stays and only that flag is taken over.
        if (onDisk != nullptr) {
            if (check) {
                if (Status allowed = check(*onDisk); !allowed) {
                    return BoardStatus(
                        BoardError{name_, 0, BoardProblem::kHeldBack, allowed.fault().text});
                }
            }
            write.record = *onDisk;
            applyChange(change, write.record);
        }
        return BoardStatus();
    });
}

// Runs `decide` between the refresh and the write, all under one lock, so what it judges is what
// gets merged. The record it is given lives only for that call, and a fault from it ends the work
// before the file is written.
BoardStatus UserStore::writeDecided(int recordNo, const Decision& decide) {
    std::optional<FileLock> lock;
    if (auto done = lockAndRefresh(lock); !done) {
        return done;
    }
    ringcheck::UserRecord onDisk;
    const bool found = findUser(file_, recordNo, onDisk);
    Write write;
    if (auto done = decide(found ? &onDisk : nullptr, write); !done) {
        return done;
    }
    return writeMerged(recordNo, write.record, write.wholeRecord);
}

// Answers from the copy alone and reads nothing, so it gives an empty string until a load or write
// has left a valid copy.
std::string UserStore::keysOf(int recordNo) const {
    return cached_ ? keysOfUser(file_, recordNo) : std::string();
}

}  // namespace bbshost
