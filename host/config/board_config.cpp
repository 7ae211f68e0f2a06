#include "host/config/board_config.h"

#include <cerrno>

#include "host/board/board_error.h"
#include "host/files/file_io.h"
#include "host/files/folder_names.h"

namespace bbshost {

// One rule a key of [bbs-host] (host_settings.cpp).
void readHostSettings(const SettingsSet& set, const std::string& fileName, HostSettings& host,
                      std::vector<Fault>& faults);

namespace {

void readModuleSettings(const SettingsFile& sets, ModuleSettingsRead& zunk) {
    ringcheck::setDefaults(zunk.effective);
    for (int i = 0; i < ringcheck::kSettingCount; ++i) {
        const ringcheck::SettingField& field = ringcheck::kSettingFields[i];
        const SettingsValue* found = findSetting(sets, ringcheck::kSettingsName, field.key);
        if (found == nullptr) {
            continue;
        }
        zunk.lines[i] = found->line;
        // As the host's look-up hands it over: at most size - 1 characters.
        const std::size_t room = static_cast<std::size_t>(field.size - 1);
        char* buffer = field.buffer(zunk.effective);
        const std::size_t kept = found->value.copy(buffer, room);
        buffer[kept] = '\0';
    }
    zunk.testFlags = FlagSet::ofModuleList(zunk.effective.testFlags);
    zunk.attemptMark = FlagSet::ofModuleList(zunk.effective.atmptFlags);
    zunk.setFlags = FlagSet::ofModuleList(zunk.effective.setFlags);
}

}  // namespace

const SettingsValue* BoardConfig::lookUp(std::string_view setName, std::string_view key) const {
    return findSetting(sets, setName, key);
}

BoardConfig defaultBoardConfig() {
    BoardConfig none;
    readModuleSettings(none.sets, none.zunk);
    return none;
}

BoardConfigRead readBoardConfig(std::string_view text, const std::string& fileName) {
    BoardConfigRead read;
    read.config.present = true;
    readModuleSettings(read.config.sets, read.config.zunk);
    auto parsed = parseSettings(text, fileName);
    if (!parsed) {
        read.faults.push_back(toFault(parsed.fault()));
        return read;
    }
    read.config.sets = std::move(parsed).value();
    readModuleSettings(read.config.sets, read.config.zunk);
    if (const SettingsSet* host = findSettingsSet(read.config.sets, kHostSettingsName)) {
        readHostSettings(*host, fileName, read.config.host, read.faults);
    }
    return read;
}

Result<BoardConfig> loadBoardConfig(const std::string& path, const std::string& fileName) {
    auto text = readWholeFile(path, ReadLimits{kMaxSettingsBytes});
    if (!text && text.fault().missing()) {
        return defaultBoardConfig();
    }
    if (!text) {
        return Fault{text.fault().text(), fileName, 0};
    }
    BoardConfigRead read = readBoardConfig(*text, fileName);
    if (!read.faults.empty()) {
        return read.faults.front();
    }
    return std::move(read.config);
}

}  // namespace bbshost
