#pragma once
// programs.log: what became of each program the host ran or meant to run,
// the line before it and the line after it, with the program's own output
// in between (the runner appends that).  This file is the one place that
// writes those lines; menu function 7 (BbsHost) and the door's grant
// program (host/door/door_session.h) both go through it.
//
//   2026-12-22 12:45:03 run: /board/zunkx 1 2400 555-0101
//   2026-12-22 12:45:41 exit code 0
//
// The other ends of an entry:
//   <time> run: <command>              a program not found: the run line,
//   <time> <why>                       then why, in one write
//   <time> not run: <why> (<command>)  kept from running before it started
//   <time> cannot start: <failure>     after the run line
//   <time> stopped after N s (KEY), exit code C
//                                      after the run line: ran past its limit
//
// Outside text (the words, a reason, a failure) is made harmless
// (harmless_text.h).  Each entry is one append.  An append that fails is
// not the session's failure (the program still runs or not as decided),
// but the sysop must hear of it: `tell` gets a line for bbs.log.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/programs/program_runner.h"
#include "host/session/clock.h"

namespace bbshost {

class ProgramsLog {
  public:
    ProgramsLog(std::string path, Clock& clock, std::function<void(const std::string&)> tell);

    const std::string& path() const { return path_; }

    // "run: " and the command (`words`: the program and its arguments).
    void run(const std::vector<std::string>& words);
    // The run line of a program that was not found, and `why`.
    void notFound(const std::vector<std::string>& words, const std::string& why);
    void notRun(const std::string& why, const std::vector<std::string>& words);
    // The line after a run: "cannot start: ", "exit code ", or with
    // `limitKey` given and the run past its limit, "stopped after".
    void ended(const ProgramRunner::Outcome& outcome, const RunLimit& limit,
               const char* limitKey = nullptr);

  private:
    // Appends `lines`, each after the time now; a failure goes to `tell`.
    void append(const std::vector<std::string>& lines);

    std::string path_;
    Clock& clock_;
    std::function<void(const std::string&)> tell_;
};

// Writes the run line of `argv` (argv[0] the program), runs it with its
// output into the log, and writes the line after it.
ProgramRunner::Outcome runLogged(ProgramsLog& log, ProgramRunner& runner,
                                 const std::vector<std::string>& argv, const RunLimit& limit,
                                 const char* limitKey = nullptr);

}  // namespace bbshost
