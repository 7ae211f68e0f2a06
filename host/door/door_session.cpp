#include "host/door/door_session.h"

#include <signal.h>

#include <cstdlib>
#include <cstring>

#include "dialer/exit_code.h"
#include "host/dialout/dial_out_claim.h"
#include "host/door/hangup_now.h"
#include "host/door/number_question.h"
#include "host/files/file_io.h"
#include "host/lines/fossil_port.h"
#include "host/process/termination_signals.h"
#include "host/programs/program_command.h"
#include "host/session/bbs_host.h"
#include "host/session/cp437.h"
#include "host/session/not_available_line.h"
#include "host/session/programs_log.h"
#include "module/flag_list.h"

namespace bbshost::door {

namespace {

// The line a call-back could not be taken over to: the caller counts as
// gone, so the session ends without asking for the code anywhere.
class LostLine : public CallerLine {
  public:
    bool write(std::string_view) override { return false; }
    bool flush() override { return false; }
    ReadResult read(int) override { return ReadResult{ReadStatus::kGone, 0}; }
    void discardTypedAhead() override {}
    void lendToProgram() override {}
    void takeBackFromProgram() override {}
    void hangUp() override {}
};

// The modem line once the caller has been called back on it: everything
// goes through, and SIGHUP from the telnet side is told to the log the
// first time the line is used after it came.
class CalledBackLine : public CallerLine {
  public:
    CalledBackLine(std::unique_ptr<CallerLine> modem, std::function<void()> noteTelnetGone,
                   bool& lost)
        : modem_(std::move(modem)), noteTelnetGone_(std::move(noteTelnetGone)), lost_(lost) {}
    bool write(std::string_view bytes) override {
        look();
        return modem_->write(bytes);
    }
    bool flush() override { return modem_->flush(); }
    ReadResult read(int timeoutMillis) override {
        look();
        ReadResult result = modem_->read(timeoutMillis);
        look();
        if (result.status == ReadStatus::kGone) {
            lost_ = true;
        }
        return result;
    }
    void discardTypedAhead() override { modem_->discardTypedAhead(); }
    void lendToProgram() override { modem_->lendToProgram(); }
    void takeBackFromProgram() override { modem_->takeBackFromProgram(); }
    void hangUp() override { modem_->hangUp(); }
    const char* goneReason() const override { return modem_->goneReason(); }

