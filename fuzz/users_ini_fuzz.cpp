// users.ini over any bytes.  An accepted file must survive being written
// back: serialising it and parsing again gives the same text, and storing
// each record's own fields into it changes none of them and no byte outside
// that record's section.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/board/ini_text.h"
#include "host/board/users_file.h"

namespace {

bool sameRecord(const ringcheck::UserRecord& a, const ringcheck::UserRecord& b) {
    return std::strcmp(a.name, b.name) == 0 && a.level == b.level && a.flags == b.flags &&
           std::strcmp(a.voiceNumber, b.voiceNumber) == 0 &&
           std::strcmp(a.dataNumber, b.dataNumber) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bbshost::UsersFile users;
    if (auto status = bbshost::parseUsers(text, "users.ini", users); !status) {
        if (bbshost::describeBoardError(status.fault()).empty() || !users.sections.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::string written = bbshost::serializeUsers(users);
    bbshost::UsersFile again;
    if (!bbshost::parseUsers(written, "users.ini", again) ||
        bbshost::serializeUsers(again) != written) {
        std::abort();
    }
    for (std::size_t i = 0; i < users.sections.size(); ++i) {
        const bbshost::UsersFile::Section& section = users.sections[i];
        ringcheck::UserRecord before;
        if (!bbshost::findUser(again, section.recordNo, before)) {
            std::abort();
        }
        // Everything outside the record's section stays byte for byte.
        const bbshost::UsersFile::Section& place = again.sections[i];
        const std::string ahead = again.text.substr(0, place.begin);
        const std::string behind = again.text.substr(place.end);
        if (!bbshost::mergeUser(again, section.recordNo, before, "users.ini")) {
            std::abort();  // a record read from the file can be written back
        }
        if (again.text.compare(0, ahead.size(), ahead) != 0 || again.text.size() < behind.size() ||
            again.text.compare(again.sections[i].end, std::string::npos, behind) != 0) {
            std::abort();
        }
        ringcheck::UserRecord after;
        if (!bbshost::findUser(again, section.recordNo, after) || !sameRecord(before, after)) {
            std::abort();
        }
    }
    // Records written back still read as a valid file.
    bbshost::UsersFile merged;
    if (!bbshost::parseUsers(bbshost::serializeUsers(again), "users.ini", merged)) {
        std::abort();
    }
    // A record replaced whole (another caller's under its number) reads
    // back as written, keeps no key but the five, and leaves a valid file.
    for (std::size_t i = 0; i < users.sections.size() && i < 4; ++i) {
        bbshost::UsersFile replaced;
        if (!bbshost::parseUsers(written, "users.ini", replaced)) {
            std::abort();
        }
        const int recordNo = users.sections[i].recordNo;
        ringcheck::UserRecord before;
        if (!bbshost::findUser(replaced, recordNo, before) ||
            !bbshost::mergeUser(replaced, recordNo, before, "users.ini", true)) {
            std::abort();
        }
        ringcheck::UserRecord after;
        if (!bbshost::findUser(replaced, recordNo, after) || !sameRecord(before, after)) {
            std::abort();
        }
        bbshost::UsersFile reread;
        if (!bbshost::parseUsers(bbshost::serializeUsers(replaced), "users.ini", reread)) {
            std::abort();
        }
        for (const bbshost::UsersFile::Section& section : reread.sections) {
            if (section.recordNo != recordNo) {
                continue;
            }
            std::vector<bbshost::IniLine> lines;
            const std::string_view text =
                std::string_view(reread.text).substr(section.begin, section.end - section.begin);
            std::size_t keys = 0;
            if (!bbshost::splitIniLines(text, "users.ini", lines)) {
                std::abort();
            }
            for (const bbshost::IniLine& line : lines) {
                keys += line.kind == bbshost::IniLine::Kind::kKeyValue ? 1 : 0;
            }
            if (keys > 5) {
                std::abort();
            }
        }
    }
    return 0;
}
