// The board checker's reading of the text data file against the module's
// own: over any file, a key the checker reports missing must be one the
// module's lookup does not find, and every other key one it finds.  The
// two share no code, so this holds the checker to the module's rules
// (pieces of 78, CR LF, the end-of-file rule, letter case).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/memory_file_access.h"
#include "host/board_check/text_file_check.h"
#include "module/ascii_case.h"
#include "module/message_display.h"
#include "module/module_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    boardcheck::Findings findings;
    boardcheck::checkTextFile(in, "ZUNK.DAT", findings);

    ringcheck::fuzzing::MemoryFileAccess files(text.data(), text.size(),
                                               1 + static_cast<int>(size % 600));
    ringcheck::ModuleState state;
    if (!state.textFile.open(files, "ZUNK.DAT")) {
        std::abort();
    }
    for (int n = boardcheck::kFirstMessage; n <= boardcheck::kLastMessage; ++n) {
        char key[6];
        std::snprintf(key, sizeof key, "MSG%02d", n);
        ringcheck::seekMessage(state, key);
        const bool found =
            !state.textFile.atEnd() && ringcheck::prefixEqualIgnoringCase(state.lineBuffer, key, 5);
        bool reportedMissing = false;
        for (const boardcheck::Finding& finding : findings) {
            reportedMissing |= finding.line == 0 && finding.text.rfind(key, 0) == 0 &&
                               finding.text.find(" is missing") == 5;
        }
        if (found == reportedMissing) {
            std::abort();
        }
    }
    state.textFile.close();
    return 0;
}
