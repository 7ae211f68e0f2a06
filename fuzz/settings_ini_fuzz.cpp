// settings.ini over any bytes.  An accepted file must be consistent with
// itself: every key stored answers its own lookup (in any letter case),
// under its own set, and no fault message is empty.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/board/settings_file.h"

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
    bbshost::SettingsFile settings;
    if (auto error = bbshost::parseSettings(text, "settings.ini", settings)) {
        const std::string message = bbshost::describeBoardError(*error);
        if (message.empty() || message.find('\n') != std::string::npos || !settings.sets.empty()) {
            std::abort();
        }
        return 0;
    }
    for (const bbshost::SettingsSet& set : settings.sets) {
        for (const auto& [key, value] : set.values) {
            const std::string* found =
                bbshost::findSetting(settings, flipCase(set.name), flipCase(key));
            if (found == nullptr || *found != value) {
                std::abort();
            }
            // Values come from one line each: no line end survives in them.
            if (value.find('\n') != std::string::npos) {
                std::abort();
            }
        }
    }
    return 0;
}
