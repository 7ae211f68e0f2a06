#pragma once
// Everything one run of the module keeps, in fixed buffers that live on
// moduleMain's stack for the run.  Capacities include the terminator and
// are part of the module's behaviour.  Every member is trivially
// destructible, because a run's ending jumps straight back to moduleMain.

#include <csetjmp>
#include <cstdint>
#include <type_traits>

#include "module/file_access.h"
#include "module/host_services.h"
#include "module/module_settings.h"
#include "module/seconds_clock.h"
#include "module/text_file.h"
#include "module/user_record.h"

namespace ringcheck {

inline constexpr const char* kDefaultTextFileName = "ZUNK.DAT";
inline constexpr const char* kExpectedModuleName = "zunk";
// What a line of the text data file is read in: 78 characters at most.
inline constexpr int kLinePieceChars = 78;

struct ModuleState {
    HostServices* host = nullptr;
    FileAccess* files = nullptr;
    SecondsClock* clock = nullptr;

    char textFileName[20] = {};
    // Argument 1 was longer than textFileName holds: the file counts as
    // one that cannot be opened.
    bool textFileNameRefused = false;
    char moduleName[22] = {};
    // Argument 0 was missing or longer than moduleName holds: a wrong name.
    bool moduleNameRefused = false;
    char dialerName[20] = {};

    TextFile textFile;
    char lineBuffer[80] = {};

    UserRecord storedRecord;
    char callerName[80] = {};
    char number[80] = {};
    char menuData[80] = {};
    ModuleSettings settings = {};
    std::uint16_t callbackCode = 0;

    // Where both endings jump to: the run's frame in moduleMain (or a
    // test's stage runner).
    std::jmp_buf endJump;
};

// The endings jump over every frame of the run: nothing there may need a
// destructor.
static_assert(std::is_trivially_destructible_v<ModuleState>);

}  // namespace ringcheck
