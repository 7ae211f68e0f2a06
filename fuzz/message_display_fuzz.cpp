// Message lookup and display over any text data file, keys and caller
// record.  Input layout, so that real-looking seeds stay readable:
//   line 1   the keys to show, five characters each, blank-separated
//   line 2   the caller's name     line 3  voice number    line 4  data number
//   rest     the text data file
// The host aborts on any format other than "%c" and "%s": a character of the
// file must never reach the screen as a format.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz/memory_file_access.h"
#include "module/message_display.h"
#include "module/module_state.h"

namespace {

using ringcheck::HostServices;
using ringcheck::UserRecord;

// Writes go nowhere; every other operation is one the display must not use.
class SinkHost : public HostServices {
  public:
    std::size_t written = 0;
    void termVPrintf(const char* format, va_list args) override {
        if (std::strcmp(format, "%c") == 0) {
            written += 1;
            (void)va_arg(args, int);
        } else if (std::strcmp(format, "%s") == 0) {
            const char* text = va_arg(args, const char*);
            // Macro values are the record's own terminated fields.
            written += std::strlen(text);
        } else {
            std::abort();
        }
    }
    void setColor(int) override { std::abort(); }
    void gotoXY(int, int) override { std::abort(); }
    void waitKey() override { std::abort(); }
    char askChoice(const char*) override { std::abort(); }
    void inputLine(char*, int, int) override { std::abort(); }
    void logVLine(int, const char*, va_list) override { std::abort(); }
    void runMenuFunction(int, const char*) override { std::abort(); }
    int lastErrorLevel() override { std::abort(); }
    void hangUp() override { std::abort(); }
    int timeLeft() override { std::abort(); }
    void adjustTimeLeft(int) override { std::abort(); }
    void refreshStatus() override { std::abort(); }
    bool readUserRecord(UserRecord&, int) override { std::abort(); }
    bool writeUserRecord(const UserRecord&, int) override { std::abort(); }
    bool readSetting(const char*, const char*, char*, int) override { std::abort(); }
    void endModule() override { std::abort(); }
    UserRecord& currentUser() override { std::abort(); }
    int currentUserRecordNo() override { std::abort(); }
};

// Takes the next line (without its line feed) off the front of `rest`.
std::string_view takeLine(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

// A record field as the host stores it: at most 79 characters, terminated.
void setField(char (&field)[ringcheck::kUserTextSize], std::string_view value) {
    const std::size_t length = std::min<std::size_t>(value.size(), sizeof field - 1);
    // An empty view may hold no pointer at all.
    if (length > 0) {
        std::memcpy(field, value.data(), length);
    }
    field[length] = '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view keys = takeLine(rest);
    SinkHost host;
    ringcheck::ModuleState state;
    state.host = &host;
    setField(state.storedRecord.name, takeLine(rest));
    setField(state.storedRecord.voiceNumber, takeLine(rest));
    setField(state.storedRecord.dataNumber, takeLine(rest));

    // The read size follows the input's length, so refills land anywhere.
    ringcheck::fuzzing::MemoryFileAccess files(rest.data(), rest.size(),
                                               1 + static_cast<int>(size % 600));
    state.files = &files;
    if (!state.textFile.open(files, "ZUNK.DAT")) {
        std::abort();
    }
    // At most eight lookups: each reads the whole file again.
    int lookups = 0;
    for (std::size_t at = 0; at + 5 <= keys.size() && lookups < 8; at += 6, ++lookups) {
        char key[6] = {};
        std::memcpy(key, keys.data() + at, 5);
        ringcheck::seekMessage(state, key);
        ringcheck::showMessage(state);
        // A lookup shows each byte of the file at most once, and each piece
        // of a line at most one macro value of 79 characters.
        const std::size_t bound = rest.size() * ringcheck::kUserTextSize;
        if (host.written > bound * static_cast<std::size_t>(lookups + 1)) {
            std::abort();
        }
    }
    state.textFile.close();
    return 0;
}
