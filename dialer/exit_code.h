#pragma once
// The dialer's exit codes, which the call-back module reads back.

namespace zunkx {

enum class ExitCode : int {
    Connected = 0,        // "CONNECT" after the dial; call left up, DTR raised
    ModemNotReady = 95,   // reset or init got no `okResponse` in 3 attempts
    NoFossilDriver = 96,  // the driver did not answer initialisation
    DialFailed = 97,      // no "CONNECT" in `dialAttempts` attempts; hung up
    LocalCaller = 98,     // line speed 0: caller at the console; port untouched
    BadCommandLine = 99,  // arguments missing or refused; nothing done
};

}  // namespace zunkx