  private:
    void look() {
        if (hangupsCounted() > 0) {
            noteTelnetGone_();
        }
    }
    std::unique_ptr<CallerLine> modem_;
    std::function<void()> noteTelnetGone_;
    bool& lost_;
};

}  // namespace

DoorSession::DoorSession(const DoorSessionParts& parts, DoorSettings settings)
    : parts_(parts), settings_(std::move(settings)) {}

void DoorSession::hostLog(const std::string& text) {
    parts_.log.write(0, "bbs-host: " + text);
}

void DoorSession::removeStaleHangupFile() {
    const std::string path = settings_.nodeFolder + "/" + kHangupFileName;
    auto removed = door::removeStaleHangupFile(settings_.nodeFolder);
    if (!removed) {
        hostLog("cannot remove " + path +
                ", left by an earlier session: " + std::strerror(removed.fault().code) +
                "; the package may hang this caller up at a quiet end");
    } else if (*removed) {
        hostLog("removed " + path + ", left by an earlier session");
    }
}

Status DoorSession::claimLine() {
    auto claim = dialout::claimDialOutLine(
        settings_.dialOut.devices, settings_.dialOut.waitSeconds,
        dialout::DialOutClaimParts{parts_.locks, parts_.clock,
                                   [this](const std::string& text) {
                                       dialout::tellCallerOnLine(parts_.line, text,
                                                                 settings_.cp437Caller);
                                   },
                                   [this](const std::string& text) { hostLog(text); }});
    if (!claim) {
        // What the caller was told: busy lines, or none that can be used.
        tried_ = claim.fault().busy ? DoorOutcome::kLineBusy : DoorOutcome::kNotCalled;
        return Fault{claim.fault().why};
    }
    held_ = std::move(claim->held);
    entry_ = claim->device;
    device_ = dialout::deviceWithoutRate(claim->device);
    // The dialer is told exactly the line this session holds.
    if (settings_.dialOut.fromSetting) {
        setenv(fossilVariable(settings_.dialOut.port).c_str(), claim->device.c_str(), 1);
    }
    return {};
}

void DoorSession::noteTelnetSideGone() {
    if (telnetGoneLogged_) {
        return;
    }
    telnetGoneLogged_ = true;
    hostLog(
        "the telnet side ended (SIGHUP) after the call-back connected; the dialogue goes on "
        "over the modem line " +
        device_);
}

void DoorSession::moduleStarting(ringcheck::HostServices& host) {
    if (parts_.kept == nullptr) {
        return;
    }
    KeptRecords& kept = *parts_.kept;
    if (!kept.replacedRecord().empty()) {
        hostLog(kept.replacedRecord());
    }
    if (!settings_.host.askNumber.value) {
        return;
    }
    // A caller the module lets through unseen is asked nothing either.
    if (FlagSet(host.currentUser().flags).holdsAll(settings_.testFlags)) {
        return;
    }
    hostLog("asking for the number to call: " +
            askForNumber(host, settings_.host.numberPrompt.value, kept));
    // Kept at once, so the answer outlives a package that kills the door.
    if (auto status = kept.store(host.currentUserRecordNo(), host.currentUser()); !status) {
        hostLog("cannot keep the number given: " + describeBoardError(status.fault()));
    }
}

void DoorSession::programCommand(const std::vector<std::string>& words) {
    const std::string* number = dialledNumber(words);
    if (parts_.kept != nullptr && number != nullptr) {
        parts_.kept->noteNumberCalled(*number);
    }
}

Status DoorSession::programStarting(const ringcheck::UserRecord& /*caller*/) {
    // The line first: with none free nothing is dialled, and the host puts
    // the flags back and writes nothing for it.  The record goes on disk
    // after this, before the dialer runs (the host does that).
    if (settings_.dialOut.configured() && !calledBack_ && !held_) {
        if (Status claimed = claimLine(); !claimed) {
            return claimed;
        }
    }
    // The line is held open while the dialer has it, so that the call it
    // leaves up is never let go of between the dialer's end and the door's
    // turn (on a pty, the last close would end the call).
    if (held_ && !calledBack_ && !modem_) {
        auto opened = parts_.openModem(entry_);
        if (!opened) {
            // The dialer would fail on it the same way, after the attempt
            // mark went on disk.
            held_.reset();
            dialout::tellCallerOnLine(parts_.line, kNotAvailableLine, settings_.cp437Caller);
            tried_ = DoorOutcome::kNotCalled;
            return Fault{"cannot open the dial-out line: " + opened.fault().text};
        }
        modem_ = std::move(opened).value();
    }
    // The dialer takes the line over while it runs: the door lets go of its
    // locks and holds only the open line.
    if (modem_) {
        modem_->lendToProgram();
    }
    return {};
}

void DoorSession::programEnded(int errorLevel) {
    if (modem_) {
        modem_->takeBackFromProgram();
        // A dialer that ended any other way than connected may have left
        // the modem dialling or a call up (stopped, killed, lost): the line
        // is hung up here, whatever the dialer did.
        if (errorLevel != 0) {
            modem_->hangUp();
        }
    }
    if (!settings_.dialOut.configured() || calledBack_) {
        return;
    }
    if (errorLevel != 0) {
        // A caller at the console (98) stays online and is told by the module.
        tried_ = errorLevel == static_cast<int>(zunkx::ExitCode::kDialFailed)
                     ? DoorOutcome::kNoAnswer
                 : errorLevel == static_cast<int>(zunkx::ExitCode::kLocalCaller)
                     ? DoorOutcome::kNone
                     : DoorOutcome::kNotCalled;
        return;
    }
    calledBack_ = true;
    if (!modem_) {
        modemLost_ = true;
        hostLog("the call-back connected, but the dial-out line " + device_ +
                " is not open; the caller counts as gone");
        parts_.line.handOver(std::make_unique<LostLine>());
        return;
    }
    hostLog("the call-back connected; the session goes on over " + device_);
    // From here the telnet side is no longer the caller: its end changes
    // nothing in the dialogue on the modem line.
    countHangupsOnly();
    parts_.line.handOver(std::make_unique<CalledBackLine>(
        std::move(modem_), [this] { noteTelnetSideGone(); }, modemLost_));
}

void DoorSession::stoppedAtTheGate() {
    // The caller reads the gate's own words: nothing was tried.
    tried_ = DoorOutcome::kNone;
}

bool DoorSession::stopIsTheCallers() {
    // The telnet side went first: the package that ends the door when its
    // caller leaves (Synchronet does, seconds later) is that caller's doing.
    if (calledBack_ && hangupsCounted() > 0) {
        noteTelnetSideGone();
        hostLog(
            "stopped after the telnet side had ended: taken for the caller's leaving, the "
            "attempt stays");
        return true;
    }
    return false;
}

void DoorSession::attemptTakenBack() {
    takenBack_ = true;
}

DoorOutcome DoorSession::outcome() const {
    if (takenBack_) {
        return DoorOutcome::kNotCalled;
    }
    if (!calledBack_) {
        return tried_;
    }
    if (verified_) {
        return DoorOutcome::kVerified;
    }
    return modemLost_ || pendingTerminationSignal() != 0 ? DoorOutcome::kNoCode
                                                         : DoorOutcome::kWrongCode;
}

bool DoorSession::sayOnTelnetSide(const std::string& text) {
    // The board's texts are in code page 437, as the screen takes them.
    std::string shown;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && !settings_.cp437Caller) {
            appendCp437AsUtf8(byte, shown);
        } else {
            shown += c;
        }
    }
    return parts_.line.write("\r\n" + shown + "\r\n") && parts_.line.flush();
}

