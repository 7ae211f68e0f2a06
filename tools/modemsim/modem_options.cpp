#include "tools/modemsim/modem_options.h"

#include <cstdlib>
#include <cstring>

namespace modemsim {

namespace {

bool toCount(const char* text, int* value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 1'000'000) {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

}  // namespace

bool parseOptions(int argc, char** argv, Options* o, std::string* error) {
    bool firstDialResult = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char** out) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (arg == "--link" || arg == "--rx-log" || arg == "--event-log" || arg == "--timing-log" ||
            arg == "--dial-result" || arg == "--ok-text" || arg == "--prelude-line" ||
            arg == "--dtr-rise-reply") {
            if (!value(&v)) {
                return false;
            }
            if (arg == "--link") {
                o->link = v;
            } else if (arg == "--rx-log") {
                o->rxLog = v;
            } else if (arg == "--event-log") {
                o->eventLog = v;
            } else if (arg == "--timing-log") {
                o->timingLog = v;
            } else if (arg == "--ok-text") {
                o->script.okText = v;
            } else if (arg == "--prelude-line") {
                o->script.preludeLine = v;
            } else if (arg == "--dtr-rise-reply") {
                o->script.dtrRiseReply = v;
            } else {
                if (firstDialResult) {
                    o->script.dialResults.clear();
                    firstDialResult = false;
                }
                o->script.dialResults.push_back(v);
            }
        } else if (arg == "--dial-delay-ms" || arg == "--dtr-rise-delay-ms" ||
                   arg == "--reset-fails" || arg == "--command-fails") {
            int n = 0;
            if (!value(&v) || !toCount(v, &n)) {
                *error = arg + " needs a count";
                return false;
            }
            if (arg == "--dial-delay-ms") {
                o->dialDelayMs = n;
            } else if (arg == "--dtr-rise-delay-ms") {
                o->dtrRiseDelayMs = n;
            } else if (arg == "--reset-fails") {
                o->script.resetFails = n;
            } else {
                o->script.commandFails = n;
            }
        } else if (arg == "--not-ready") {
            o->script.notReady = true;
        } else if (arg == "--echo") {
            o->script.echo = true;
        } else if (arg == "--no-echo") {
            o->script.echo = false;
        } else if (arg == "--lf-only") {
            o->script.lfOnly = true;
        } else if (arg == "--close-on-dial") {
            o->script.closeOnDial = true;
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    if (o->link.empty()) {
        *error = "--link PATH is required";
        return false;
    }
    return true;
}

}  // namespace modemsim
