/*
 * Turns a path from the command line into the bytes of a drop file, splits those bytes into lines,
 * and checks and quotes single fields. readDropFile settles the path first, folder before letter
 * case, and reads through readWholeFile with a size limit and regular files only.
 * splitDropFileLines takes such bytes and keeps each line end beside its text. Results reach the
 * caller's variables only once nothing can fail any more, so a failed call leaves them as they
 * were.
 */
#include "host/dropfiles/drop_file_read.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/dropfiles/door_sys.h"
#include "host/dropfiles/drop_file_read.h"
#include "host/files/file_io.h"
#include "host/files/folder_names.h"

namespace bbshost::door {

namespace {

DropFileError errorOf(const std::string& file, DropFileProblem problem, int error = 0) {
    return DropFileError{file, 0, problem, "",
                         error == 0 ? "" : std::string("(") + std::strerror(error) + ")"};
}

}  // namespace

DropFileStatus readDropFile(const std::string& given, std::string& found, std::string& bytes) {
    std::string path = given;
    struct stat info {};
    // "/bbs/node1" and "/bbs/node1/" both become "/bbs/node1/DOOR.SYS". stat fails on an empty
    // path, so given.back() never sees an empty string.
    if (::stat(given.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        // A package's node folder (Synchronet's %n, with its trailing slash).
        path = given + (given.back() == '/' ? "" : "/") + kDropFileName;
    }
    const std::string named = path;
    const ReadLimits limits{kMaxDropFileBytes, true};
    auto text = readWholeFile(path, limits);
    const auto codeOf = [](const auto& read) { return read ? 0 : read.fault().code; };
    int error = codeOf(text);
    // Only a missing file starts the search by letter case. An exact name that exists but cannot
    // be read keeps its own error, and no other file is taken in its place.
    if (error == ENOENT) {
        size_t slash = named.rfind('/');
        // The slash stays with the folder, so "/DOOR.SYS" splits into "/" and "DOOR.SYS". A bare
        // name is looked up in "." but keeps its form without a folder.
        std::string folder = slash == std::string::npos ? "." : named.substr(0, slash + 1);
        std::string name = slash == std::string::npos ? named : named.substr(slash + 1);
        std::vector<std::string> matches = namesIgnoringCase(folderEntries(folder), name);
        if (matches.empty()) {
            return errorOf(named, DropFileProblem::kNotFound);
        }
        if (matches.size() > 1) {
            return errorOf(named, DropFileProblem::kAmbiguousName);
        }
        path = (slash == std::string::npos ? "" : folder) + matches[0];
        text = readWholeFile(path, limits);
        error = codeOf(text);
    }
    // These two codes are file_io's own, so they are sorted out before the branch that hands the
    // code to strerror.
    if (error == kNotRegularFile) {
        return errorOf(path, DropFileProblem::kNotRegularFile);
    }
    if (error == kFileTooLarge) {
        return DropFileError{path, 0, DropFileProblem::kTooLarge, "",
                             "(more than " + std::to_string(kMaxDropFileBytes) + " bytes)"};
    }
    if (error != 0) {
        return errorOf(path, DropFileProblem::kCannotRead, error);
    }
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        return errorOf(path, DropFileProblem::kCannotRead, errno);
    }
    found = resolved;
    bytes = std::move(text).value();
    return {};
}

DropFileStatus splitDropFileLines(std::string_view bytes, const std::string& fileName,
                                  DoorSys& file) {
    if (bytes.size() > kMaxDropFileBytes) {
        std::string detail = "(";
        detail += std::to_string(bytes.size());
        detail += " bytes; at most ";
        detail += std::to_string(kMaxDropFileBytes);
        detail += ")";
        return DropFileError{fileName, 0, DropFileProblem::kTooLarge, "", detail};
    }
    DoorSys read;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t feed = bytes.find('\n', start);
        DoorSys::Line line;
        if (feed == std::string_view::npos) {
            line.text = std::string(bytes.substr(start));
            start = bytes.size();
        } else {
            std::size_t end = feed;
            // The test against start keeps an empty line from looking at the byte before it, which
            // for the first line would lie outside the view. "A\r\nB" gives "A" with "\r\n" and
            // "B" with no end.
            if (end > start && bytes[end - 1] == '\r') {
                --end;
            }
            line.text = std::string(bytes.substr(start, end - start));
            line.end = std::string(bytes.substr(end, feed + 1 - end));
            start = feed + 1;
        }
        if (line.text.find('\0') != std::string::npos) {
            // The line is not yet stored, so the count of stored lines plus one is its 1-based
            // number.
            return DropFileError{fileName, static_cast<int>(read.lines.size()) + 1,
                                 DropFileProblem::kNulByte, "this line", ""};
        }
        read.lines.push_back(std::move(line));
    }
    file = std::move(read);
    return {};
}

std::string quotedField(std::string_view text) {
    constexpr std::size_t kShown = 20;
    std::string out = "\"";
    out += text.substr(0, kShown);
    if (text.size() > kShown) {
        out += "...";
    }
    out += '"';
    return out;
}

DropFileStatus checkTextField(std::string_view text, const std::string& fileName, int line,
                              const char* subject) {
    for (char c : text) {
        // Without the cast a byte such as 0x82 would be negative where char is signed, and an
        // accented letter would count as a control character.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            return DropFileError{fileName, line, DropFileProblem::kControlCharacter, subject, ""};
        }
    }
    if (text.size() > kMaxTextField) {
        std::string detail = "(";
        detail += std::to_string(text.size());
        detail += " characters)";
        return DropFileError{fileName, line, DropFileProblem::kTooLong, subject, detail};
    }
    return {};
}

}  // namespace bbshost::door
