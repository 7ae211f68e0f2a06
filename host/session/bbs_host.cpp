#include "host/session/bbs_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/board/record_change.h"
#include "host/board/users_file.h"
#include "host/files/file_io.h"
#include "host/process/termination_signals.h"
#include "host/session/gate_refusal.h"
#include "host/session/message_base.h"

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

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string joinWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) {
            text += ' ';
        }
        text += word;
    }
    return text;
}

}  // namespace

BbsHost::BbsHost(const HostParts& parts, const SessionInfo& session,
                 const ringcheck::UserRecord& caller)
    : parts_(parts),
      session_(session),
      current_(caller),
      written_(caller),
      flagsBeforeLaunch_(caller.flags) {}

std::string BbsHost::callerName() const {
    return std::string(current_.name, strnlen(current_.name, sizeof current_.name));
}

void BbsHost::hostLog(const std::string& text) {
    if (!parts_.log.write(0, "bbs-host: " + text)) {
        parts_.console << "bbs-host: cannot write the log: " << text << "\n";
    }
}

void BbsHost::startSession() {
    // The caller's level and flags as the session found them: a module that
    // ends at once, showing nothing, decided on them.
    const std::string flags = formatFlagList(current_.flags);
    hostLog("session for user " + std::to_string(session_.recordNo) + " (" + callerName() +
            "), port " + std::to_string(session_.port) + ", " +
            (session_.speed == 0 ? std::string("local console")
                                 : std::to_string(session_.speed) + " bps") +
            ", level " + std::to_string(current_.level) + ", flags " +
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
    show(formatText(format, args));
}

void BbsHost::show(std::string_view text) {
    shown_.text(text);
    parts_.screen.text(text);
}

void BbsHost::setColor(int color) {
    if (!hungUp_) {
        parts_.screen.setColor(color);
    }
}

void BbsHost::gotoXY(int column, int row) {
    if (!hungUp_) {
        shown_.moveTo(column, row);
        parts_.screen.gotoXY(column, row);
    }
}

Key BbsHost::readKey(const std::function<void()>& beforeEnd) {
    if (hungUp_) {
        endSession(Gone::kAfterHangUp);
    }
    Key key = parts_.keys.next(parts_.time.deadlineMillis());
    Gone why = Gone::kNone;
    switch (key.kind) {
        case Key::Kind::kTimeUp:
            why = Gone::kTimeUp;
            break;
        case Key::Kind::kGone:
            why = Gone::kEndOfInput;
            break;
        case Key::Kind::kInterrupted:
            why = Gone::kSignal;
            break;
        default:
            return key;
    }
    if (beforeEnd) {
        beforeEnd();
    }
    endSession(why);
}

void BbsHost::endSession(Gone why) {
    gone_ = why;
    if (why == Gone::kTimeUp) {
        parts_.screen.setColor(7);
        show("\n\nYour time is up. Goodbye!\n");
    }
    int status = finishSession();
    parts_.exit.exitNow(status);
    std::abort();  // exitNow never returns; the compiler cannot see through the call
}

void BbsHost::waitKey() {
    readKey();
}

char BbsHost::askChoice(const char* allowed) {
    if (allowed == nullptr || allowed[0] == '\0') {
        return '\0';  // nothing could ever be accepted: do not wait for ever
    }
    for (;;) {
        Key key = readKey();
        if (key.kind != Key::Kind::kChar) {
            continue;
        }
        // The exact character first, then a letter in the other case.
        const char* match = std::strchr(allowed, key.c);
        if (match == nullptr) {
            for (const char* p = allowed; *p != '\0'; ++p) {
                bool letter = (upperAscii(*p) >= 'A' && upperAscii(*p) <= 'Z');
                if (letter && upperAscii(*p) == upperAscii(key.c)) {
                    match = p;
                    break;
                }
            }
        }
        if (match != nullptr) {
            show(std::string(1, *match) + "\n");
            return *match;
        }
    }
}

void BbsHost::editLine(std::string& text, int maxLength, const std::function<void()>& beforeEnd,
                       std::string* carried, bool wrap) {
    text.clear();
    if (carried != nullptr && !carried->empty()) {
        text.swap(*carried);
        show(text);
    }
    for (;;) {
        Key key = readKey(beforeEnd);
        if (key.kind == Key::Kind::kEnter) {
            show("\n");
            return;
        }
        if (key.kind == Key::Kind::kBackspace && !text.empty()) {
            text.pop_back();
            show("\b \b");
        } else if (key.kind == Key::Kind::kChar && static_cast<int>(text.size()) < maxLength) {
            text += key.c;
            show(std::string(1, key.c));
        } else if (key.kind == Key::Kind::kChar && wrap && carried != nullptr && !text.empty()) {
            // A caller typing on past the end of the line loses nothing.
            size_t space = text.rfind(' ');
            std::string moved;
            if (space != std::string::npos && space > 0) {
                moved = text.substr(space + 1);
                text.resize(space);
                std::string erase;
                for (size_t i = 0; i < moved.size(); ++i) {
                    erase += "\b \b";
                }
                show(erase);
            }
            *carried = moved + key.c;
            show("\n");
            return;
        }
    }
}

void BbsHost::inputLine(char* buffer, int maxLength, int /*mode*/) {
    if (buffer == nullptr || maxLength < 0) {
        return;
    }
    // The field first, blanks over its whole length and the cursor back at
    // its start, as BBS input fields are drawn: a second entry at the same
    // place must not show the first one's characters.  At most one screen
    // line, since a backspace does not go back over a line end.
    const int field = maxLength < kInputFieldMaxWidth ? maxLength : kInputFieldMaxWidth;
    if (field > 0 && !hungUp_) {
        show(std::string(static_cast<size_t>(field), ' ') +
             std::string(static_cast<size_t>(field), '\b'));
    }
    std::string text;
    editLine(text, maxLength, nullptr);
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
}

// ---- log, time, records, settings --------------------------------------

void BbsHost::logVLine(int level, const char* format, va_list args) {
    if (!parts_.log.write(level, formatText(format, args))) {
        parts_.console << "bbs-host: cannot write to the log file\n";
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
    status += callerName();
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
    if (auto error = parts_.users.load(recordNo, record)) {
        hostLog("cannot read user " + std::to_string(recordNo) + ": " + describeBoardError(*error));
        return false;
    }
    return true;
}

ringcheck::UserRecord BbsHost::liveRecord() const {
    ringcheck::UserRecord wanted = written_;
    wanted.level = current_.level;
    wanted.flags = current_.flags;
    return wanted;
}

std::optional<BoardError> BbsHost::writeOwnRecord(const ringcheck::UserRecord& wanted,
                                                  const RecordCheck& check) {
    if (auto error =
            parts_.users.applyChecked(session_.recordNo, changeBetween(written_, wanted), check)) {
        return error;
    }
    written_ = wanted;
    return std::nullopt;
}

bool BbsHost::writeUserRecord(const ringcheck::UserRecord& record, int recordNo) {
    std::optional<BoardError> error;
    if (recordNo == session_.recordNo) {
        // The caller's own record: the module hands in its copy from the
        // session's start, but the level and flags the caller holds are the
        // live ones.  Written from the copy, the record would lose the
        // attempt flags already on disk before the grant reached it.
        ringcheck::UserRecord wanted = record;
        wanted.level = current_.level;
        wanted.flags = current_.flags;
        const ringcheck::UserRecord before = written_;
        error = writeOwnRecord(wanted);
        if (error) {
            unsavedGrant_ = UnsavedGrant{recordNo, wanted, before, describeBoardError(*error)};
        }
    } else {
        error = parts_.users.store(recordNo, record);
    }
    if (error) {
        hostLog("cannot write user " + std::to_string(recordNo) + ": " +
                describeBoardError(*error));
        return false;
    }
    if (recordNo == session_.recordNo) {
        flagsBeforeLaunch_ = current_.flags;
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
    std::string stamp = formatLocalTime(parts_.clock.wallTime());
    if (words.empty()) {
        lastErrorLevel_ = kErrorLevelNotFound;
        hostLog("menu function 7 was given nothing to run");
        return;
    }
    if (parts_.events != nullptr) {
        parts_.events->programCommand(words);
    }
    std::string refusal;
    std::optional<std::string> path =
        findProgram(words[0], session_.programFolders, parts_.probe, &refusal);
    if (!path) {
        lastErrorLevel_ = kErrorLevelNotFound;
        const std::string why = refusal.empty()
                                    ? "not found in the board folder, the bbs-host folder or PATH"
                                    : refusal;
        appendToFile(session_.programsLogPath, stamp + " run: " + harmlessText(joinWords(words)) +
                                                   "\n" + stamp + " " + harmlessText(why) + "\n");
        hostLog("cannot run " + words[0] + ": " + (refusal.empty() ? "not found" : refusal) +
                "; error level " + std::to_string(lastErrorLevel_));
        return;
    }
    words[0] = *path;
    std::string asRun = harmlessText(joinWords(words));
    // The program may take the line over (a dialer drops it): everything
    // shown so far goes out first.
    parts_.line.flush();
    // The session events first (a door takes a free dial-out line, and
    // with none nothing is dialled), then the record on disk, then the run.
    if (parts_.events != nullptr) {
        if (std::optional<std::string> why = parts_.events->programStarting(current_)) {
            refuseProgram(*path, asRun, *why);
            return;
        }
    }
    if (LaunchRecord written = recordOnDiskBeforeProgram(*path); written != LaunchRecord::kOnDisk) {
        lastErrorLevel_ = kErrorLevelCannotStart;
        appendToFile(session_.programsLogPath,
                     formatLocalTime(parts_.clock.wallTime()) +
                         (written == LaunchRecord::kMarkedElsewhere
                              ? " not run: the caller's attempt mark was set meanwhile by "
                                "another session ("
                              : " not run: the caller's record could not be written first (") +
                         asRun + ")\n");
        if (parts_.events != nullptr) {
            parts_.events->programEnded(kErrorLevelCannotStart);
        }
        if (written == LaunchRecord::kMarkedElsewhere) {
            stopAtTheGate();
        }
        return;
    }
    // Only a launch that really runs has its "run:" line: the wait for a
    // dial-out line may end without one.
    appendToFile(session_.programsLogPath,
                 formatLocalTime(parts_.clock.wallTime()) + " run: " + asRun + "\n");
    parts_.line.lendToProgram();
    ProgramRunner::Outcome outcome =
        parts_.runner.run(*path, words, session_.programsLogPath, RunLimit{});
    parts_.line.takeBackFromProgram();
    if (parts_.events != nullptr) {
        parts_.events->programEnded(outcome.started ? outcome.exitCode : kErrorLevelCannotStart);
    }
    std::string endStamp = formatLocalTime(parts_.clock.wallTime());
    if (!outcome.started) {
        lastErrorLevel_ = kErrorLevelCannotStart;
        appendToFile(session_.programsLogPath,
                     endStamp + " cannot start: " + harmlessText(outcome.failure) + "\n");
        hostLog("cannot start " + asRun + ": " + outcome.failure + "; error level " +
                std::to_string(lastErrorLevel_));
        return;
    }
    lastErrorLevel_ = outcome.exitCode;
    // What the module set before this launch belongs to a dial that happened.
    flagsBeforeLaunch_ = current_.flags;
    // Keys typed while the program ran (while the line was dropped and
    // called back, for a dialer) answer nothing that was asked.
    parts_.line.discardTypedAhead();
    // The outcome in bbs.log too, with the program's last word (a dialer
    // that cannot open its device says why there), so the sysop can tell
    // from bbs.log alone what happened.
    const std::string& lastWord = outcome.lastLine;
    appendToFile(session_.programsLogPath,
                 endStamp + " exit code " + std::to_string(outcome.exitCode) + "\n");
    hostLog(*path + " ended with exit code " + std::to_string(outcome.exitCode) +
            (lastWord.empty() ? std::string("; it wrote nothing")
                              : "; its last line: \"" + lastWord + "\"") +
            " (all of it in " + session_.programsLogPath + ")" + leftBehindText(outcome));
}

BbsHost::LaunchRecord BbsHost::recordOnDiskBeforeProgram(const std::string& program) {
    // A launch that marks the attempt is checked against the record on disk,
    // under the lock of the write: another session of the caller may have
    // dialled and failed since this one passed the gate.
    const FlagSet mark = parts_.config.zunk.attemptMark;
    RecordCheck markedElsewhere;
    if (FlagSet(current_.flags).holdsAll(mark) && !FlagSet(written_.flags).holdsAll(mark)) {
        markedElsewhere =
            [mark](const ringcheck::UserRecord& onDisk) -> std::optional<std::string> {
            if (!FlagSet(onDisk.flags).holdsAll(mark)) {
                return std::nullopt;
            }
            return "the record on disk holds the attempt mark (" + mark.list() +
                   ") that another session set after this one passed the attempt gate";
        };
    }
    if (auto error = writeOwnRecord(liveRecord(), markedElsewhere)) {
        if (error->problem == BoardProblem::kHeldBack) {
            // Nothing of this launch goes on disk, and no later write of
            // this session puts its own mark there: the mark on disk is the
            // other session's, which stays until the sysop clears it.
            current_.flags = flagsBeforeLaunch_;
            hostLog(program + " not run for user " + std::to_string(session_.recordNo) + ": " +
                    error->detail +
                    "; the caller is stopped as the attempt gate stops them, error level " +
                    std::to_string(kErrorLevelCannotStart));
            return LaunchRecord::kMarkedElsewhere;
        }
        hostLog("cannot write user " + std::to_string(session_.recordNo) + " before " + program +
                " runs: " + describeBoardError(*error) + "; it is not run, error level " +
                std::to_string(kErrorLevelCannotStart));
        return LaunchRecord::kNotWritten;
    }
    return LaunchRecord::kOnDisk;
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

void BbsHost::refuseProgram(const std::string& path, const std::string& asRun,
                            const std::string& why) {
    lastErrorLevel_ = kErrorLevelCannotStart;
    // The attempt flags mark dials that happened; this one did not.
    current_.flags = flagsBeforeLaunch_;
    appendToFile(session_.programsLogPath, formatLocalTime(parts_.clock.wallTime()) + " not run: " +
                                               harmlessText(why) + " (" + asRun + ")\n");
    hostLog(path + " not run: " + why + "; the caller's flags are back as before (" +
            formatFlagList(current_.flags) + "); error level " + std::to_string(lastErrorLevel_));
}

void BbsHost::tellUnsavedGrant() {
    if (!unsavedGrant_ || grantTold_) {
        return;
    }
    if (auto error = writeOwnRecord(liveRecord())) {
        unsavedGrant_->why = describeBoardError(*error);
        grantTold_ = true;
        parts_.screen.setColor(7);
        parts_.screen.text(std::string("\n") + kGrantNotSavedLine + "\n");
        parts_.line.flush();
        return;
    }
    grantStored();
}

void BbsHost::grantStored() {
    hostLog("user " + std::to_string(session_.recordNo) +
            "'s record is written now, with what the module granted");
    unsavedGrant_.reset();
    if (parts_.events != nullptr) {
        parts_.events->recordWritten();
    }
}

void BbsHost::noteUnsavedGrant() {
    const std::string note =
        formatNote(unsavedGrantAddress(), "bbs-host", formatLocalTime(parts_.clock.wallTime()),
                   unsavedGrantNote(*unsavedGrant_));
    if (int error = appendToFile(session_.messagesPath, note); error != 0) {
        hostLog("cannot leave the sysop a note in " + session_.messagesPath + ": " +
                fileErrorText(error) + "; the grant that could not be saved is in this log");
    }
    std::string told;
    for (const std::string& line : unsavedGrantNote(*unsavedGrant_)) {
        told += (told.empty() ? "" : " ") + line;
    }
    hostLog("the grant could not be saved; the caller was " +
            std::string(grantTold_ ? "told so" : "gone before they could be told") +
            ", and the sysop has a note in " + session_.messagesPath + ": " + told);
}

void BbsHost::leaveNote(const char* data) {
    NoteAddress address = parseNoteData(data);
    std::string date = formatLocalTime(parts_.clock.wallTime());
    std::vector<std::string> lines;
    std::string line;  // the line being typed
    bool saved = false;
    // Whatever the caller typed is kept, even when they vanish half-way
    // through a line.  Gives false when the note could not be written.
    auto save = [&]() {
        if (saved) {
            return true;
        }
        saved = true;
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
        }
        if (lines.empty()) {
            return true;
        }
        std::string note = formatNote(address, callerName(), date, lines);
        if (appendToFile(session_.messagesPath, note) != 0) {
            hostLog("cannot write a note to " + session_.messagesPath + " from " + callerName());
            return false;
        }
        return true;
    };
    if (hungUp_) {
        return;
    }
    parts_.screen.setColor(7);
    show("\n\nMessage to: " + withoutControls(address.to) + "\nSubject:    " +
         withoutControls(address.subject) + "\nType your message; an empty line ends it (at most " +
         std::to_string(kNoteMaxLines) + " lines).\n");
    std::string wrapped;  // what a full line handed on to the next
    while (static_cast<int>(lines.size()) < kNoteMaxLines) {
        show("> ");
        // The last line has no next one to wrap into.
        bool last = static_cast<int>(lines.size()) == kNoteMaxLines - 1;
        editLine(
            line, kNoteLineLength, [&] { save(); }, &wrapped, !last);
        if (line.empty()) {
            break;
        }
        lines.push_back(line);
        line.clear();
    }
    if (lines.empty()) {
        show("No text, so no message was saved.\n");
        return;
    }
    show(save() ? "Thank you, your message has been saved.\n"
                : "Sorry, your message could not be saved; the sysop has been "
                  "told.\n");
}

// ---- log-off -----------------------------------------------------------

int BbsHost::finishSession() {
    if (finished_) {
        return exitStatus_;
    }
    finished_ = true;
    // A signal that came while no key was awaited (a program ran, say) still
    // ends the session as a signal: the module's quiet end does not undo it.
    if (gone_ == Gone::kNone && pendingTerminationSignal() != 0) {
        gone_ = Gone::kSignal;
    }
    if (!hungUp_ && gone_ == Gone::kNone) {
        tellUnsavedGrant();  // the caller is still there to read it
    }
    bool recordLost = false;
    if (auto error = writeOwnRecord(liveRecord())) {
        std::string text = "cannot write user " + std::to_string(session_.recordNo) +
                           " back: " + describeBoardError(*error);
        hostLog(text);
        summary_ += "bbs-host: " + text + "\n";
        recordLost = true;
    } else if (unsavedGrant_) {
        grantStored();
    }
    // Nothing promised goes unstored without a word: the sysop gets a note,
    // and the status is a failed final write's even after a hang-up.
    const bool grantLost = recordLost && unsavedGrant_;
    if (grantLost) {
        noteUnsavedGrant();
    }
    std::string how;
    switch (gone_) {
        case Gone::kEndOfInput:
            how = std::string("the caller is gone (") + parts_.line.goneReason() + ")";
            break;
        case Gone::kTimeUp:
            how = "the caller's time is up";
            break;
        case Gone::kSignal:
            how = "stopped by a signal";
            break;
        case Gone::kAfterHangUp:
        case Gone::kNone:
            how = hungUp_ ? "the module hung up" : "the module ended, caller online";
            break;
    }
    const bool dropped = hungUp_ || gone_ != Gone::kNone;
    exitStatus_ = grantLost    ? kExitRecordNotWritten
                  : dropped    ? kExitHungUp
                  : recordLost ? kExitRecordNotWritten
                               : kExitModuleEnded;
    if (parts_.events != nullptr) {
        // What the session showed goes out before anything the way of
        // running adds at its end.
        parts_.line.flush();
        parts_.events->sessionEnding(current_, exitStatus_, dropped);
    }
    // A module says why it ends on the caller's screen; the log keeps it.
    std::string seen;
    for (const std::string& line : shown_.lastLines(kShownLinesLogged)) {
        seen += " \"" + line + "\"";
    }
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
