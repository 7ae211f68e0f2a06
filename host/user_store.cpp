#include "host/user_store.h"

#include <cerrno>
#include <cstring>

#include "host/file_io.h"
#include "host/users_file.h"

namespace bbshost {

namespace {

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

UserStore::UserStore(std::string path) : path_(std::move(path)) {}

std::optional<BoardError> UserStore::load(int recordNo, ringcheck::UserRecord& record) const {
    const std::string name = baseName(path_);
    std::string text;
    int error = readWholeFile(path_, text);
    if (error == ENOENT) {
        return BoardError{name, 0, BoardProblem::kMissingFile, ""};
    }
    if (error != 0) {
        return BoardError{name, 0, BoardProblem::kCannotRead, std::strerror(error)};
    }
    UsersFile users;
    if (auto parseError = parseUsers(text, name, users)) {
        return parseError;
    }
    if (!findUser(users, recordNo, record)) {
        return BoardError{name, 0, BoardProblem::kNoSuchRecord, "user " + std::to_string(recordNo)};
    }
    return std::nullopt;
}

std::optional<BoardError> UserStore::store(int recordNo,
                                           const ringcheck::UserRecord& record) const {
    const std::string name = baseName(path_);
    FileLock lock(path_ + ".lock");
    if (lock.errorCode() != 0) {
        return BoardError{name + ".lock", 0, BoardProblem::kCannotWrite,
                          std::strerror(lock.errorCode())};
    }
    // Read again under the lock: another session may have written since we
    // last looked, and its record must survive our write.
    std::string text;
    int error = readWholeFile(path_, text);
    if (error != 0 && error != ENOENT) {
        return BoardError{name, 0, BoardProblem::kCannotRead, std::strerror(error)};
    }
    UsersFile users;
    if (auto parseError = parseUsers(text, name, users)) {
        return parseError;
    }
    if (auto mergeError = mergeUser(users, recordNo, record, name)) {
        return mergeError;
    }
    error = writeFileAtomically(path_, serializeUsers(users));
    if (error != 0) {
        return BoardError{name, 0, BoardProblem::kCannotWrite, std::strerror(error)};
    }
    return std::nullopt;
}

}  // namespace bbshost
