/*
 * Turns an exit code into a fixed phrase; the pointer is to a string literal, so the caller never
 * frees it.
 */
#include "dialer/exit_code.h"

namespace zunkx {

const char* exitCodeMessage(ExitCode code) {
    switch (code) {
        case ExitCode::Connected:
            return "connected";
        case ExitCode::ModemNotReady:
            return "modem not ready: no reply to the reset or init command";
        case ExitCode::NoFossilDriver:
            return "no FOSSIL driver on the port";
        case ExitCode::DialFailed:
            return "dial failed: no CONNECT";
        case ExitCode::LocalCaller:
            return "local caller: nothing to dial";
        case ExitCode::BadCommandLine:
            return "bad command line";
    }
    // Reached by a value cast from an int that matches no enumerator, such as 1.
    return "unknown exit code";
}

}  // namespace zunkx
