#include "host/session/bbs_host.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/board/users_file.h"
#include "host/files/file_io.h"
#include "host/process/termination_signals.h"
#include "host/session/gate_refusal.h"
#include "host/session/message_base.h"
#include "host/text/harmless_text.h"

namespace bbshost {

namespace {

// printf into a string of any length.
std::string formatText(const char* format, va_list args) {
    if (format == nullptr) {
        return "";
    }
    va_list copy;
    va_copy(copy, args);
    char small[256];
    int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) {
        return "";
    }
    if (static_cast<size_t>(needed) < sizeof small) {
        return std::string(small, static_cast<size_t>(needed));
    }
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    va_list again;
    va_copy(again, args);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(static_cast<size_t>(needed));
    return text;
}

}  // namespace

BbsHost::BbsHost(const HostParts& parts, const SessionInfo& session,
                 const ringcheck::UserRecord& caller)
    : parts_(parts),
      session_(session),
      record_(parts.users, session.recordNo, caller),
      terminal_(parts.screen,
                [this](const std::function<void()>& beforeEnd) { return readKey(beforeEnd); }),
      programsLog_(session.programsLogPath, parts.clock,
                   [this](const std::string& text) { hostLog(text); }) {}

void BbsHost::hostLog(const std::string& text) {
    if (!parts_.log.write(0, "bbs-host: " + text)) {
        tellConsoleUnlogged(text);
    }
}

void BbsHost::tellConsoleUnlogged(const std::string& text) {
    // At the terminal the console is the caller's screen too: what the
    // caller was shown goes first, and the message starts a line of its own.
    parts_.line.flush();
    parts_.console << (parts_.screen.atLineStart() ? "" : "\n")
                   << "bbs-host: cannot write the log: " << harmlessForLog(text) << "\n";
    parts_.console.flush();
}

void BbsHost::startSession() {
    // The caller's level and flags as the session found them: a module that
    // ends at once, showing nothing, decided on them.
    const ringcheck::UserRecord& caller = record_.live();
    const std::string flags = formatFlagList(caller.flags);
    hostLog("session for user " + std::to_string(session_.recordNo) + " (" + record_.name() +
            "), port " + std::to_string(session_.port) + ", " +
            (session_.speed == 0 ? std::string("local console")
                                 : std::to_string(session_.speed) + " bps") +
            ", level " + std::to_string(caller.level) + ", flags " +
            (flags.empty() ? std::string("none") : flags));
    // Drawn with the first thing the module shows: a caller it lets through
    // unseen gets not one byte.
    parts_.screen.holdStatus(statusText());
}

// ---- terminal ----------------------------------------------------------

void BbsHost::termVPrintf(const char* format, va_list args) {
    if (hungUp_) {
        return;  // nobody is there to read it
    }
    terminal_.show(formatText(format, args));
}

void BbsHost::setColor(int color) {
    if (!hungUp_) {
        parts_.screen.setColor(color);
    }
}

void BbsHost::gotoXY(int column, int row) {
    if (!hungUp_) {
        terminal_.moveTo(column, row);
    }
}

Key BbsHost::readKey(const std::function<void()>& beforeEnd) {
    if (hungUp_) {
        endSession(Ending::kModuleHungUp);
    }
    Key key = parts_.keys.next(parts_.time.deadlineMillis());
    Ending why = Ending::kModuleEnded;
    switch (key.kind) {
        case Key::Kind::kTimeUp:
            why = Ending::kTimeUp;
            break;
        case Key::Kind::kGone:
            why = Ending::kCallerGone;
            break;
        case Key::Kind::kInterrupted:
            why = Ending::kSignal;
            break;
        default:
            return key;
    }
    if (beforeEnd) {
        beforeEnd();
    }
    endSession(why);
}

void BbsHost::endSession(Ending why) {
    gone_ = why;
    if (why == Ending::kTimeUp) {
        parts_.screen.setColor(7);
        terminal_.show("\n\nYour time is up. Goodbye!\n");
    }
    throw SessionEnded{finishSession()};
}

