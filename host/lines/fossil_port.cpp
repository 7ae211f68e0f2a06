/*
 * Works out which device belongs to a FOSSIL port and tries it out. portEntry picks the variable's
 * value or the default name, and portDeviceUsable strips that entry to its device, then checks it
 * in steps, each failure giving a fault that starts with the same port, device and variable.
 */
#include "host/lines/fossil_port.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dialer/platform/posix/port_name.h"

namespace bbshost {

std::string fossilVariable(int port) {
    // Ports count from 1, the variables from 0: port 2 reads FOSSIL_PORT1.
    return "FOSSIL_PORT" + std::to_string(port - 1);
}

std::string defaultPortDevice(int port) {
    return "/dev/ttyS" + std::to_string(port - 1);
}

std::string portEntry(int port, const std::function<const char*(const char*)>& environment) {
    const char* value = environment(fossilVariable(port).c_str());
    return value != nullptr && value[0] != '\0' ? std::string(value) : defaultPortDevice(port);
}

Status portDeviceUsable(int port, const std::function<const char*(const char*)>& environment) {
    const std::string device = zunkx::parsePortName(portEntry(port, environment)).device;
    const std::string named = "the modem of FOSSIL port " + std::to_string(port) + ", " + device +
                              " (" + fossilVariable(port) + "): ";
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) {
        return Fault{named + std::strerror(errno)};
    }
    // Tested before the open, so a FIFO or plain file found here is never opened.
    if (!S_ISCHR(st.st_mode)) {
        return Fault{named + "not a terminal"};
    }
    // O_NOCTTY keeps the modem from becoming the process's controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, as later library calls may change errno.
        const int e = errno;
        std::string why = std::strerror(e);
        if (e == EACCES || e == EPERM) {
            const group* owner = ::getgrgid(st.st_gid);
            why += " (add its user to group " +
                   (owner != nullptr ? std::string(owner->gr_name) : std::to_string(st.st_gid)) +
                   ")";
        }
        return Fault{named + why};
    }
    // A character device need not be a terminal: /dev/null passes the earlier test and fails here.
    const bool terminal = ::isatty(fd) != 0;
    ::close(fd);
    if (!terminal) {
        return Fault{named + "not a terminal"};
    }
    return {};
}

}  // namespace bbshost
