#pragma once
// A test host that plays the BBS for one run: it answers keys and lines from
// a script, serves settings from a map and a user record, and records every
// call in order as one trace text:
//   text as written      "[c7]" colour     "[@1,4]" cursor
//   "<key>"              a key wait
//   "<ask:YN=Y>"         askChoice with its allowed set and the answer
//   "<input15/3=41>"     inputLine with its length, mode and the line typed
//   "{log0:...}"         a log line       "{menu27:...}" a menu function
//   "{errorlevel=0}"     lastErrorLevel   "{timeLeft=30}" "{adjust-25}"
//   "{refresh}"          refreshStatus    "{read#7}" "{write#7:...}"
//   "{hangUp}"           "{end}"
// Settings lookups are kept apart, in `settingsRead` (`onSetting` can mark
// them in the trace).  Every call that comes after hangUp or endModule is
// counted in `callsAfterEnd`.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "module/host_services.h"

namespace ringcheck::testing {

class ScriptedHost : public HostServices {
  public:
    // The caller's answers: one character each for askChoice, one line each
    // for inputLine, in the order asked.  The line "{code}" types the last
    // code the module showed with "\n%d\n\n".
    std::deque<std::string> answers;
    // askChoice gives the key as typed (a real host may give a letter in
    // either case), not as it stands in the allowed set.
    bool answersAsTyped = false;
    std::map<std::string, std::string> settings;
    UserRecord liveUser;
    UserRecord storedUser;
    int recordNo = 7;
    bool recordReadable = true;
    int errorLevel = 0;
    int minutesLeft = 30;

    std::string trace;
    std::vector<std::string> settingsRead;
    // The buffer size each key was looked up with (the last lookup's).
    std::map<std::string, int> settingSizes;
    // Called with the key at every settings lookup, before it is answered:
    // lets a test see what the module has done by then.
    std::function<void(const std::string& key)> onSetting;
    std::vector<std::string> menuCalls;
    std::vector<UserRecord> recordsWritten;
    int callsAfterEnd = 0;
    bool hungUp = false;
    bool ended = false;
    // The colour last set.
    int color = 0;
    // The last code shown, -1 before any.
    int shownCode = -1;

    void termVPrintf(const char* format, va_list args) override;
    void setColor(int newColor) override;
    void gotoXY(int column, int row) override;
    void waitKey() override;
    char askChoice(const char* allowed) override;
    void inputLine(char* buffer, int maxLength, int mode) override;
    void logVLine(int level, const char* format, va_list args) override;
    void runMenuFunction(int function, const char* data) override;
    int lastErrorLevel() override;
    void hangUp() override;
    int timeLeft() override;
    void adjustTimeLeft(int minutes) override;
    void refreshStatus() override;
    bool readUserRecord(UserRecord& record, int number) override;
    bool writeUserRecord(const UserRecord& record, int number) override;
    bool readSetting(const char* settingsName, const char* key, char* buffer, int size) override;
    void endModule() override;
    UserRecord& currentUser() override;
    int currentUserRecordNo() override;

    // Only the text written, without the other events.
    std::string screen() const { return screenText; }

  private:
    void called();
    std::string screenText;
};

// Sets a text field of a record.
void setField(char (&field)[kUserTextSize], const std::string& value);

}  // namespace ringcheck::testing