void BbsHost::waitKey() {
    (void)readKey();
}

char BbsHost::askChoice(const char* allowed) {
    return terminal_.askChoice(allowed);
}

void BbsHost::inputLine(char* buffer, int maxLength, int /*mode*/) {
    terminal_.inputLine(buffer, maxLength, !hungUp_);
    if (calledBack_ && !codeRight_) {
        ++codesTyped_;  // after the call-back the module asks for nothing but the code
    }
}

// ---- log, time, records, settings --------------------------------------

void BbsHost::logVLine(int level, const char* format, va_list args) {
    const std::string text = formatText(format, args);
    if (!parts_.log.write(level, text)) {
        tellConsoleUnlogged(text);
    }
}

void BbsHost::hangUp() {
    if (!hungUp_) {
        tellUnsavedGrant();
        parts_.screen.reset();
        parts_.line.flush();  // the last screen reaches the caller before the line drops
        parts_.line.hangUp();
    }
    hungUp_ = true;
}

int BbsHost::timeLeft() {
    return parts_.time.minutesLeft();
}

void BbsHost::adjustTimeLeft(int minutes) {
    parts_.time.adjust(minutes);
}

void BbsHost::refreshStatus() {
    if (!hungUp_) {
        parts_.screen.drawStatus(statusText());
    }
}

std::string BbsHost::statusText() const {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
    // about a literal + a temporary string, a prepend into the temporary.
    std::string status = " ";
    status += record_.name();
    status += "  |  ";
    if (session_.speed == 0) {
        status += "local";
    } else {
        status += std::to_string(session_.speed);
        status += " bps";
    }
    status += "  |  Time left: ";
    status += std::to_string(parts_.time.minutesLeft());
    status += " min";
    return status;
}

bool BbsHost::readUserRecord(ringcheck::UserRecord& record, int recordNo) {
    if (auto status = parts_.users.load(recordNo, record); !status) {
        hostLog("cannot read user " + std::to_string(recordNo) + ": " +
                describeBoardError(status.fault()));
        return false;
    }
    return true;
}

bool BbsHost::writeUserRecord(const ringcheck::UserRecord& record, int recordNo) {
    std::optional<BoardError> error;
    if (recordNo == session_.recordNo && calledBack_) {
        // The module writes the caller's record after a call-back only for
        // the right code, stored or not.
        codeRight_ = true;
    }
    if (recordNo == session_.recordNo) {
        // The caller's own record carries the live level and flags.
        if (Result<void, BoardError> written = record_.writeModuleCopy(record); !written) {
            error = written.fault();
        }
    } else {
        if (BoardStatus stored = parts_.users.store(recordNo, record); !stored) {
            error = stored.fault();
        }
    }
    if (error) {
        hostLog("cannot write user " + std::to_string(recordNo) + ": " +
                describeBoardError(*error));
        return false;
    }
    if (parts_.events != nullptr) {
        parts_.events->recordWritten();
    }
    return true;
}

bool BbsHost::readSetting(const char* settingsName, const char* key, char* buffer, int size) {
    if (settingsName == nullptr || key == nullptr || buffer == nullptr || size <= 0) {
        return false;
    }
    const SettingsValue* found = parts_.config.lookUp(settingsName, key);
    if (found == nullptr) {
        return false;
    }
    const std::string* value = &found->value;
    size_t room = static_cast<size_t>(size) - 1;
    size_t length = value->size() < room ? value->size() : room;
    std::memcpy(buffer, value->data(), length);
    buffer[length] = '\0';
    if (value->size() > room) {
        hostLog(std::string("settings.ini: [") + settingsName + "] " + key + " has " +
                std::to_string(value->size()) + " characters; only the first " +
                std::to_string(room) + " are used");
    }
    return true;
}

// ---- menu functions ----------------------------------------------------

void BbsHost::runMenuFunction(int function, const char* data) {
    if (data == nullptr) {
        data = "";
    }
    if (function == 7) {
        runProgram(data);
    } else if (function == 27) {
        leaveNote(data);
    } else {
        hostLog("menu function " + std::to_string(function) + " is not offered by this host");
    }
}

