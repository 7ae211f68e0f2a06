#pragma once
// Standard input, output and error kept open for the whole run.

namespace bbshost {

// Opens /dev/null on each of descriptors 0 to 2 that is closed.  A closed
// standard descriptor would be handed to the next file opened (the module's
// text file, say), and the host would read keys from it or write its
// messages into it.
void keepStandardDescriptorsOpen();

}  // namespace bbshost
