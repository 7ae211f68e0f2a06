#include "host/check/access_check.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace boardcheck {

namespace {

// No answer: the child could not take the user's ids.
constexpr int kNotJudged = -1;

struct Probe {
    std::string path;
    int mode;  // access(2)'s R_OK, W_OK, X_OK
};

std::string userName(uid_t uid) {
    if (const passwd* entry = ::getpwuid(uid)) {
        return entry->pw_name;
    }
    return std::to_string(uid);
}

std::string groupName(gid_t gid) {
    if (const group* entry = ::getgrgid(gid)) {
        return entry->gr_name;
    }
    return std::to_string(gid);
}

bool sameIds(const JudgedUser& user) {
    return user.uid == ::geteuid() && user.gid == ::getegid();
}

int probeOne(const Probe& probe) {
    return ::faccessat(AT_FDCWD, probe.path.c_str(), probe.mode, AT_EACCESS) == 0 ? 0 : errno;
}

// Each probe's errno (0: allowed), asked as `user`.
std::vector<int> probeAs(const JudgedUser& user, const std::vector<Probe>& probes) {
    std::vector<int> results(probes.size(), kNotJudged);
    if (sameIds(user)) {
        for (std::size_t i = 0; i < probes.size(); ++i) {
            results[i] = probeOne(probes[i]);
        }
        return results;
    }
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        return results;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const bool taken = ::setgroups(user.groups.size(), user.groups.data()) == 0 &&
                           ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0;
        for (const Probe& probe : probes) {
            const int result = taken ? probeOne(probe) : kNotJudged;
            if (::write(pipe[1], &result, sizeof result) != sizeof result) {
                ::_exit(1);
            }
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    if (child > 0) {
        for (int& result : results) {
            int got = kNotJudged;
            if (::read(pipe[0], &got, sizeof got) != sizeof got) {
                break;
            }
            result = got;
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(pipe[0]);
    return results;
}

// "owned by root:root, mode 755: chown nobody PATH, or ...": the fix for
// `user` who may not `what` (write, read) `path`.
std::string fixFor(const std::string& path, const JudgedUser& user, const char* what) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return "";
    }
    char mode[8];
    std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(st.st_mode & 07777));
    std::string fix =
        " (owned by " + userName(st.st_uid) + ":" + groupName(st.st_gid) + ", mode " + mode + ": ";
    bool inGroup = false;
    for (gid_t gid : user.groups) {
        inGroup = inGroup || gid == st.st_gid;
    }
    const char* bit = std::strcmp(what, "read") == 0 ? "r" : "w";
    if (inGroup) {
        return fix + "chmod g+" + bit + " " + path + ")";
    }
    return fix + "chown " + user.name + " " + path + ", or give it a group " + user.name +
           " is in and chmod g+" + bit + ")";
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

JudgedUser processUser() {
    JudgedUser user;
    user.uid = ::geteuid();
    user.gid = ::getegid();
    user.name = userName(user.uid);
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        user.groups.resize(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, user.groups.data());
        user.groups.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    user.groups.push_back(user.gid);
    return user;
}

bbshost::Result<JudgedUser> userNamed(const std::string& nameOrNumber) {
    const passwd* entry = ::getpwnam(nameOrNumber.c_str());
    if (entry == nullptr && !nameOrNumber.empty() &&
        nameOrNumber.find_first_not_of("0123456789") == std::string::npos) {
        entry = ::getpwuid(static_cast<uid_t>(std::strtoul(nameOrNumber.c_str(), nullptr, 10)));
    }
    if (entry == nullptr) {
        return bbshost::Fault{"--as-user " + harmlessForChecker(nameOrNumber) +
                              ": no such user on this system"};
    }
    JudgedUser user;
    user.name = entry->pw_name;
    user.uid = entry->pw_uid;
    user.gid = entry->pw_gid;
    int count = 64;
    user.groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(entry->pw_name, entry->pw_gid, user.groups.data(), &count) < 0) {
        user.groups.resize(static_cast<std::size_t>(count));
        ::getgrouplist(entry->pw_name, entry->pw_gid, user.groups.data(), &count);
    }
    user.groups.resize(static_cast<std::size_t>(count > 0 ? count : 0));
    return user;
}

std::optional<std::string> dialOutDeviceProblem(const std::string& device) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) {
        return std::string(std::strerror(errno));
    }
    if (!S_ISCHR(st.st_mode)) {
        return std::string("not a terminal");
    }
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        std::string problem = std::string("cannot be opened: ") + std::strerror(e);
        if (e == EACCES || e == EPERM) {
            problem += " (add its user to group " + groupName(st.st_gid) + ")";
        }
        return problem;
    }
    std::optional<std::string> problem;
    termios settings{};
    if (!::isatty(fd)) {
        problem = "not a terminal";
    } else if (::tcgetattr(fd, &settings) != 0) {
        problem = std::string("cannot be set up: ") + std::strerror(errno);
    }
    ::close(fd);
    return problem;
}