void BbsHost::runProgram(const char* data) {
    std::vector<std::string> words = splitMenuCommand(data, session_.port, session_.speed);
    if (words.empty()) {
        lastErrorLevel_ = kErrorLevelNotFound;
        hostLog("menu function 7 was given nothing to run");
        return;
    }
    if (parts_.events != nullptr) {
        parts_.events->programCommand(words);
    }
    Result<std::string> path = findProgram(words[0], session_.programFolders, parts_.probe);
    if (!path) {
        lastErrorLevel_ = kErrorLevelNotFound;
        const std::string& refusal = path.fault().text;
        const bool notFound = refusal == kProgramNotFound;
        programsLog_.notFound(
            words,
            notFound ? "not found in the board folder, the bbs-host folder or PATH" : refusal);
        hostLog("cannot run " + words[0] + ": " + refusal + "; error level " +
                std::to_string(lastErrorLevel_));
        return;
    }
    words[0] = *path;
    // The program may take the line over (a dialer drops it): everything
    // shown so far goes out first, without the status line, so that the
    // modem's words do not land on a stale one; the next text draws it again.
    parts_.screen.setAsideStatus();
    parts_.line.flush();
    // The session events first (a door takes a free dial-out line, and
    // with none nothing is dialled), then the record on disk, then the run.
    if (parts_.events != nullptr) {
        if (Status starting = parts_.events->programStarting(record_.live()); !starting) {
            refuseProgram(*path, words, starting.fault().text);
            return;
        }
    }
    if (Result<void, LaunchRefusal> written =
            record_.writeBeforeLaunch(parts_.config.zunk.attemptMark);
        !written) {
        launchRefused(written.fault(), *path, words);
        return;
    }
    // Only a launch that really runs has its "run:" line: the wait for a
    // dial-out line may end without one.
    parts_.line.lendToProgram();
    RunLimit limit;
    if (parts_.events != nullptr) {
        limit.eachLine = [this](const std::string& line) { parts_.events->programLine(line); };
    }
    ProgramRunner::Outcome outcome = runLogged(programsLog_, parts_.runner, words, limit);
    parts_.line.takeBackFromProgram();
    if (parts_.events != nullptr) {
        parts_.events->programEnded(outcome.started ? outcome.exitCode : kErrorLevelCannotStart);
    }
    const std::string asRun = harmlessForLog(joinWords(words));
    if (!outcome.started) {
        lastErrorLevel_ = kErrorLevelCannotStart;
        hostLog("cannot start " + asRun + ": " + outcome.failure + "; error level " +
                std::to_string(lastErrorLevel_));
        return;
    }
    lastErrorLevel_ = outcome.exitCode;
    if (outcome.exitCode > 128 && pendingTerminationSignal() != 0) {
        // Stopped with the session (the board or the sysop ended it): the
        // dial may never have reached the caller, so it is no attempt of
        // theirs, and the mark set for it is not kept.
        const std::uint32_t flags = record_.putBackFlags();
        hostLog(*path + " was stopped with the session (exit code " +
                std::to_string(outcome.exitCode) +
                "): no attempt of the caller's; the caller's flags are back as before (" +
                formatFlagList(flags) + ")");
        if (parts_.events != nullptr) {
            parts_.events->attemptTakenBack();
        }
    } else {
        // The dialer's 0: the call-back connected, and the code is asked next.
        calledBack_ = calledBack_ || outcome.exitCode == 0;
        // What the module set before this launch belongs to a dial that
        // happened.
        record_.launchRan(outcome.exitCode == 0);
    }
    // Keys typed while the program ran (while the line was dropped and
    // called back, for a dialer) answer nothing that was asked.
    parts_.line.discardTypedAhead();
    // The outcome in bbs.log too, with the program's last word (a dialer
    // that cannot open its device says why there), so the sysop can tell
    // from bbs.log alone what happened.
    const std::string& lastWord = outcome.lastLine;
    hostLog(*path + " ended with exit code " + std::to_string(outcome.exitCode) +
            (lastWord.empty() ? std::string("; it wrote nothing")
                              : "; its last line: \"" + lastWord + "\"") +
            " (all of it in " + session_.programsLogPath + ")" + leftBehindText(outcome));
}

