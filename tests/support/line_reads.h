#pragma once
// Bounded reads from one end of a line (a pty's master or a device the
// test opened), for tests and figures that play the far side: until a
// number of bytes, until a text, or for a time.  Each returns what it
// read, whatever stopped it: the bound passing, or the other side gone
// (end of file, or an error other than "nothing waiting").  The
// descriptor may be blocking or not: these read only after poll() says
// something is there.

#include <cstddef>
#include <string>

namespace test_support {

// Reads until `count` bytes came or `seconds` passed; fewer bytes mean
// the bound passed or the line was gone first.
std::string readCount(int fd, std::size_t count, double seconds);

// Reads until `text` has come or `seconds` passed; what came contains
// `text` exactly when it came in time.  Stops at once after the text.
std::string readUntil(int fd, const std::string& text, double seconds);

// Reads everything that comes within `seconds`; ends early only when the
// line is gone.
std::string readFor(int fd, double seconds);

// True once something waits to be read on `fd` (or its other side hung
// up) within `seconds`; reads nothing.
bool waitReadable(int fd, double seconds);

}  // namespace test_support
