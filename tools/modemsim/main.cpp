// modemsim: a Hayes modem on a pty, for testing the dialer. See README.md.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "tools/modemsim/append_log.h"
#include "tools/modemsim/exchange_runner.h"
#include "tools/modemsim/hayes_modem.h"
#include "tools/modemsim/modem_options.h"
#include "tools/modemsim/pty_line.h"
#include "tools/modemsim/sim_clock.h"

namespace {

volatile sig_atomic_t stopRequested = 0;

void onStopSignal(int) {
    stopRequested = 1;
}

struct Reply {
    std::int64_t dueNs;
    std::string text;
};

// One loop does everything: run() sets up, then step() reads the DTE's bytes, feeds them to the
// modem and queues its results in replies_. Due results move to out_, which flush() writes as far
// as the pty takes it, while watchLine() looks for hang-ups and speed changes.
class Simulator {
  public:
    explicit Simulator(const modemsim::Options& o)
        : options_(o), clock_(o.timeScale), modem_(o.script) {}

    int run() {
        std::string error;
        if (!rx_.open(options_.rxLog) || !events_.open(options_.eventLog) ||
            !timing_.open(options_.timingLog) || !commands_.open(options_.commandLog)) {
            std::fprintf(stderr, "modemsim: cannot open a log: %s\n", std::strerror(errno));
            return 2;
        }
        if (!line_.open(&error)) {
            std::fprintf(stderr, "modemsim: %s\n", error.c_str());
            return 2;
        }
        // Replace an old link, but never a file that is not one.
        struct stat st {};
        // lstat looks at the link itself. A stat would follow it, and an old link to a pty that is
        // gone would seem absent and then make symlink() fail.
        if (::lstat(options_.link.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                std::fprintf(stderr, "modemsim: %s exists and is not a symlink\n",
                             options_.link.c_str());
                return 2;
            }
            ::unlink(options_.link.c_str());
        }
        if (::symlink(line_.slaveName().c_str(), options_.link.c_str()) != 0) {
            std::fprintf(stderr, "modemsim: %s: %s\n", options_.link.c_str(), std::strerror(errno));
            return 2;
        }
        // Taken before the ready line goes out, so that watchLine() has a starting state and logs
        // just the changes made after it.
        speed_ = line_.speedBps();
        dtr_ = line_.dtrRaised();
        std::printf("ready %s\n", options_.link.c_str());
        std::fflush(stdout);

        while (!stopRequested) {
            if (!step(10)) {
                finish();
                return 0;
            }
        }
        // Take what the DTE wrote before it was stopped, so the log is whole.
        while (step(50) && gotInput_) {
        }
        finish();
        return 0;
    }

