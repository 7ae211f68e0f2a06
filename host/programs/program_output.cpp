/*
 * Looks at what a program added to a shared log. The caller takes fileSizeOf before the run and
 * passes it back as `offset`, so older lines are not mistaken for the program's output.
 */
#include "host/programs/program_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "host/files/file_io.h"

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
    // With offset 100, size 300 reads from 100, but size 10000 reads from 5904, perhaps mid-line.
    const long from = size - offset > kTail ? size - kTail : offset;
    std::ifstream in(path, std::ios::binary);
    in.seekg(from);
    std::string text(static_cast<size_t>(size - from), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Drops the zero padding when fewer bytes arrive than the size promised.
    text.resize(static_cast<size_t>(in.gcount()));
    std::string last;
    std::string line;
    // The extra line end lets an unfinished last line be counted too.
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

int endLastLine(const std::string& path, long offset) {
    const long size = fileSizeOf(path);
    if (size <= offset || size <= 0) {
        return 0;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // Stays a line end if pread gets no byte, so nothing is appended.
    char last = '\n';
    ssize_t got = pread(fd, &last, 1, size - 1);
    // Taken before close, which may change errno.
    int error = got < 0 ? errno : 0;
    close(fd);
    if (error != 0) {
        return error;
    }
    return last == '\n' ? 0 : appendToFile(path, "\n");
}

}  // namespace bbshost
