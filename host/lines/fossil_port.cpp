#include "host/lines/fossil_port.h"

namespace bbshost {

std::string fossilVariable(int port) {
    return "FOSSIL_PORT" + std::to_string(port - 1);
}

std::string defaultPortDevice(int port) {
    return "/dev/ttyS" + std::to_string(port - 1);
}

std::string portEntry(int port, const std::function<const char*(const char*)>& environment) {
    const char* value = environment(fossilVariable(port).c_str());
    return value != nullptr && value[0] != '\0' ? std::string(value) : defaultPortDevice(port);
}

}  // namespace bbshost
