#pragma once
// ASKNUMBER=yes: before the module runs, the door asks the caller for the
// number to call back, since the package's own numbers cannot be trusted
// (ENiGMA½ keeps none and writes 123-456-7890 for everyone).
//
//   - asked once a session, on one line: NUMBERPROMPT, then an input field
//     of 30 characters; a number kept from an earlier session is shown
//     first and Enter keeps it;
//   - the answer is screened (number_answer.h); a refused one is said so in
//     colour 1 and asked again, three answers in all; after that a number
//     kept before stays, and without one the module says it cannot be
//     dialled;
//   - not asked after a verified call-back: the kept number then no longer
//     changes at the caller's word (the sysop edits it in users.ini).

#include <string>

#include "host/door/kept_records.h"
#include "module/host_services.h"

namespace bbshost::door {

inline constexpr int kNumberAnswers = 3;

// Asks through `host` and gives the number to `kept`; says for bbs.log
// what came of it.
std::string askForNumber(ringcheck::HostServices& host, const std::string& prompt,
                         KeptRecords& kept);

}  // namespace bbshost::door
