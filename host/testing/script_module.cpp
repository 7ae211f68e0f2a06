// A module for testing the host: it runs a small script from the board
// folder (the file named by its argument, default "script.txt") and calls
// the host operation of each line, printing what came back so a test can
// read it off the screen.  One command a line:
//
//   print TEXT        termPrintf("%s", TEXT); TEXT may hold \n \f \xNN
//   color N | goto C R | key | choice SET | input N | time | adjust N
//   log TEXT          logLine(0, "%s", TEXT)
//   setting SET KEY SIZE
//   read N | name TEXT | write N      (name changes the last record read)
//   flags HEX | level N               change currentUser
//   menu F DATA       runMenuFunction(F, DATA); errorlevel prints lastErrorLevel
//   open FILE         opens FILE and keeps it open, unread
//   hangup | end      hangUp() / endModule(), then return
//
// Buffers handed to the host are exactly as large as the call says, so the
// sanitizers catch a host that writes one byte too many.

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "module/module_entry.h"

namespace {

std::string decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            if (next == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (next == 'f') {
                out += '\f';
                ++i;
                continue;
            }
            if (next == 'x' && i + 3 < text.size()) {
                out += static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string field(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int bbs_module_entry(
    ringcheck::HostServices* host, int argc, const char* const* argv) {
    std::string scriptName = argc == 2 ? argv[1] : "script.txt";
    std::stringstream script;
    {
        // Read whole and closed at once, so the script holds no descriptor.
        std::ifstream file(scriptName);
        if (!file) {
            host->termPrintf("[no script %s]\n", scriptName.c_str());
            return 0;
        }
        script << file.rdbuf();
    }
    host->termPrintf("[module %s]\n", argv[0]);
    ringcheck::UserRecord record;
    std::string line;
    while (std::getline(script, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (command == "print") {
            host->termPrintf("%s", decode(rest).c_str());
        } else if (command == "color") {
            host->setColor(std::atoi(rest.c_str()));
        } else if (command == "goto") {
            int column = 0, row = 0;
            std::sscanf(rest.c_str(), "%d %d", &column, &row);
            host->gotoXY(column, row);
        } else if (command == "key") {
            host->waitKey();
            host->termPrintf("[key]\n");
        } else if (command == "choice") {
            char c = host->askChoice(rest.c_str());
            host->termPrintf("[choice=%c]\n", c);
        } else if (command == "input") {
            int length = std::atoi(rest.c_str());
            std::unique_ptr<char[]> buffer(new char[length + 1]);
            std::memset(buffer.get(), 'X', length + 1);
            host->inputLine(buffer.get(), length, 3);
            host->termPrintf("[input=%s]\n", buffer.get());
        } else if (command == "log") {
            host->logLine(0, "%s", decode(rest).c_str());
        } else if (command == "setting") {
            char set[64] = {}, key[64] = {};
            int size = 0;
            std::sscanf(rest.c_str(), "%63s %63s %d", set, key, &size);
            std::unique_ptr<char[]> buffer(new char[size]);
            if (host->readSetting(set, key, buffer.get(), size)) {
                host->termPrintf("[setting %s=%s]\n", key, buffer.get());
            } else {
                host->termPrintf("[setting %s absent]\n", key);
            }
        } else if (command == "read") {
            if (host->readUserRecord(record, std::atoi(rest.c_str()))) {
                host->termPrintf("[read name=%s level=%u flags=%08x voice=%s data=%s]\n",
                                 field(record.name, sizeof record.name).c_str(), record.level,
                                 record.flags, field(record.voiceNumber, 80).c_str(),
                                 field(record.dataNumber, 80).c_str());
            } else {
                host->termPrintf("[read failed]\n");
            }
        } else if (command == "name") {
            std::string name = decode(rest);
            std::memset(record.name, 0, sizeof record.name);
            std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name));
        } else if (command == "write") {
            bool ok = host->writeUserRecord(record, std::atoi(rest.c_str()));
            host->termPrintf("[write %s]\n", ok ? "ok" : "failed");
        } else if (command == "flags") {
            host->currentUser().flags =
                static_cast<std::uint32_t>(std::strtoul(rest.c_str(), nullptr, 16));
        } else if (command == "level") {
            host->currentUser().level = static_cast<std::uint16_t>(std::atoi(rest.c_str()));
        } else if (command == "menu") {
            int function = std::atoi(rest.c_str());
            size_t blank = rest.find(' ');
            host->runMenuFunction(function,
                                  blank == std::string::npos ? "" : rest.c_str() + blank + 1);
        } else if (command == "errorlevel") {
            host->termPrintf("[errorlevel=%d]\n", host->lastErrorLevel());
        } else if (command == "time") {
            host->termPrintf("[time=%d]\n", host->timeLeft());
        } else if (command == "adjust") {
            host->adjustTimeLeft(std::atoi(rest.c_str()));
            host->refreshStatus();
        } else if (command == "record") {
            host->termPrintf("[record=%d]\n", host->currentUserRecordNo());
        } else if (command == "open") {
            // Held open to the end, unread, as a module holds its text file.
            int fd = ::open(rest.c_str(), O_RDONLY);
            host->termPrintf("[open %s]\n", fd >= 0 ? "ok" : "failed");
        } else if (command == "hangup") {
            host->hangUp();
            return 0;
        } else if (command == "end") {
            host->endModule();
            return 0;
        }
    }
    return 0;
}
