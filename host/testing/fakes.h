#pragma once
// Capturing fakes of the host's interfaces, for unit tests.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/lines/caller_line.h"
#include "host/lines/line_locks.h"
#include "host/programs/program_command.h"
#include "host/programs/program_output.h"
#include "host/programs/program_runner.h"
#include "host/session/clock.h"
#include "tests/support/reading_bound.h"

namespace bbshost::testing {

// Time stands still unless a wait moves it on.  Readings are bounded
// (tests/support/reading_bound.h): a loop that never waits fails the test
// instead of spinning.
class FakeClock : public Clock {
  public:
    std::int64_t monotonicMillis() override {
        bound_.count();
        return now;
    }
    std::time_t wallTime() override {
        bound_.count();
        return wall;
    }
    std::int64_t now = 1000000;
    std::time_t wall = 1766400000;  // a fixed date

  private:
    test_support::ReadingBound bound_{"the fake host clock"};
};

// The caller's side: bytes queued to come in, everything sent captured.
// An empty queue means "nothing typed yet": a read then lets the fake clock
// run for the whole wait, so a time limit comes out without sleeping.  With
// `endOfInput` set an empty queue means the caller is gone instead.
class FakeLine : public CallerLine {
  public:
    explicit FakeLine(FakeClock& clock) : clock_(clock) {}
    bool write(std::string_view bytes) override {
        if (broken) {
            return false;
        }
        sent.append(bytes);
        return true;
    }
    ReadResult read(int timeoutMillis) override {
        if (!input.empty()) {
            unsigned char byte = static_cast<unsigned char>(input.front());
            input.pop_front();
            return {ReadStatus::kByte, byte};
        }
        if (interrupted) {
            return {ReadStatus::kInterrupted, 0};
        }
        if (endOfInput) {
            return {ReadStatus::kGone, 0};
        }
        // Each empty read is a wait on the clock, bounded like a reading.
        waits_.count();
        clock_.now += timeoutMillis < 0 ? 3600000 : timeoutMillis;
        return {ReadStatus::kTimeout, 0};
    }
    void discardTypedAhead() override {
        ++discards;
        input.clear();
    }
    void lendToProgram() override { lineEvents += "lend;"; }
    void takeBackFromProgram() override { lineEvents += "take back;"; }
    void hangUp() override { lineEvents += "hang up;"; }
    void type(const std::string& text) { input.insert(input.end(), text.begin(), text.end()); }

    std::deque<char> input;
    std::string sent;
    bool endOfInput = true;
    bool interrupted = false;
    bool broken = false;
    int discards = 0;
    std::string lineEvents;  // "lend;", "take back;", "hang up;" in order

  private:
    FakeClock& clock_;
    test_support::ReadingBound waits_{"the fake caller line's waits"};
};

class FakeRunner : public ProgramRunner {
  public:
    static Outcome started() {
        Outcome o;
        o.started = true;
        return o;
    }
    Outcome run(const std::string& path, const std::vector<std::string>& argv,
                const std::string& outputPath, const RunLimit& limit) override {
        runs.push_back({path, argv, outputPath, limit});
        Outcome given = outcome;
        if (!output.empty()) {
            // As the real runner writes and reports it.
            ProgramOutput written(outputPath, kProgramOutputCap, limit.eachLine);
            written.take(output);
            written.finish();
            given.lastLine = written.lastLine();
        }
        if (during) {
            during();
        }
        return given;
    }
    std::string output;  // what the program writes to its output
    struct Run {
        std::string path;
        std::vector<std::string> argv;
        std::string outputPath;
        RunLimit limit;
    };
    std::vector<Run> runs;
    Outcome outcome = started();
    std::function<void()> during;  // runs while the "program" runs
};

class FakeProbe : public FileProbe {
  public:
    bool isExecutableFile(const std::string& path) override {
        asked.push_back(path);
        return executables.count(path) != 0;
    }
    // The names of `executables` and `others` whose folder is `folder`.
    std::vector<std::string> entries(const std::string& folder) override {
        std::vector<std::string> names;
        for (const auto* files : {&executables, &others}) {
            for (const std::string& path : *files) {
                if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                    path.find('/', folder.size()) == std::string::npos) {
                    names.push_back(path.substr(folder.size()));
                }
            }
        }
        return names;
    }
    std::set<std::string> executables;
    std::set<std::string> others;  // files that are not executable
    std::vector<std::string> asked;
};

// Dial-out lines and who holds them.  A line absent from `heldBy` is free;
// one taken here stays held until the HeldLine given out is destroyed.
// waitForRelease() lets the fake clock run to the next scheduled release
// within the wait (the line is then free and kChanged comes back), else
// for the whole wait (kTimeUp); waits are bounded like clock readings.
class FakeLineLocks : public LineLocks {
  public:
    explicit FakeLineLocks(FakeClock& clock) : clock_(clock) {}
    ClaimAttempt claim(const std::string& device) override {
        claims.push_back(device);
        auto held = heldBy.find(device);
        if (held != heldBy.end()) {
            return ClaimRefused{held->second, device + ": held"};
        }
        heldBy[device] = ClaimFailure::kHeldBySession;
        return std::unique_ptr<HeldLine>(std::make_unique<Held>(*this, device));
    }
    WaitEnd waitForRelease(std::int64_t millis) override {
        waits_.count();
        ++waitCount;
        if (signalAt && *signalAt <= clock_.now + millis) {
            clock_.now = std::max(clock_.now, *signalAt);
            return WaitEnd::kSignal;
        }
        if (!releases.empty() && releases.begin()->first <= clock_.now + millis) {
            clock_.now = std::max(clock_.now, releases.begin()->first);
            heldBy.erase(releases.begin()->second);
            releases.erase(releases.begin());
            return WaitEnd::kChanged;
        }
        clock_.now += millis;
        return WaitEnd::kTimeUp;
    }
    // Frees `device` at fake time `at`.
    void releaseAt(std::int64_t at, const std::string& device) { releases.emplace(at, device); }

    std::map<std::string, ClaimFailure> heldBy;
    std::multimap<std::int64_t, std::string> releases;
    std::optional<std::int64_t> signalAt;
    std::vector<std::string> claims;  // every claim(), in order
    int waitCount = 0;

  private:
    class Held : public HeldLine {
      public:
        Held(FakeLineLocks& locks, std::string device)
            : locks_(locks), device_(std::move(device)) {}
        ~Held() override { locks_.heldBy.erase(device_); }

      private:
        FakeLineLocks& locks_;
        std::string device_;
    };
    FakeClock& clock_;
    test_support::ReadingBound waits_{"the fake line locks' waits"};
};

}  // namespace bbshost::testing
