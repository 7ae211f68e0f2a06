#pragma once
// Where the real driver tells the user what went wrong with a line. The
// dialer's standard output is its trace, so these go to standard error.

#include <string_view>

namespace zunkx {

class Diagnostics {
  public:
    virtual ~Diagnostics() = default;
    // One complete message, without prefix or newline.
    virtual void report(std::string_view message) = 0;
    // What the driver is doing, where the user would otherwise have to guess
    // (which device a port is, and why); the same form as `report`.
    virtual void note(std::string_view message) = 0;
};

// Writes "zunkx: MESSAGE\n" to standard error in one write.
class StderrDiagnostics final : public Diagnostics {
  public:
    void report(std::string_view message) override;
    void note(std::string_view message) override;
};

}  // namespace zunkx
