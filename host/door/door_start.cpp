#include "host/door/door_start.h"

#include <cstdlib>

#include "host/door/door_sys.h"
#include "host/door/drop_file_read.h"
#include "host/door/grant_program.h"
#include "host/door/hangup_now.h"
#include "host/door/record_keeping.h"
#include "host/session/attempt_mark.h"

namespace bbshost::door {

std::optional<std::string> loadDropFile(const std::string& given, DoorStart& start) {
    std::string found;
    std::string bytes;
    if (auto error = readDropFile(given, found, bytes)) {
        return describeDropFileError(*error);
    }
    DoorSys file;
    DoorCaller caller;
    if (auto error = parseDoorSys(bytes, found, file, caller)) {
        return describeDropFileError(*error);
    }
    start.records = std::make_unique<DoorRecords>(found, std::move(file), std::move(caller));
    return std::nullopt;
}

const RecordStore& callerRecords(const DoorStart& start) {
    if (start.kept) {
        return *start.kept;
    }
    return *start.records;
}

std::optional<std::string> configureDoor(std::optional<long> port, std::optional<long> speed,
                                         const SettingsFile& settings, DoorStart& start) {
    DoorSettings door;
    if (auto error = chooseDialOutLine(
            port, speed, settings, [](const char* name) { return std::getenv(name); },
            door.dialOut)) {
        return error;
    }
    if (const std::string* grant = findSetting(settings, kHostSettings, kGrantKey)) {
        std::vector<std::string> argv;
        if (auto error = grantArguments(*grant, GrantValues{}, argv)) {
            return "settings.ini: [" + std::string(kHostSettings) + "] " + *error;
        }
        door.grantCommand = *grant;
    }
    if (auto error = grantSeconds(findSetting(settings, kHostSettings, kGrantSecondsKey),
                                  door.grantSeconds)) {
        return "settings.ini: [" + std::string(kHostSettings) + "] " + *error;
    }
    if (auto error = chooseRecordKeeping(settings, door.keeping)) {
        return error;
    }
    if (leavesDropFileAsWritten(door.keeping)) {
        auto kept = std::make_unique<KeptRecords>("users.ini", start.records->caller(),
                                                  keptFlagsOf(settings), door.keeping.askNumber,
                                                  attemptMarkOf(settings));
        if (auto error = kept->open()) {
            return describeBoardError(*error) +
                   " (READBACK=no keeps the door's records of callers there)";
        }
        start.kept = std::move(kept);
    }
    door.nodeFolder = nodeFolder(std::getenv("SBBSNODE"), start.records->path());
    start.settings = door;
    return std::nullopt;
}

}  // namespace bbshost::door
