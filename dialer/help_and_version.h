#pragma once
// zunkx --help and zunkx --version, each only as the one argument: any
// other command line is the dialer's nine arguments, as it always was.

#include <optional>
#include <string>

namespace zunkx {

// The usage, the exit statuses and where the manual is.
const char* usageText();

// "zunkx (ringcheck) VERSION" and a newline.
std::string versionText();

// The text a lone "--help" or "--version" asks for; nothing for any other
// command line.
std::optional<std::string> helpOrVersion(int argc, const char* const* argv);

}  // namespace zunkx
