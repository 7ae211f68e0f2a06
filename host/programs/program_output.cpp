#include "host/programs/program_output.h"

#include <sys/stat.h>

#include <fstream>

namespace bbshost {

long fileSizeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

std::string lastLineSince(const std::string& path, long offset) {
    constexpr long kTail = 4096;
    const long size = fileSizeOf(path);
    if (size <= offset) {
        return "";
    }
    const long from = size - offset > kTail ? size - kTail : offset;
    std::ifstream in(path, std::ios::binary);
    in.seekg(from);
    std::string text(static_cast<size_t>(size - from), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    std::string last;
    std::string line;
    for (char c : text + "\n") {
        if (c == '\n') {
            if (line.find_first_not_of(' ') != std::string::npos) {
                last = line;
            }
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    return last;
}

}  // namespace bbshost
