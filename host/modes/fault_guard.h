#pragma once
// The last guard of every way of running bbs-host: an exception no part
// caught (the memory exhausted by a file that should not have been that
// large, say) ends the run as a refusal, told where the mode's messages go,
// and never reaches standard error, the caller's screen in door and line
// mode, as the C++ runtime's own words.

#include <functional>

#include "host/modes/message_sink.h"

namespace bbshost {

// Runs `body` and gives its status; an exception it lets out is a refusal
// through `messages` (exit status 2).
int refusingFaults(MessageSink& messages, const std::function<int()>& body);

// What an exception says, in the host's words: "not enough memory" for
// std::bad_alloc, what() for any other, "an unknown fault" for the rest.
// Call only inside a catch block.
std::string currentFaultText();

}  // namespace bbshost
