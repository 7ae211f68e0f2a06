#pragma once
// The attempt gate's screen, shown by the host when it finds before the
// dial that another session of the caller has left the attempt mark on disk
// meanwhile: the caller is stopped the way the gate stops them on a later
// call, with the module's own display of the board's texts (the banner,
// MSG13 and its question, the note to the sysop on a yes).  The host then
// hangs up, as the gate does.

#include "module/host_services.h"

namespace bbshost {

// `textFileName` is the module's text data file as the module was given it
// (ZUNK.DAT when none); a file that cannot be opened shows no text, as in
// the module, and the question is still asked.
void showAttemptGate(ringcheck::HostServices& host, const char* textFileName);

}  // namespace bbshost
