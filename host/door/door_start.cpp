#include "host/door/door_start.h"

#include <cstdlib>

#include "host/door/hangup_now.h"
#include "host/dropfiles/door_sys.h"
#include "host/dropfiles/drop_file_read.h"

namespace bbshost::door {

namespace {

// DOOR32.SYS holds neither flags nor a telephone number: the door's own
// record keeps both, and the number comes from it or from the caller.
Status door32Keeping(const HostSettings& host, DoorStart& start) {
    const std::string& path = start.records->path();
    if (start.kept == nullptr) {
        return Fault{std::string("[") + kHostSettingsName + "] READBACK=yes cannot be used with " +
                         path +
                         ": DOOR32.SYS holds no flags to write back; set READBACK=moduser "
                         "(Synchronet with \"modify user data\") or READBACK=no, so that the "
                         "door keeps its own record of each caller in users.ini",
                     kSettingsFileName, host.readBack.line};
    }
    start.kept->takeNumberFromRecord();
    if (!host.askNumber.value && start.kept->number().empty()) {
        const DoorCaller& caller = start.records->caller();
        const std::string user = "[user " + std::to_string(caller.userNumber) + "]";
        return Fault{path + " holds no telephone number, and users.ini keeps none in " + user +
                     " for \"" + caller.name + "\": set ASKNUMBER=yes in [" + kHostSettingsName +
                     "] so that the door asks the caller, or give the number as voice= in " + user};
    }
    return {};
}

}  // namespace

Status loadDropFile(const std::string& given, DoorStart& start) {
    auto loaded = loadDropFileFrom(given);
    if (!loaded) {
        return Fault{describeDropFileError(loaded.fault())};
    }
    DropFile& dropFile = *loaded;
    start.kind = dropFile.kind;
    start.facts = std::move(dropFile.facts);
    start.notes = std::move(dropFile.notes);
    start.records = std::make_unique<DoorRecords>(dropFile.path, std::move(dropFile.file),
                                                  std::move(dropFile.caller));
    return {};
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

Status configureDoor(std::optional<long> port, std::optional<long> speed, const BoardConfig& board,
                     DoorStart& start) {
    const HostSettings& host = board.host;
    DoorSettings door;
    door.host = host;
    door.testFlags = board.zunk.testFlags;
    auto dialOut = dialout::chooseDialOutLine(port, speed, host,
                                              [](const char* name) { return std::getenv(name); });
    if (!dialOut) {
        return dialOut.fault();
    }
    door.dialOut = *dialOut;
    if (host.keepsOwnRecords()) {
        auto kept = std::make_unique<KeptRecords>(
            "users.ini", start.records->caller(), board.zunk.keptFlags().bits(),
            host.askNumber.value, board.zunk.attemptMark.bits());
        if (auto opened = kept->open(); !opened) {
            return Fault{describeBoardError(opened.fault()) +
                         " (READBACK=no keeps the door's records of callers there)"};
        }
        start.kept = std::move(kept);
    }
    if (start.kind == DropFileKind::kDoor32Sys) {
        if (Status kept = door32Keeping(host, start); !kept) {
            return kept;
        }
    }
    if (host.readBack.value == ReadBack::kModUser) {
        start.modUser = std::make_unique<ModUserRecords>(
            *start.kept, start.records->path(),
            identityNow(start.records->path(), doorSysBytes(start.records->file())), start.note);
        if (auto status = checkModUserWritable(start.records->path()); !status) {
            return Fault{describeBoardError(status.fault()) +
                         " (READBACK=moduser gives the grant back to the package there)"};
        }
    }
    door.nodeFolder = nodeFolder(std::getenv("SBBSNODE"), start.records->path());
    start.settings = door;
    return {};
}

}  // namespace bbshost::door
