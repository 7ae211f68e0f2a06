/*
 * Writes the lines that frame a program's run in the log. The public methods word an entry and
 * clean the outside text, and they all end in append, which stamps and writes it. runLogged ties
 * the log to a runner: run line first, then the program, then how it ended.
 */
#include "host/session/programs_log.h"

#include <chrono>

#include "host/files/file_io.h"
#include "host/programs/program_command.h"
#include "host/text/harmless_text.h"

namespace bbshost {

ProgramsLog::ProgramsLog(std::string path, Clock& clock,
                         std::function<void(const std::string&)> tell)
    : path_(std::move(path)), clock_(clock), tell_(std::move(tell)) {}

void ProgramsLog::append(const std::vector<std::string>& lines) {
    // One time is taken for the whole entry, so its lines carry the same stamp.
    const std::string stamp = formatLocalTime(clock_.wallTime());
    std::string entry;
    std::string quoted;
    for (const std::string& line : lines) {
        entry += stamp + " " + line + "\n";
        // The same lines without stamps, joined by " / ", so that a failed write can still be
        // reported on one line with its content.
        quoted += (quoted.empty() ? "" : " / ") + line;
    }
    if (auto written = appendToFile(path_, entry); !written) {
        tell_("cannot write to " + path_ + ": " + written.fault().text() +
              "; it would have said: " + quoted);
    }
}

void ProgramsLog::run(const std::vector<std::string>& words) {
    append({"run: " + harmlessForLog(joinWords(words))});
}

void ProgramsLog::notFound(const std::vector<std::string>& words, const std::string& why) {
    append({"run: " + harmlessForLog(joinWords(words)), harmlessForLog(why)});
}

void ProgramsLog::notRun(const std::string& why, const std::vector<std::string>& words) {
    append({"not run: " + harmlessForLog(why) + " (" + harmlessForLog(joinWords(words)) + ")"});
}

void ProgramsLog::ended(const ProgramRunner::Outcome& outcome, const RunLimit& limit,
                        const char* limitKey) {
    // A failed start is checked first, so no exit code is logged for a program that did not start.
    // A run that timed out without a limitKey falls through to the plain exit code line.
    if (!outcome.started) {
        append({"cannot start: " + harmlessForLog(outcome.failure)});
    } else if (outcome.timedOut && limitKey != nullptr) {
        // duration_cast cuts off any fraction, so a limit of 1500 ms would read as 1 s.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit.runFor);
        append({"stopped after " + std::to_string(seconds.count()) + " s (" + limitKey +
                "), exit code " + std::to_string(outcome.exitCode)});
    } else {
        append({"exit code " + std::to_string(outcome.exitCode)});
    }
}

ProgramRunner::Outcome runLogged(ProgramsLog& log, ProgramRunner& runner,
                                 const std::vector<std::string>& argv, const RunLimit& limit,
                                 const char* limitKey) {
    // The run line must be in the file before the runner starts, as the program's output goes to
    // the same path and belongs below it. argv needs at least one element, since argv[0] is read
    // unchecked.
    log.run(argv);
    ProgramRunner::Outcome outcome = runner.run(argv[0], argv, log.path(), limit);
    log.ended(outcome, limit, limitKey);
    return outcome;
}

}  // namespace bbshost
