#pragma once
// The board as the user who runs it meets it: bbs-host runs as the user the
// BBS package or mgetty starts it as, and what that user may not write
// fails only in a session (a bbs.log that cannot be made leaves nothing
// anywhere).  The checker judges as that user: the one running --check, or
// the one --as-user names, each folder and file a session writes or reads
// and each device it opens, and names the fix (owner, mode, group).
//
//   the board folder     written: users.ini's new copy, users.ini.lock,
//                        bbs.log, programs.log, messages.txt are made there
//   users.ini.lock, bbs.log, programs.log, messages.txt
//                        written, where they are there already
//   settings.ini, users.ini, the text data file
//                        read
//   the lock folder      written (ZUNKX_LOCK_DIR, else /var/lock): the line
//                        claims and UUCP locks
//   the node folder      written, for a door: hangup.now, MODUSER.DAT
//   the dial-out devices read and written (group dialout)
//
// Another user than the process's own is judged in a child that takes that
// user's ids and groups (root can do that; another user judges as itself
// only).  Permissions are asked of the kernel (access(2)), so ACLs and
// read-only mounts count as a session would meet them.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "host/base/result.h"
#include "host/check/finding.h"

namespace boardcheck {

// The Unix user the board is judged as.
struct JudgedUser {
    std::string name;  // "nobody", or the number when it has no name
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;  // supplementary, the primary included
};

// The process's own user (its effective ids and groups).
JudgedUser processUser();

// The user named `nameOrNumber` (a login name, or a uid), with the groups
// the system gives it; a fault naming it when there is no such user.
bbshost::Result<JudgedUser> userNamed(const std::string& nameOrNumber);

// What a session of the board does with the files: the paths come as the
// checker found them.
struct BoardAccess {
    std::string board;                 // the board folder
    std::string textFile;              // the text data file found, or ""
    std::string lockFolder;            // ZUNKX_LOCK_DIR, else /var/lock
    std::optional<std::string> node;   // a door's node folder
    std::vector<std::string> devices;  // dial-out devices, without rates
};

// The findings for `access` judged as `user`; one "checked:" line in
// `checked` naming the user.  A device problem is left to
// dialOutDeviceProblem when `user` is the process's own.
void checkAccess(const BoardAccess& access, const JudgedUser& user, Findings& findings,
                 std::vector<std::string>& checked, std::vector<std::string>& notes);

// Why a session of this process could not use `device` as its dial-out
// line, when it could not (missing, no terminal, not to be opened, with the
// fix for a permission fault: "add its user to group dialout", as the
// dialer says).  The device is only looked at and opened, never set up.
std::optional<std::string> dialOutDeviceProblem(const std::string& device);

}  // namespace boardcheck
