/*
 * Decides whether a door talks to its caller over standard input and output or over a socket named
 * in DOOR32.SYS, and then puts that socket in place. standardInputNow classifies descriptor 0,
 * chooseCallerChannel weighs that against the drop file's facts, and useCallerChannel carries out
 * the choice. The classification must come first, because useCallerChannel replaces descriptor 0.
 * Choosing changes no descriptor; it only inspects the handle.
 */
#include "host/door/caller_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bbshost::door {

namespace {

// True when `fd` is an open stream socket with a peer: a caller's line.
bool isConnectedSocket(int fd, std::string& why) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        why = std::string("is not open (") + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISSOCK(info.st_mode)) {
        why = "is no socket";
        return false;
    }
    int type = 0;
    socklen_t length = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) {
        why = "is no stream socket";
        return false;
    }
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    // A stream socket that was never connected, or one that only listens, has no peer and fails
    // here with ENOTCONN.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
        why = "is a socket without a caller (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    return true;
}

}  // namespace

StandardInput standardInputNow() {
    struct stat info {};
    if (::fstat(0, &info) != 0) {
        return StandardInput::kNotCaller;  // closed
    }
    // A terminal and /dev/null are both character devices, so the file mode cannot tell them
    // apart; isatty does.
    if (isatty(0) || S_ISSOCK(info.st_mode) || S_ISFIFO(info.st_mode)) {
        return StandardInput::kCaller;
    }
    return StandardInput::kNotCaller;  // /dev/null, a file, a device that is no terminal
}

Result<CallerChannel> chooseCallerChannel(const Door32Facts& facts, const std::string& path,
                                          StandardInput input) {
    CallerChannel chosen;
    const std::string handle = std::to_string(facts.handle);
    // Handles 0 to 2 are the standard streams themselves and a negative one names nothing, so none
    // of them goes on to the socket check. useCallerChannel relies on this too: it closes the
    // descriptor after copying it, and a handle of 1 would close the output just set up.
    if (facts.commType != 2 || facts.handle <= 2) {
        chosen.note = "the caller's line: standard input and output (" + path + " comm type " +
                      std::to_string(facts.commType) + ", handle " + handle + ")";
        return chosen;
    }
    if (input == StandardInput::kCaller) {
        chosen.note = "the caller's line: standard input and output, which is the caller's (" +
                      path + " names socket " + handle + ", left alone)";
        return chosen;
    }
    std::string why;
    if (!isConnectedSocket(static_cast<int>(facts.handle), why)) {
        return Fault{path + ":2: the comm handle " + handle + " " + why +
                     ", and standard input is not the caller's: the door has no line to the "
                     "caller"};
    }
    chosen.socket = static_cast<int>(facts.handle);
    chosen.note = "the caller's line: the telnet socket " + handle + " that " + path +
                  " names (standard input is not the caller's)";
    return chosen;
}

Status useCallerChannel(const CallerChannel& channel) {
    if (channel.socket < 0) {
        return {};
    }
    // Standard error too: in door mode it is the caller's screen.
    for (int target : {0, 1, 2}) {
        if (::dup2(channel.socket, target) < 0) {
            return Fault{std::strerror(errno)};
        }
    }
    // One way to the caller: programs the door starts get it as their
    // standard streams and nowhere else.
    ::close(channel.socket);
    return {};
}

}  // namespace bbshost::door