void BbsHost::launchRefused(const LaunchRefusal& refusal, const std::string& program,
                            const std::vector<std::string>& words) {
    lastErrorLevel_ = kErrorLevelCannotStart;
    if (refusal.markedElsewhere) {
        // Nothing of this launch went on disk, and the flags are back.
        hostLog(program + " not run for user " + std::to_string(session_.recordNo) + ": " +
                refusal.error.detail +
                "; the caller is stopped as the attempt gate stops them, error level " +
                std::to_string(kErrorLevelCannotStart));
        programsLog_.notRun("the caller's attempt mark was set meanwhile by another session",
                            words);
    } else {
        hostLog("cannot write user " + std::to_string(session_.recordNo) + " before " + program +
                " runs: " + describeBoardError(refusal.error) + "; it is not run, error level " +
                std::to_string(kErrorLevelCannotStart));
        programsLog_.notRun("the caller's record could not be written first", words);
    }
    if (parts_.events != nullptr) {
        parts_.events->programEnded(kErrorLevelCannotStart);
    }
    if (refusal.markedElsewhere) {
        stopAtTheGate();
    }
}

void BbsHost::stopAtTheGate() {
    if (hungUp_) {
        return;
    }
    if (parts_.events != nullptr) {
        parts_.events->stoppedAtTheGate();
    }
    showAttemptGate(*this, session_.textFileName.c_str());
    hangUp();
}

void BbsHost::refuseProgram(const std::string& path, const std::vector<std::string>& words,
                            const std::string& why) {
    lastErrorLevel_ = kErrorLevelCannotStart;
    // The attempt flags mark dials that happened; this one did not.
    const std::uint32_t flags = record_.putBackFlags();
    programsLog_.notRun(why, words);
    hostLog(path + " not run: " + why + "; the caller's flags are back as before (" +
            formatFlagList(flags) + "); error level " + std::to_string(lastErrorLevel_));
}

void BbsHost::tellUnsavedGrant() {
    switch (record_.retryUnsavedGrant()) {
        case CallerRecord::GrantRetry::kNothing:
            return;
        case CallerRecord::GrantRetry::kStillUnsaved:
            parts_.screen.setColor(7);
            parts_.screen.text(std::string("\n") + kGrantNotSavedLine + "\n");
            parts_.line.flush();
            return;
        case CallerRecord::GrantRetry::kStored:
            grantStored();
            return;
    }
}

void BbsHost::grantStored() {
    hostLog("user " + std::to_string(session_.recordNo) +
            "'s record is written now, with what the module granted");
    if (parts_.events != nullptr) {
        parts_.events->recordWritten();
    }
}

void BbsHost::noteUnsavedGrant(const UnsavedGrant& grant, bool told) {
    const std::vector<std::string> lines = unsavedGrantNote(grant);
    const std::string note = formatNote(unsavedGrantAddress(), "bbs-host",
                                        formatLocalTime(parts_.clock.wallTime()), lines);
    if (auto left = appendToFile(session_.messagesPath, note); !left) {
        hostLog("cannot leave the sysop a note in " + session_.messagesPath + ": " +
                left.fault().text() + "; the grant that could not be saved is in this log");
    }
    hostLog("the grant could not be saved; the caller was " +
            std::string(told ? "told so" : "gone before they could be told") +
            ", and the sysop has a note in " + session_.messagesPath + ": " + joinWords(lines));
}

