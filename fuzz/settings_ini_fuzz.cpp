// settings.ini over any bytes.  An accepted file must be consistent with
// itself: every key stored answers its own lookup (in any letter case),
// under its own set, and no fault message is empty.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/board/settings_file.h"
#include "host/config/board_config.h"

namespace {

std::string flipCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = bbshost::parseSettings(text, "settings.ini");
    if (!parsed) {
        const std::string message = bbshost::describeBoardError(parsed.fault());
        if (message.empty() || message.find('\n') != std::string::npos) {
            std::abort();
        }
        return 0;
    }
    const bbshost::SettingsFile& settings = *parsed;
    for (const bbshost::SettingsSet& set : settings.sets) {
        for (const bbshost::SettingsValue& entry : set.values) {
            const bbshost::SettingsValue* found =
                bbshost::findSetting(settings, flipCase(set.name), flipCase(entry.key));
            if (found == nullptr || found->value != entry.value || found->line != entry.line) {
                std::abort();
            }
            // Values come from one line each: no line end survives in them.
            if (entry.value.find('\n') != std::string::npos) {
                std::abort();
            }
        }
    }
    // The board's reading of any text that parses says every fault in one
    // line each, and never loses the module's defaults.
    const bbshost::BoardConfigRead read = bbshost::readBoardConfig(text, "settings.ini");
    for (const bbshost::Fault& fault : read.faults) {
        if (fault.text.empty() || fault.describe().find('\n') != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
