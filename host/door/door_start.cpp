/*
 * Turns the drop file and the board's settings into the parts of a door session. loadDropFile
 * comes first, because configureDoor takes its result and builds the record keeping around the
 * caller found there. callerRecords then picks the one store the session uses from those two
 * results. Each step hands back a Fault at the first thing it refuses, so later steps can rely on
 * what earlier ones set up.
 */
#include "host/door/door_start.h"

#include <cstdlib>

#include "host/door/hangup_now.h"
#include "host/dropfiles/door_sys.h"
#include "host/dropfiles/drop_file_read.h"

namespace bbshost::door {

namespace {

// DOOR32.SYS holds neither flags nor a telephone number: the door's own
// record keeps both, and the number comes from it or from the caller.
Status door32Keeping(const HostSettings& host, const DoorDropFile& drop, DoorParts& parts) {
    // With DOOR32.SYS a null parts.kept is refused first, so the code after that test may
    // dereference it.
    const std::string& path = drop.records->path();
    if (parts.kept == nullptr) {
        return Fault{std::string("[") + kHostSettingsName + "] READBACK=yes cannot be used with " +
                         path +
                         ": DOOR32.SYS holds no flags to write back; set READBACK=moduser "
                         "(Synchronet with \"modify user data\") or READBACK=no, so that the "
                         "door keeps its own record of each caller in users.ini",
                     kSettingsFileName, host.readBack.line};
    }
    // Runs whatever ASKNUMBER says, and before number() is tested below.
    parts.kept->takeNumberFromRecord();
    if (!host.askNumber.value && parts.kept->number().empty()) {
        const DoorCaller& caller = drop.records->caller();
        const std::string user = "[user " + std::to_string(caller.userNumber) + "]";
        return Fault{path + " holds no telephone number, and users.ini keeps none in " + user +
                     " for \"" + caller.name + "\": set ASKNUMBER=yes in [" + kHostSettingsName +
                     "] so that the door asks the caller, or give the number as voice= in " + user};
    }
    return {};
}

}  // namespace

Result<DoorDropFile> loadDropFile(const std::string& given) {
    auto loaded = loadDropFileFrom(given);
    if (!loaded) {
        return Fault{describeDropFileError(loaded.fault())};
    }
    DropFile& dropFile = *loaded;
    DoorDropFile drop;
    drop.kind = dropFile.kind;
    drop.facts = std::move(dropFile.facts);
    drop.notes = std::move(dropFile.notes);
    drop.named = std::move(dropFile.named);
    // The file and the caller are moved out of dropFile, so nothing may read them there
    // afterwards.
    drop.records = std::make_unique<DoorRecords>(dropFile.path, std::move(dropFile.file),
                                                 std::move(dropFile.caller));
    return drop;
}

// The reference points into drop or parts, so both must outlive its use. modUser is tested first
// because kept is set as well when modUser is; the other order would bypass MODUSER.DAT.
RecordStore& callerRecords(const DoorDropFile& drop, const DoorParts& parts) {
    if (parts.modUser) {
        return *parts.modUser;
    }
    if (parts.kept) {
        return *parts.kept;
    }
    return *drop.records;
}

Result<DoorParts> configureDoor(std::optional<long> port, std::optional<long> speed,
                                const BoardConfig& board, DoorDropFile& drop,
                                std::function<void(const std::string&)> note) {
    const HostSettings& host = board.host;
    DoorParts parts;
    // An alias into parts, so whatever is set through door goes out with the returned parts.
    DoorSettings& door = parts.settings;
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
            "users.ini", drop.records->caller(), board.zunk.keptFlags().bits(),
            host.askNumber.value, board.zunk.attemptMark.bits());
        // The record joins parts only once it has opened, so a non-null parts.kept is an opened
        // one.
        if (auto opened = kept->open(); !opened) {
            return Fault{describeBoardError(opened.fault()) +
                         " (READBACK=no keeps the door's records of callers there)"};
        }
        parts.kept = std::move(kept);
    }
    // Has to follow the block above, since door32Keeping takes a null parts.kept as a refusal.
    if (drop.kind == DropFileKind::kDoor32Sys) {
        if (Status kept = door32Keeping(host, drop, parts); !kept) {
            return kept.fault();
        }
    }
    if (host.readBack.value == ReadBack::kModUser) {
        // Needs parts.kept to be filled, so keepsOwnRecords() must hold for kModUser too. kept is
        // declared before modUser in DoorParts and is therefore destroyed after it. note is moved
        // from here and cannot be used further down.
        parts.modUser = std::make_unique<ModUserRecords>(
            *parts.kept, drop.named,
            identityNow(drop.records->path(), doorSysBytes(drop.records->file())), std::move(note));
        if (auto status = checkModUserWritable(drop.named); !status) {
            return Fault{describeBoardError(status.fault()) +
                         " (READBACK=moduser gives the grant back to the package there)"};
        }
    }
    door.nodeFolder = nodeFolder(std::getenv("SBBSNODE"), drop.named);
    return parts;
}

}  // namespace bbshost::door