void checkAccess(const BoardAccess& access, const JudgedUser& user, Findings& findings,
                 std::vector<std::string>& checked, std::vector<std::string>& notes) {
    // What each probe is, to word its finding.
    struct Asked {
        std::string shown;  // the file as the finding names it
        std::string why;    // what a session needs it for
        const char* what;   // "write" or "read"
        bool device = false;
    };
    std::vector<Probe> probes;
    std::vector<Asked> asked;
    const auto ask = [&](const std::string& path, int mode, Asked what) {
        probes.push_back({path, mode});
        asked.push_back(std::move(what));
    };
    const std::string& board = access.board;
    ask(board, W_OK | X_OK,
        {board,
         "a session makes users.ini's new copy, users.ini.lock, bbs.log, programs.log and "
         "messages.txt in it; without them it fails and leaves no trace",
         "write"});
    for (const char* name : {"users.ini.lock", "bbs.log", "programs.log", "messages.txt"}) {
        if (exists(board + "/" + name)) {
            ask(board + "/" + name, W_OK,
                {name, "a session writes it; without it the session's lines are lost", "write"});
        }
    }
    for (const char* name : {"settings.ini", "users.ini"}) {
        if (exists(board + "/" + name)) {
            ask(board + "/" + name, R_OK,
                {name, "a session reads it first and refuses the board without it", "read"});
        }
    }
    if (!access.textFile.empty()) {
        ask(access.textFile, R_OK,
            {access.textFile.substr(access.textFile.rfind('/') + 1),
             "the module stops at start-up without it", "read"});
    }
    ask(access.lockFolder, W_OK | X_OK,
        {access.lockFolder,
         "the lock folder: a session claims the modem line there before the dialer runs "
         "(ZUNKX_LOCK_DIR names another)",
         "write"});
    if (access.node) {
        ask(*access.node, W_OK | X_OK,
            {*access.node, "the node folder: the door makes hangup.now (and MODUSER.DAT) there",
             "write"});
    }
    if (!sameIds(user)) {
        for (const std::string& device : access.devices) {
            if (exists(device)) {
                ask(device, R_OK | W_OK, {device, "the dial-out device", "write", true});
            }
        }
    }
    const std::vector<int> results = probeAs(user, probes);
    const std::string as = user.name + " (uid " + std::to_string(user.uid) + ")";
    if (!results.empty() && results[0] == kNotJudged) {
        findings.push_back({board, 0,
                            "cannot be judged as " + as +
                                ": only root can take another user's ids; run bbs-host --check "
                                "as " +
                                user.name});
        return;
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Asked& a = asked[i];
        if (results[i] == ENOENT && probes[i].path == access.lockFolder) {
            findings.push_back({a.shown, 0,
                                "the lock folder does not exist: a session cannot claim the "
                                "modem line (create it, or name another in ZUNKX_LOCK_DIR)"});
            continue;
        }
        if (results[i] == 0 || results[i] == ENOENT) {
            continue;  // missing files are findings of their own
        }
        std::string text;
        if (a.device) {
            struct stat st {};
            const std::string group = ::stat(probes[i].path.c_str(), &st) == 0
                                          ? groupName(st.st_gid)
                                          : std::string("dialout");
            text = "the dial-out device: " + user.name +
                   " cannot open it for reading and "
                   "writing (" +
                   std::strerror(results[i]) + "): add its user to group " + group + " (adduser " +
                   user.name + " " + group + ")";
        } else {
            text = user.name + " cannot " + a.what + " it (" + std::strerror(results[i]) +
                   "): " + a.why + fixFor(probes[i].path, user, a.what);
        }
        findings.push_back({a.shown, 0, text});
    }
    checked.push_back("as user " + as + ": the board folder and its files, the lock folder " +
                      access.lockFolder + (access.node ? ", the node folder" : "") +
                      (access.devices.empty() ? "" : ", the dial-out devices") +
                      ", for what a session reads, writes and opens");
    if (user.uid == 0) {
        notes.push_back(
            "judged as root, who may write anything: run bbs-host --check as the user the BBS "
            "package or mgetty runs bbs-host as, or name that user with --as-user");
    }
}

}  // namespace boardcheck
