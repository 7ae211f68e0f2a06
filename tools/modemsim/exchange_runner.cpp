#include "tools/modemsim/exchange_runner.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/modemsim/append_log.h"
#include "tools/modemsim/exchange.h"
#include "tools/modemsim/pty_line.h"
#include "tools/modemsim/sim_clock.h"

namespace modemsim {

namespace {

// The longest wait of one round: the DTEs' line settings (DTR as B0, the
// speed) can only be watched by looking, so the loop looks this often.
constexpr int kRoundMs = 10;

struct Port {
    const ExchangeLine* options = nullptr;
    PtyLine line;
    AppendLog rx, events, commands;
    std::string pending;  // bytes for the DTE the pty has not taken yet
    bool open = false;
    bool dtr = true;
    long speed = 0;
};

// Makes `link` a symlink to the slave, replacing an old link but never a
// file that is not one.
bool makeLink(const std::string& link, const std::string& target) {
    struct stat st {};
    if (::lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "modemsim: %s exists and is not a symlink\n", link.c_str());
            return false;
        }
        ::unlink(link.c_str());
    }
    if (::symlink(target.c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "modemsim: %s: %s\n", link.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

class ExchangeLoop {
  public:
    ExchangeLoop(const Options& options, std::vector<Exchange::Subscriber> subscribers)
        : options_(options), clock_(options.timeScale), exchange_(subscribers, options.timing) {}

    ~ExchangeLoop() {
        for (const auto& port : ports_) {
            if (port->options != nullptr) {
                ::unlink(port->options->link.c_str());
            }
        }
    }

    bool start() {
        for (const ExchangeLine& o : options_.lines) {
            auto port = std::make_unique<Port>();
            port->options = &o;
            std::string error;
            if (!port->rx.open(o.rxLog) || !port->events.open(o.eventLog) ||
                !port->commands.open(o.commandLog)) {
                std::fprintf(stderr, "modemsim: cannot open a log of %s: %s\n", o.link.c_str(),
                             std::strerror(errno));
                return false;
            }
            if (!port->line.open(&error)) {
                std::fprintf(stderr, "modemsim: %s\n", error.c_str());
                return false;
            }
            // Raw and echo-free as set; from now on a close by the DTE shows.
            port->line.releaseSlave();
            if (!makeLink(o.link, port->line.slaveName())) {
                port->options = nullptr;  // not ours to remove
                return false;
            }
            ports_.push_back(std::move(port));
        }
        for (const auto& port : ports_) {
            std::printf("ready %s\n", port->options->link.c_str());
        }
        std::fflush(stdout);
        return true;
    }

    void round(int maxWaitMs) {
        std::int64_t now = clock_.nowMs();
        int timeout = maxWaitMs;
        if (std::int64_t due = exchange_.nextDueMs(); due >= 0) {
            timeout = clock_.realWaitMs(due - now, timeout);
        }
        // A device nobody holds reports a hang-up for as long as it stays
        // closed: it is left out of the wait, or the wait would spin.
        std::vector<pollfd> fds;
        for (const auto& port : ports_) {
            const short events = static_cast<short>(POLLIN | (port->pending.empty() ? 0 : POLLOUT));
            fds.push_back({port->open ? port->line.master() : -1, events, 0});
        }
        ::poll(fds.data(), fds.size(), timeout);
        now = clock_.nowMs();
        // What a DTE wrote before it changed the line (dropped DTR, closed
        // it) is taken first: a host's last words before its hang-up are
        // data of the call, not commands.
        for (std::size_t i = 0; i < ports_.size(); ++i) {
            if (ports_[i]->open && (fds[i].revents & POLLIN)) {
                readFrom(i, now);
            }
            watch(i, now);
        }
        exchange_.tick(now);
        for (std::size_t i = 0; i < ports_.size(); ++i) {
            deliver(i);
        }
    }

    // What the DTE did to the line: opened or closed it, DTR, speed.
    void watch(std::size_t i, std::int64_t now) {
        Port& p = *ports_[i];
        const bool open = p.line.deviceOpen();
        if (open != p.open) {
            p.open = open;
            exchange_.setOpen(i, open, now);
            if (!open) {
                p.pending.clear();
            }
        }
        if (!open) {
            return;
        }
        const long speed = p.line.speedBps();
        if (speed != 0 && speed != p.speed) {
            p.events.put("speed " + std::to_string(speed) + "\n");
            p.speed = speed;
            exchange_.setSpeed(i, speed);
        }
        exchange_.setDtr(i, p.line.dtrRaised(), now);
    }

    // Reads everything that is there.
    void readFrom(std::size_t i, std::int64_t now) {
        Port& p = *ports_[i];
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(p.line.master(), buffer, sizeof buffer);
            if (got <= 0) {
                return;  // all read (EAGAIN), or closed meanwhile: the next round sees it
            }
            const std::string bytes(buffer, static_cast<std::size_t>(got));
            p.rx.put(bytes);
            exchange_.receive(i, bytes, now);
        }
    }

    void deliver(std::size_t i) {
        Port& p = *ports_[i];
        p.commands.put(exchange_.takeCommandBytes(i));
        p.events.put(exchange_.takeEvents(i));
        // A lost carrier hangs up a DTE that watches it (CLOCAL clear), as a
        // serial line's driver does: its foreground process group gets SIGHUP.
        // With --keep-clocal the line ignores the carrier as a port left
        // with CLOCAL set does: the DTE hears only "NO CARRIER".
        if (exchange_.takeCarrierLost(i) && p.open) {
            if (p.options->script.keepClocal) {
                p.events.put("carrier lost, CLOCAL kept: no SIGHUP\n");
            } else if (!p.line.ignoresCarrier()) {
                p.events.put(p.line.signalForeground(SIGHUP) ? "carrier lost, SIGHUP sent\n"
                                                             : "carrier lost, nobody to signal\n");
            }
        }
        p.pending += exchange_.takeOutput(i);
        while (p.open && !p.pending.empty()) {
            const ssize_t n = ::write(p.line.master(), p.pending.data(), p.pending.size());
            if (n <= 0) {
                break;  // full: the rest goes when the DTE reads
            }
            p.pending.erase(0, static_cast<std::size_t>(n));
        }
    }

  private:
    const Options& options_;
    SimClock clock_;
    Exchange exchange_;
    std::vector<std::unique_ptr<Port>> ports_;
};

}  // namespace

int runExchange(const Options& options, const volatile std::sig_atomic_t& stop) {
    std::vector<Exchange::Subscriber> subscribers;
    for (const ExchangeLine& line : options.lines) {
        subscribers.push_back({line.number, line.script});
    }
    ExchangeLoop loop(options, subscribers);
    if (!loop.start()) {
        return 2;
    }
    while (!stop) {
        loop.round(kRoundMs);
    }
    // What the DTEs wrote before the stop still reaches the logs.
    loop.round(0);
    return 0;
}

}  // namespace modemsim
