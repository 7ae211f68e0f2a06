/*
 * Plays the host's side of a run from prepared data and writes down what the module does. Each
 * host call first passes through called(), which checks for calls after the end, and then mostly
 * appends an event to the shared trace, so that a test can compare the whole run as one string.
 * Answers are taken from the front of one queue shared by askChoice and inputLine, so the script
 * must follow the order in which the module asks. A script that runs out fails the test, but the
 * run goes on with a fallback answer.
 */
#include "module/testing/scripted_host.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace ringcheck::testing {
namespace {

// Formats in two passes: the first only measures, the second writes. Reading a va_list uses it up,
// so the measuring pass gets a copy. The extra 1 in the size lets the terminator land on the
// string's own closing null.
std::string formatted(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

}  // namespace

// The value must be shorter than the field to leave room for the terminator. A longer one fails
// the test and returns before the field is touched. Clearing first leaves no remains of an older,
// longer value.
void setField(char (&field)[kUserTextSize], const std::string& value) {
    ASSERT_LT(value.size(), sizeof field);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, value.data(), value.size());
}

// Runs before hangUp or endModule sets its flag, so the first of them is not counted, but an
// endModule after a hangUp is.
void ScriptedHost::called() {
    if (hungUp || ended) {
        ++callsAfterEnd;
    }
}

void ScriptedHost::termVPrintf(const char* format, va_list args) {
    called();
    // Only this exact format marks a shown code. It is read through a copy because formatted()
    // still needs the arguments.
    if (std::strcmp(format, "\n%d\n\n") == 0) {
        va_list copy;
        va_copy(copy, args);
        shownCode = va_arg(copy, int);
        va_end(copy);
    }
    const std::string text = formatted(format, args);
    trace += text;
    screenText += text;
}

void ScriptedHost::setColor(int newColor) {
    called();
    color = newColor;
    trace += "[c" + std::to_string(newColor) + "]";
}

void ScriptedHost::gotoXY(int column, int row) {
    called();
    trace += "[@" + std::to_string(column) + "," + std::to_string(row) + "]";
}

void ScriptedHost::waitKey() {
    called();
    trace += "<key>";
}

char ScriptedHost::askChoice(const char* allowed) {
    called();
    // The first allowed key is the fallback when the script is empty or its answer does not fit.
    char answer = allowed[0];
    if (answers.empty()) {
        ADD_FAILURE() << "askChoice(\"" << allowed << "\") with no answer left";
    } else {
        const std::string typed = answers.front();
        answers.pop_front();
        bool found = false;
        // A letter may be typed in either case; it comes back as allowed.
        for (const char* c = allowed; *c != '\0' && !found; ++c) {
            // Only the first character of the scripted answer matters. With "YN" allowed, "n"
            // gives 'N', or 'n' if answersAsTyped is set; an empty answer matches nothing and
            // fails the test.
            if (!typed.empty() && std::tolower(static_cast<unsigned char>(*c)) ==
                                      std::tolower(static_cast<unsigned char>(typed[0]))) {
                answer = answersAsTyped ? typed[0] : *c;
                found = true;
            }
        }
        if (!found) {
            ADD_FAILURE() << "answer \"" << typed << "\" is not one of \"" << allowed << "\"";
        }
    }
    trace += std::string("<ask:") + allowed + "=" + std::string(1, answer) + ">";
    return answer;
}

void ScriptedHost::inputLine(char* buffer, int maxLength, int mode) {
    called();
    std::string typed;
    if (answers.empty()) {
        ADD_FAILURE() << "inputLine with no answer left";
    } else {
        typed = answers.front();
        answers.pop_front();
    }
    // Replaced before the length cut, so a typed code is limited like any other line.
    if (typed == "{code}") {
        typed = std::to_string(shownCode);
    }
    if (typed.size() > static_cast<std::size_t>(maxLength)) {
        typed.resize(static_cast<std::size_t>(maxLength));
    }
    // Copies the terminator too, so the buffer must hold maxLength + 1 bytes.
    std::memcpy(buffer, typed.c_str(), typed.size() + 1);
    trace += "<input" + std::to_string(maxLength) + "/" + std::to_string(mode) + "=" + typed + ">";
}

void ScriptedHost::logVLine(int level, const char* format, va_list args) {
    called();
    trace += "{log" + std::to_string(level) + ":" + formatted(format, args) + "}";
}

void ScriptedHost::runMenuFunction(int function, const char* data) {
    called();
    menuCalls.push_back(data);
    trace += "{menu" + std::to_string(function) + ":" + data + "}";
}

int ScriptedHost::lastErrorLevel() {
    called();
    trace += "{errorlevel=" + std::to_string(errorLevel) + "}";
    return errorLevel;
}

void ScriptedHost::hangUp() {
    called();
    hungUp = true;
    trace += "{hangUp}";
}

int ScriptedHost::timeLeft() {
    called();
    trace += "{timeLeft=" + std::to_string(minutesLeft) + "}";
    return minutesLeft;
}

void ScriptedHost::adjustTimeLeft(int minutes) {
    called();
    minutesLeft += minutes;
    // to_string supplies the minus sign itself, so only the plus is added: -25 gives "{adjust-25}"
    // and 5 gives "{adjust+5}".
    trace += std::string("{adjust") + (minutes >= 0 ? "+" : "") + std::to_string(minutes) + "}";
}

void ScriptedHost::refreshStatus() {
    called();
    trace += "{refresh}";
}

bool ScriptedHost::readUserRecord(UserRecord& record, int number) {
    called();
    trace += "{read#" + std::to_string(number) + "}";
    // A failed read is still traced but leaves the caller's record as it was.
    if (!recordReadable) {
        return false;
    }
    record = storedUser;
    return true;
}

// Keeps a copy for the test but does not change storedUser, so a later read still returns the
// original record.
bool ScriptedHost::writeUserRecord(const UserRecord& record, int number) {
    called();
    recordsWritten.push_back(record);
    char flags[16];
    std::snprintf(flags, sizeof flags, "%08X", record.flags);
    trace += "{write#" + std::to_string(number) + ":" + record.name +
             ",level=" + std::to_string(record.level) + ",flags=" + flags + "}";
    return true;
}

bool ScriptedHost::readSetting(const char* settingsName, const char* key, char* buffer, int size) {
    called();
    EXPECT_STREQ(settingsName, "zunk");
    settingsRead.push_back(key);
    settingSizes[key] = size;
    // The hook runs before the lookup, so a value it puts into settings is already served by this
    // call.
    if (onSetting) {
        onSetting(key);
    }
    const auto found = settings.find(key);
    if (found == settings.end()) {
        return false;
    }
    // Cut to size - 1, as the host's contract allows.
    const std::size_t length = std::min(found->second.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, found->second.data(), length);
    buffer[length] = '\0';
    return true;
}

void ScriptedHost::endModule() {
    called();
    ended = true;
    trace += "{end}";
}

// Hands out the live record itself, so changes made by the module stay visible to the test.
UserRecord& ScriptedHost::currentUser() {
    called();
    return liveUser;
}

int ScriptedHost::currentUserRecordNo() {
    called();
    return recordNo;
}

}  // namespace ringcheck::testing
