#include "host/board/user_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/files/file_io.h"

namespace bbshost {

namespace {

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool UserStore::Stamp::operator==(const Stamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

UserStore::UserStore(std::string path) : path_(std::move(path)), name_(baseName(path_)) {}

std::optional<UserStore::Stamp> UserStore::stampNow() const {
    struct stat info {};
    if (stat(path_.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return Stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<BoardError> UserStore::readCopy() {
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
    if (auto parseError = adoptUsersText(std::move(text), name_, file_)) {
        return parseError;
    }
    cached_ = true;
    return std::nullopt;
}

std::optional<BoardError> UserStore::load(int recordNo, ringcheck::UserRecord& record) {
    // The stamp is taken before the read: a change made while reading shows
    // as a new stamp next time.
    std::optional<Stamp> now = stampNow();
    if (!now) {
        cached_ = false;
        if (errno == ENOENT) {
            return BoardError{name_, 0, BoardProblem::kMissingFile, ""};
        }
        return BoardError{name_, 0, BoardProblem::kCannotRead, std::strerror(errno)};
    }
    if (!cached_ || !(*now == stamp_)) {
        if (auto error = readCopy()) {
            return error;
        }
        stamp_ = *now;
    }
    if (!findUser(file_, recordNo, record)) {
        return BoardError{name_, 0, BoardProblem::kNoSuchRecord,
                          "user " + std::to_string(recordNo)};
    }
    return std::nullopt;
}

std::optional<BoardError> UserStore::refreshUnderLock() {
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
        same = holds && *holds;
    }
    if (!same) {
        if (auto readError = readCopy()) {
            return readError;
        }
    }
    return std::nullopt;
}

std::optional<BoardError> UserStore::writeMerged(int recordNo, const ringcheck::UserRecord& record,
                                                 bool wholeRecord) {
    if (auto mergeError = mergeUser(file_, recordNo, record, name_, wholeRecord)) {
        return mergeError;
    }
    if (auto written = writeFileAtomically(path_, serializeUsers(file_)); !written) {
        cached_ = false;  // the copy holds a merge the file never got
        return BoardError{name_, 0, BoardProblem::kCannotWrite,
                          std::strerror(written.fault().code)};
    }
    std::optional<Stamp> now = stampNow();
    stamp_ = now.value_or(Stamp{});
    cached_ = now.has_value();
    return std::nullopt;
}

std::optional<BoardError> UserStore::lockAndRefresh(std::optional<FileLock>& lock) {
    auto taken = FileLock::take(path_ + ".lock");
    if (!taken) {
        return BoardError{name_ + ".lock", 0, BoardProblem::kCannotWrite, taken.fault().text()};
    }
    lock.emplace(std::move(taken).value());
    return refreshUnderLock();
}

std::optional<BoardError> UserStore::store(int recordNo, const ringcheck::UserRecord& record) {
    std::optional<FileLock> lock;
    if (auto error = lockAndRefresh(lock)) {
        return error;
    }
    return writeMerged(recordNo, record);
}

std::optional<BoardError> UserStore::apply(int recordNo, const RecordChange& change) {
    return applyChecked(recordNo, change, nullptr);
}

std::optional<BoardError> UserStore::applyChecked(int recordNo, const RecordChange& change,
                                                  const RecordCheck& check) {
    if (change.empty()) {
        return std::nullopt;
    }
    return writeDecided(recordNo, [&](const ringcheck::UserRecord* onDisk, Write& write) {
        // The record as it stands now, with only this session's change in it.
        write.record = change.wanted;
        if (onDisk != nullptr) {
            if (check) {
                if (std::optional<std::string> why = check(*onDisk)) {
                    return std::optional<BoardError>(
                        BoardError{name_, 0, BoardProblem::kHeldBack, *why});
                }
            }
            write.record = *onDisk;
            applyChange(change, write.record);
        }
        return std::optional<BoardError>();
    });
}

std::optional<BoardError> UserStore::writeDecided(int recordNo, const Decision& decide) {
    std::optional<FileLock> lock;
    if (auto error = lockAndRefresh(lock)) {
        return error;
    }
    ringcheck::UserRecord onDisk;
    const bool found = findUser(file_, recordNo, onDisk);
    Write write;
    if (auto error = decide(found ? &onDisk : nullptr, write)) {
        return error;
    }
    return writeMerged(recordNo, write.record, write.wholeRecord);
}

std::string UserStore::keysOf(int recordNo) const {
    return cached_ ? keysOfUser(file_, recordNo) : std::string();
}

}  // namespace bbshost