void DoorSession::programLine(const std::string& line) {
    // Only the dial before the call-back, with the telnet caller waiting.
    if (!settings_.dialOut.configured() || calledBack_) {
        return;
    }
    const std::optional<DialStep> step = dialStepOf(line, dialing_);
    if (line.rfind("TX : ", 0) == 0) {
        dialing_ = step == DialStep::kDialing;
    }
    if (!step) {
        return;
    }
    OutcomeLine told = dialStepLine(settings_.outcomePath, *step);
    if (!told.problem.empty() && !dialTextsMissing_) {
        dialTextsMissing_ = true;
        hostLog(told.problem);
    }
    if (!told.line.empty()) {
        (void)sayOnTelnetSide(told.line);
    }
}

void DoorSession::tellTelnetSide() {
    const DoorOutcome now = outcome();
    if (now == DoorOutcome::kNone) {
        return;
    }
    OutcomeLine told = outcomeLine(settings_.outcomePath, now);
    if (!told.problem.empty()) {
        hostLog(told.problem);
    }
    if (told.line.empty()) {
        return;
    }
    const bool sent = sayOnTelnetSide(told.line);
    hostLog(std::string(sent ? "told" : "could not tell") + " the telnet side the outcome (" +
            outcomeKey(now) + ")");
}

void DoorSession::recordWritten() {
    // The module writes the record after a call-back only for a right code.
    if (calledBack_) {
        verified_ = true;
        if (parts_.kept != nullptr) {
            parts_.kept->noteVerified();
        }
    }
}

void DoorSession::runGrant(const ringcheck::UserRecord& caller) {
    const GrantValues values{parts_.records.caller().userNumber, parts_.records.caller().name,
                             caller.level, FlagSet(caller.flags), parts_.records.caller().node};
    const std::vector<std::string> argv = grantArguments(*settings_.host.grant.value, values);
    ProgramsLog log(settings_.programsLogPath, parts_.clock,
                    [this](const std::string& text) { hostLog(text); });
    RunLimit limit;
    const long grantSeconds = settings_.host.grantSeconds.value;
    limit.runFor = std::chrono::seconds(grantSeconds);
    ProgramRunner::Outcome outcome = runLogged(log, parts_.runner, argv, limit, "GRANTSECONDS");
    if (!outcome.started) {
        hostLog("grant program " + argv[0] + " cannot start: " + outcome.failure);
        return;
    }
    const std::string leftBehind = leftBehindText(outcome);
    if (outcome.timedOut) {
        const std::string how = outcome.killed
                                    ? "it did not end on SIGTERM and was killed (SIGKILL) 2 s later"
                                    : "it was stopped with SIGTERM";
        hostLog("grant program " + joinWords(argv) + " ran past its " +
                std::to_string(grantSeconds) + " s (GRANTSECONDS): " + how + "; exit code " +
                std::to_string(outcome.exitCode) + leftBehind);
        return;
    }
    hostLog("grant program " + joinWords(argv) + ": exit code " + std::to_string(outcome.exitCode) +
            leftBehind);
}

void DoorSession::sessionEnding(const ringcheck::UserRecord& caller, int /*exitStatus*/,
                                bool dropped) {
    if (calledBack_ && hangupsCounted() > 0) {
        noteTelnetSideGone();
    } else if (!calledBack_ && pendingTerminationSignal() == SIGHUP) {
        hostLog(
            "SIGHUP came from the telnet side before any call-back: the telnet caller left, "
            "so the door ends");
    }
    // Every end of a called-back session ends the modem call too.
    parts_.line.dropModemLine();
    modem_.reset();
    // The dialogue on the dial-out line is over: the next session may have it.
    held_.reset();
    if (verified_ && settings_.host.grant.value) {
        runGrant(caller);
    }
    // A node the package gave to the next caller is theirs: a hangup.now
    // there would end their session.
    if (dropped && parts_.records.nodeMovedOn()) {
        hostLog("the node has moved on to another caller: " + settings_.nodeFolder + "/" +
                kHangupFileName + " is not created");
    } else if (dropped) {
        if (auto created = createHangupFile(settings_.nodeFolder); !created) {
            hostLog("cannot create " + settings_.nodeFolder + "/" + kHangupFileName + ": " +
                    std::strerror(created.fault().code));
        }
    }
    tellTelnetSide();
}

}  // namespace bbshost::door
