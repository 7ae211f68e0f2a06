#pragma once
// A DOOR.SYS as a BBS writes it for the tests: the caller "Jo Caller", voice
// 555-0101, data 555-0102, level 100, 45 minutes left, flags A and C, user
// 7 on node 3.  The password line holds a marker that no message may show.

#include <string>
#include <vector>

namespace bbshost::door::testing {

inline constexpr const char* kSamplePassword = "SECRET-PW-1";

// The first `count` lines of the 52-line form (31 gives the older form).
inline std::vector<std::string> sampleDoorSysLines(int count = 52) {
    std::vector<std::string> lines = {
        "COM0:",                       // 1 port: COM0 for a telnet node
        "19200",                       // 2 speed
        "8",                           // 3 data bits
        "3",                           // 4 node
        "19200",                       // 5 DTE rate
        "Y",                           // 6 screen
        "Y",                           // 7 printer
        "Y",                           // 8 page bell
        "Y",                           // 9 caller alarm
        "Jo Caller",                   // 10 name
        "Springfield",                 // 11 location
        "555-0101",                    // 12 voice number
        "555-0102",                    // 13 data number
        kSamplePassword,               // 14 password in clear
        "100",                         // 15 security level
        "12",                          // 16 times on
        "12/24/26",                    // 17 last call
        "2700",                        // 18 seconds left
        "45",                          // 19 minutes left
        "GR",                          // 20 graphics
        "24",                          // 21 page length
        "N",                           // 22 expert
        "A C                       ",  // 23 flag set 1, 26 columns
        "1",                           // 24 conference
        "12/31/99",                    // 25 expiry
        "7",                           // 26 user number
        "Z",                           // 27 protocol
        "0",                           // 28 uploads
        "0",                           // 29 downloads
        "0",                           // 30 daily kB
        "999999",                      // 31 daily limit
        "01/01/80",                    // 32 birth date
        "/sbbs/node3/",                // 33 node folder
        "/sbbs/data/",                 // 34 data folder
        "Sysop",                       // 35 sysop's name
        "Jo",                          // 36 alias
        "00:00",                       // 37 event time
        "Y",                           // 38 error correcting
        "N",                           // 39 ANSI in NG mode
        "Y",                           // 40 record locking
        "7",                           // 41 default colour
        "0",                           // 42 time credits
        "00/00/00",                    // 43 last new-files scan
        "00:00",                       // 44 time of this call
        "00:00",                       // 45 time of last call
        "0",                           // 46 files a day
        "0",                           // 47 files today
        "0",                           // 48 kB uploaded
        "0",                           // 49 kB downloaded
        "",                            // 50 comment
        "0",                           // 51 doors opened
        "0",                           // 52 messages left
    };
    lines.resize(static_cast<std::size_t>(count));
    return lines;
}

// The lines each followed by `end`.
inline std::string joinDoorSys(const std::vector<std::string>& lines,
                               const std::string& end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) {
        text += line + end;
    }
    return text;
}

}  // namespace bbshost::door::testing