void BbsHost::takeBackStoppedRun() {
    // SIGHUP on a connected call is the caller's line hanging up (the
    // terminal's; a door counts it only, from then on): the caller left.
    if (pendingTerminationSignal() == SIGHUP) {
        return;
    }
    if (parts_.events != nullptr && parts_.events->stopIsTheCallers()) {
        return;
    }
    const std::optional<std::uint32_t> flags = record_.takeBackLastRun();
    if (!flags) {
        return;
    }
    const int signal = pendingTerminationSignal();
    const std::string by = signal == SIGTERM  ? "SIGTERM"
                           : signal == SIGINT ? "SIGINT"
                           : signal == SIGHUP ? "SIGHUP"
                                              : "a signal";
    hostLog("the session was stopped by " + by +
            " during the call-back, before the code was typed: no attempt of the caller's; the "
            "caller's flags are back as before (" +
            formatFlagList(*flags) + ")");
    if (parts_.events != nullptr) {
        parts_.events->attemptTakenBack();
    }
}

void BbsHost::leaveNote(const char* data) {
    NoteEntry note{parseNoteData(data), record_.name(), formatLocalTime(parts_.clock.wallTime()),
                   session_.messagesPath};
    if (hungUp_) {
        return;
    }
    takeNote(terminal_, note, [this](const std::string& text) { hostLog(text); });
}

// ---- log-off -----------------------------------------------------------

int BbsHost::finishSession() {
    if (finished_) {
        return exitStatus_;
    }
    finished_ = true;
    // A signal that came while no key was awaited (a program ran, say) still
    // ends the session as a signal: the module's quiet end does not undo it.
    if (!gone_ && pendingTerminationSignal() != 0) {
        gone_ = Ending::kSignal;
    }
    if (!hungUp_ && !gone_) {
        tellUnsavedGrant();  // the caller is still there to read it
    }
    // The module logs a dial that failed and a code that was right; a code
    // never right is the host's to say.
    if (calledBack_ && !codeRight_) {
        std::string typed = "the call-back connected; ";
        if (codesTyped_ == 0) {
            typed += "no code was typed";
        } else {
            // Appended piece by piece: GCC 12 at -O3 warns falsely about a
            // literal prepended to a temporary string.
            typed += std::to_string(codesTyped_);
            typed += codesTyped_ == 1 ? " code was" : " codes were";
            typed += " typed, none of them right";
        }
        hostLog(typed);
    }
    SessionEnd end;
    end.how = gone_.value_or(hungUp_ ? Ending::kModuleHungUp : Ending::kModuleEnded);
    // A module that hung up had given its verdict on the call already.
    if (end.how == Ending::kSignal && !hungUp_) {
        takeBackStoppedRun();
    }
    Result<bool, RecordLost> written = record_.writeFinal();
    if (!written) {
        const RecordLost& lost = written.fault();
        std::string text = "cannot write user " + std::to_string(session_.recordNo) +
                           " back: " + describeBoardError(lost.error);
        hostLog(text);
        summary_ += "bbs-host: " + text + "\n";
        end.recordLost = true;
        // Nothing promised goes unstored without a word: the sysop gets a note.
        if (lost.grant) {
            end.grantLost = true;
            noteUnsavedGrant(*lost.grant, lost.grantTold);
        }
    } else if (*written) {
        grantStored();
    }
    exitStatus_ = exitStatus(end);
    if (parts_.events != nullptr) {
        // What the session showed goes out before anything the way of
        // running adds at its end.
        parts_.line.flush();
        parts_.events->sessionEnding(record_.live(), exitStatus_, end.dropped());
    }
    // A module says why it ends on the caller's screen; the log keeps it.
    std::string seen;
    for (const std::string& line : terminal_.shown().lastLines(kShownLinesLogged)) {
        seen += " \"" + line + "\"";
    }
    const std::string how = describeEnding(end.how, parts_.line.goneReason());
    hostLog("session ended: " + how +
            (seen.empty() ? std::string("; nothing was shown to the caller")
                          : "; the caller last saw" + seen));
    parts_.screen.reset();
    parts_.line.flush();
    summary_ +=
        "bbs-host: session ended: " + how + " (exit status " + std::to_string(exitStatus_) + ")\n";
    return exitStatus_;
}

}  // namespace bbshost
