#pragma once
// The dialer's exit codes, which the call-back module reads back.

namespace zunkx {

enum class ExitCode : int {
    kConnected = 0,        // "CONNECT" after the dial; call left up, DTR raised
    kModemNotReady = 95,   // reset or init got no `okResponse` in 3 attempts
    kNoFossilDriver = 96,  // the driver did not answer initialisation
    kDialFailed = 97,      // no "CONNECT" in `dialAttempts` attempts; hung up
    kLocalCaller = 98,     // line speed 0: caller at the console; port untouched
    kBadCommandLine = 99,  // arguments missing or refused; nothing done
};

}  // namespace zunkx
