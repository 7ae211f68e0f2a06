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

// A file edited on DOS ends its lines in CR LF; it is read without the CRs
// and gets them back when written, so the sysop's editor sees it unchanged.
bool endsLinesInCrLf(const std::string& text) {
    size_t end = text.find('\n');
    return end != std::string::npos && end > 0 && text[end - 1] == '\r';
}

std::string withCrLf(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            result += '\r';
        }
        result += c;
    }
    return result;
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
    std::string written = serializeUsers(users);
    error = writeFileAtomically(path_, endsLinesInCrLf(text) ? withCrLf(written) : written);
    if (error != 0) {
        return BoardError{name, 0, BoardProblem::kCannotWrite, std::strerror(error)};
    }
    return std::nullopt;
}

}  // namespace bbshost