  private:
    // One round of the loop; false when the line was closed by the script.
    bool step(int maxWaitMs) {
        gotInput_ = false;
        std::int64_t now = clock_.nowNs();
        int timeout = maxWaitMs;
        if (!replies_.empty()) {
            // Just the front counts, since results leave in the order they came: one due at 20 ms
            // behind a dial result due at 100 ms waits for it.
            timeout = clock_.realWaitMs((replies_.front().dueNs - now) / 1'000'000, maxWaitMs);
        }
        // POLLOUT is asked for just while output is left over. An idle pty can be written nearly
        // always, so poll would return at once and the loop would spin.
        pollfd pfd{line_.master(), static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT)), 0};
        int n = ::poll(&pfd, 1, timeout);
        if (n > 0 && (pfd.revents & POLLIN)) {
            unsigned char buffer[256];
            ssize_t got = ::read(line_.master(), buffer, sizeof buffer);
            for (ssize_t i = 0; i < got; ++i) {
                gotInput_ = true;
                rx_.put(std::string(1, static_cast<char>(buffer[i])));
                // Asked before receive(), which may change the mode: a byte is logged under the
                // mode it arrived in.
                if (modem_.inCommandMode()) {
                    commands_.put(std::string(1, static_cast<char>(buffer[i])));
                }
                modemsim::ModemAction a = modem_.receive(buffer[i], clock_.nowMs());
                out_ += a.echo;
                if (a.closeDevice) {
                    flush();
                    events_.put("closed\n");
                    return false;
                }
                if (!a.reply.empty()) {
                    const std::int64_t at = clock_.nowNs();
                    // At the default of 100 the dial result is due 100'000'000 ns on. The LL
                    // matters: the largest count, 1'000'000 ms, would overflow an int here.
                    const std::int64_t due =
                        a.isDial ? at + options_.dialDelayMs * 1'000'000LL : at;
                    replies_.push_back({due, a.reply});
                }
            }
        }
        // Read again, since a result queued above may be due later than the first reading and
        // would otherwise wait a round.
        now = clock_.nowNs();
        while (!replies_.empty() && replies_.front().dueNs <= now) {
            out_ += replies_.front().text;
            // A mark is the stream position of the result's last byte: with 10 bytes written and 4
            // of echo waiting, a 6-byte result ends at 20.
            marks_.push_back(
                {written_ + static_cast<std::int64_t>(out_.size()), replies_.front().text});
            replies_.pop_front();
        }
        flush();
        watchLine();
        return true;
    }

    void flush() {
        while (!out_.empty()) {
            ssize_t n = ::write(line_.master(), out_.data(), out_.size());
            if (n <= 0) {
                break;  // full: the rest goes when the DTE reads
            }
            // The timing log is the real clock's, whatever the modem's runs at.
            std::int64_t at = modemsim::realMonotonicNs();
            written_ += n;
            out_.erase(0, static_cast<std::size_t>(n));
            // A short write may end inside a result. With a mark at 20, reaching 15 logs nothing;
            // the write that reaches 20 gives the time.
            while (!marks_.empty() && marks_.front().first <= written_) {
                std::string text = marks_.front().second;
                for (char& c : text) {
                    if (c == '\r' || c == '\n') {
                        c = ' ';
                    }
                }
                std::size_t first = text.find_first_not_of(' ');
                std::size_t last = text.find_last_not_of(' ');
                text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
                timing_.put("reply " + std::to_string(at) + " " + text + "\n");
                marks_.pop_front();
            }
        }
    }

    // A hang-up shows as DTR low (modem-control lines) or output speed B0.
    void watchLine() {
        long speed = line_.speedBps();
        bool dtr = line_.dtrRaised();
        if (dtr != dtr_) {
            events_.put(dtr ? "dtr high\n" : "dtr low\n");
            if (!dtr) {
                modem_.hangUp();
                // A dial result still waiting must not turn up after the hang-up; bytes already in
                // out_ still go.
                replies_.clear();
            } else if (std::string text = modem_.dtrRaised(); !text.empty()) {
                replies_.push_back({clock_.nowNs() + options_.dtrRiseDelayMs * 1'000'000LL, text});
            }
            dtr_ = dtr;
        }
        // Speed 0 is no new speed, so going from 2400 to B0 and back logs the DTR changes but no
        // speed.
        if (speed != 0 && speed != speed_) {
            events_.put("speed " + std::to_string(speed) + "\n");
            speed_ = speed;
        }
    }

    // Removes the name first, so that no one can open the link once its pty is gone.
    void finish() {
        ::unlink(options_.link.c_str());
        line_.close();
    }

    // A reference: the Options must outlive the simulator, as main's does.
    const modemsim::Options& options_;
    modemsim::SimClock clock_;
    modemsim::HayesModem modem_;
    modemsim::PtyLine line_;
    modemsim::AppendLog rx_, events_, timing_, commands_;
    std::deque<Reply> replies_;
    std::deque<std::pair<std::int64_t, std::string>> marks_;
    std::string out_;
    std::int64_t written_ = 0;
    long speed_ = 0;
    bool dtr_ = true;
    bool gotInput_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    modemsim::Options options;
    std::string error;
    if (!modemsim::parseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "modemsim: %s (see modemsim --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(modemsim::usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(modemsim::versionText().c_str(), stdout);
        return 0;
    }
    // Installed ahead of the pty and its link, so an early stop of the single modem still reaches
    // finish().
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    if (options.exchange) {
        return modemsim::runExchange(options, stopRequested);
    }
    Simulator simulator(options);
    return simulator.run();
}
