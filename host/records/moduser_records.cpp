/*
 * Turns a session's change of level and letter flags into MODUSER.DAT and keeps that file in step
 * with the kept record. Both store() and applyChecked() check the record number through load(),
 * let write() put MODUSER.DAT in place, then write the kept record; if that last step fails,
 * putBack() restores the earlier file. The contents are worked out against the level and flags
 * taken in the constructor, not against the previous write, so a later write replaces the earlier
 * one as a whole. written_ holds the bytes this session has in the file and serves both to skip
 * and to undo writes.
 */
#include "host/records/moduser_records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/dropfiles/door_sys.h"
#include "host/files/file_io.h"
#include "host/files/folder_names.h"

namespace bbshost::door {

namespace {

// Keeps the slash, so a file name can be appended directly: "node/DOOR32.SYS" gives "node/". A
// bare name gives "", which means the current folder.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

BoardStatus checkModUserWritable(const std::string& dropFile) {
    const std::string modUser = folderOf(dropFile) + kModUserFileName;
    struct stat info {};
    // lstat looks at the name itself, so even a link to a regular file is refused. A name that
    // does not exist passes on to the probe.
    if (::lstat(modUser.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return BoardError{modUser, 0, BoardProblem::kCannotWrite,
                          "something other than a file stands at its name"};
    }
    // The probe gets a unique name beside MODUSER.DAT, so a file already there is not touched.
    // mkostemp fills in the X's in place, which is why the unlink below finds the right name.
    std::string probe = modUser + ".XXXXXX";
    int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) {
        return BoardError{modUser, 0, BoardProblem::kCannotWrite, std::strerror(errno)};
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

ModUserRecords::ModUserRecords(KeptRecords& kept, const std::string& dropFile,
                               DropFileIdentity identity,
                               std::function<void(const std::string&)> log)
    : kept_(kept),
      dropFile_(dropFile),
      path_(folderOf(dropFile) + kModUserFileName),
      identity_(std::move(identity)),
      log_(std::move(log)) {
    startLevel_ = kept_.caller().level;
    level_ = startLevel_;
    ringcheck::UserRecord start;
    // These flags are the base for the whole session, so a mark kept from an earlier session
    // counts as held at the start. If the load fails the base stays 0.
    if (kept_.load(static_cast<int>(kept_.caller().userNumber), start)) {
        startFlags_ = start.flags;
    }
}

BoardStatus ModUserRecords::load(int recordNo, ringcheck::UserRecord& record) {
    // Loaded into a local first, so a failure leaves the caller's record as it was.
    ringcheck::UserRecord loaded;
    if (auto status = kept_.load(recordNo, loaded); !status) {
        return status;
    }
    loaded.level = level_;
    record = loaded;
    return {};
}

BoardStatus ModUserRecords::write(const ringcheck::UserRecord& now,
                                  std::optional<std::string>& before) {
    before = written_;
    // This shortcut holds only until the first write. After that, a return to the starting values
    // must still replace the file, or it would go on telling the old change.
    if (!written_ && changesNothing(startLevel_, startFlags_, now.level, now.flags)) {
        return {};  // no file: Synchronet changes nothing
    }
    ModUserDat dat = modUserDat(startLevel_, startFlags_, now.level, now.flags);
    // Same bytes as last time: no second write, and no second log line.
    if (written_ && *written_ == dat.bytes) {
        return {};
    }
    if (Status same = stillTheFileRead(dropFile_, identity_); !same) {
        return BoardError{baseName(dropFile_), 0, BoardProblem::kNotTheFileRead, same.fault().text};
    }
    if (auto written = writeFileAtomically(path_, dat.bytes); !written) {
        return BoardError{path_, 0, BoardProblem::kCannotWrite,
                          std::strerror(written.fault().code)};
    }
    // Set only after the write succeeded, so written_ does not claim bytes that never reached the
    // file.
    written_ = dat.bytes;
    if (dat.removalNotWritten) {
        log_(path_ + ": flag set 1 gets the added flags; the removal of " + *dat.removalNotWritten +
             " cannot go into the same line, so Synchronet keeps them (the door's own record "
             "has them removed)");
    }
    return {};
}

// written_ follows only when the file was really restored or removed; otherwise it still tells
// what was last written. With neither an earlier nor a present file there is nothing to undo.
void ModUserRecords::putBack(const std::optional<std::string>& before) {
    if (before) {
        if (writeFileAtomically(path_, *before)) {
            written_ = before;
        }
    } else if (written_ && ::unlink(path_.c_str()) == 0) {
        written_.reset();
    }
}

BoardStatus ModUserRecords::store(int recordNo, const ringcheck::UserRecord& record) {
    ringcheck::UserRecord check;
    if (auto status = load(recordNo, check); !status) {
        return status;  // not this caller's record number
    }
    std::optional<std::string> before;
    if (auto status = write(record, before); !status) {
        return status;
    }
    if (auto status = kept_.store(recordNo, record); !status) {
        putBack(before);
        return status;
    }
    // The level moves on only when both files took the write, so after a failure load() still
    // gives the old one.
    level_ = record.level;
    return {};
}

BoardStatus ModUserRecords::apply(int recordNo, const RecordChange& change) {
    return applyChecked(recordNo, change, nullptr);
}

BoardStatus ModUserRecords::applyChecked(int recordNo, const RecordChange& change,
                                         const RecordCheck& check) {
    ringcheck::UserRecord now;
    if (auto status = load(recordNo, now); !status) {
        return status;
    }
    // The change is laid over this session's view, whose level is level_.
    applyChange(change, now);
    std::optional<std::string> before;
    if (auto status = write(now, before); !status) {
        return status;
    }
    // The kept record is read again under its lock there; a write it holds
    // back takes MODUSER.DAT back with it.
    if (auto status = kept_.applyChecked(recordNo, change, check); !status) {
        putBack(before);
        return status;
    }
    level_ = now.level;
    return {};
}

namespace {

std::string lettersOf(std::uint32_t flags) {
    std::string letters;
    // Flag A is the highest bit and each next letter one bit lower: i = 21 gives V.
    for (int i = 0; i < 26; ++i) {
        if ((flags & (kFlagA >> i)) != 0) {
            letters += static_cast<char>('A' + i);
        }
    }
    return letters;
}

}  // namespace

bool changesNothing(std::uint16_t level, std::uint32_t flags, std::uint16_t nowLevel,
                    std::uint32_t nowFlags) {
    // XOR leaves the bits that differ, and the mask drops those without a letter.
    return level == nowLevel && ((flags ^ nowFlags) & kLetterFlags) == 0;
}

ModUserDat modUserDat(std::uint16_t level, std::uint32_t flags, std::uint16_t nowLevel,
                      std::uint32_t nowFlags) {
    // With W at the start and V now, added is V and removed is W: the line says "V" and
    // removalNotWritten is "W".
    const std::uint32_t added = nowFlags & ~flags & kLetterFlags;
    const std::uint32_t removed = flags & ~nowFlags & kLetterFlags;
    ModUserDat dat;
    std::string flagLine;
    if (added != 0) {
        // The grant is what the sysop's access rules look at: it goes in.
        flagLine = lettersOf(added);
        if (removed != 0) {
            dat.removalNotWritten = lettersOf(removed);
        }
    } else if (removed != 0) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
        // about a literal prepended to a temporary.
        flagLine = "-";
        flagLine += lettersOf(removed);
    }
    dat.bytes = "0\n";
    if (nowLevel != level) {
        dat.bytes += std::to_string(nowLevel);
    }
    dat.bytes += "\n\n";
    dat.bytes += flagLine;
    dat.bytes += "\n\n\n\n";
    return dat;
}

}  // namespace bbshost::door
