// bbs-host --check: the board read as a session would read it.

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

#include "host/check/board_check.h"
#include "host/modes/message_sink.h"
#include "host/modes/modes.h"
#include "host/session/module_loader.h"

namespace bbshost {

int runCheck(const Options& options) {
    struct stat folder;
    if (stat(options.board.c_str(), &folder) != 0) {
        return refuse("board folder " + options.board + ": " + std::strerror(errno));
    }
    if (!S_ISDIR(folder.st_mode)) {
        return refuse("board folder " + options.board + ": not a folder");
    }
    // A door's board is checked with its drop file and dial-out line.
    std::optional<boardcheck::DoorOptions> door;
    if (!options.door.empty()) {
        door = boardcheck::DoorOptions{options.door, givenValue(options, "--port", options.port),
                                       givenValue(options, "--speed", options.speed)};
    }
    // Judged as the user a session runs as: the one named, else this one.
    boardcheck::RunAs runAs;
    if (options.asUser) {
        auto user = boardcheck::userNamed(*options.asUser);
        if (!user) {
            return refuse(user.fault().text);
        }
        runAs.user = *user;
    } else {
        runAs.user = boardcheck::processUser();
    }
    runAs.line = options.line;
    runAs.port = options.port;
    // The module file too, from where a session would load it.
    const std::vector<std::string> folders = moduleFolders(options.board, programFolder());
    return boardcheck::checkBoard(
        options.board, options.module.empty() ? nullptr : options.module.c_str(),
        options.argument ? options.argument->c_str() : nullptr, std::cout, door ? &*door : nullptr,
        &folders, givenValue(options, "--speed", options.speed), &runAs);
}

}  // namespace bbshost
