#include "host/door/door_start.h"

#include <cstdlib>

#include "host/door/grant_program.h"
#include "host/door/hangup_now.h"
#include "host/door/record_keeping.h"
#include "host/dropfiles/door_sys.h"
#include "host/dropfiles/drop_file_read.h"
#include "host/session/attempt_mark.h"

namespace bbshost::door {

namespace {

// DOOR32.SYS holds neither flags nor a telephone number: the door's own
// record keeps both, and the number comes from it or from the caller.
std::optional<std::string> door32Keeping(const RecordKeeping& keeping, DoorStart& start) {
    const std::string& path = start.records->path();
    if (start.kept == nullptr) {
        return "settings.ini: [" + std::string(kHostSettings) +
               "] READBACK=yes cannot be used with " + path +
               ": DOOR32.SYS holds no flags to write back; set READBACK=moduser (Synchronet "
               "with \"modify user data\") or READBACK=no, so that the door keeps its own "
               "record of each caller in users.ini";
    }
    start.kept->takeNumberFromRecord();
    if (!keeping.askNumber && start.kept->number().empty()) {
        const DoorCaller& caller = start.records->caller();
        const std::string user = "[user " + std::to_string(caller.userNumber) + "]";
        return path + " holds no telephone number, and users.ini keeps none in " + user +
               " for \"" + caller.name + "\": set ASKNUMBER=yes in [" + kHostSettings +
               "] so that the door asks the caller, or give the number as voice= in " + user;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> loadDropFile(const std::string& given, DoorStart& start) {
    DropFile dropFile;
    if (auto error = loadDropFileFrom(given, dropFile)) {
        return describeDropFileError(*error);
    }
    start.kind = dropFile.kind;
    start.facts = std::move(dropFile.facts);
    start.notes = std::move(dropFile.notes);
    start.records = std::make_unique<DoorRecords>(dropFile.path, std::move(dropFile.file),
                                                  std::move(dropFile.caller));
    return std::nullopt;
}

RecordStore& callerRecords(const DoorStart& start) {
    if (start.modUser) {
        return *start.modUser;
    }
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
    if (start.kind == DropFileKind::kDoor32Sys) {
        if (auto error = door32Keeping(door.keeping, start)) {
            return error;
        }
    }
    if (door.keeping.modUser) {
        start.modUser = std::make_unique<ModUserRecords>(
            *start.kept, start.records->path(),
            identityNow(start.records->path(), doorSysBytes(start.records->file())), start.note);
        if (auto error = checkModUserWritable(start.records->path())) {
            return describeBoardError(*error) +
                   " (READBACK=moduser gives the grant back to the package there)";
        }
    }
    door.nodeFolder = nodeFolder(std::getenv("SBBSNODE"), start.records->path());
    start.settings = door;
    return std::nullopt;
}

}  // namespace bbshost::door
