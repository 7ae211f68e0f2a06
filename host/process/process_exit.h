#pragma once
// How the host leaves the process from inside a host operation, when the
// caller is gone (end of input, time up, a termination signal) and the
// module must not go on.  A real BBS stops the module the same way when
// the carrier drops.  Tests hand in a fake that throws instead.

namespace bbshost {

class ProcessExit {
  public:
    virtual ~ProcessExit() = default;
    // Ends the process with `status`; never returns.
    [[noreturn]] virtual void exitNow(int status) = 0;
};

}  // namespace bbshost
