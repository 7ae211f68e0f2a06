#pragma once
// What a program writes, on its way into programs.log: line by line, made
// harmless as the host's own lines are (host/text/harmless_text.h: a
// raw 0x9B from a caller's name echoed back acts on no terminal), and at
// most a fixed amount a run, so that a program that never stops talking
// cannot fill the disk.  A last line without its line end is given one,
// so it never runs into the next line the host writes there.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace bbshost {

// The most of one run's output that programs.log takes.  The dialer's
// whole trace of a call-back is a few kilobytes.
inline constexpr std::size_t kProgramOutputCap = 256 * 1024;

class ProgramOutput {
  public:
    // `eachLine`, when given, gets every line as it is taken, harmless and
    // without its line end, whether or not the file still takes it.
    explicit ProgramOutput(std::string path, std::size_t cap = kProgramOutputCap,
                           std::function<void(const std::string&)> eachLine = nullptr);
    // A piece of the output as it came; each whole line goes to the file.
    void take(std::string_view bytes);
    // The end of the output: the last line, ended, and a line saying how
    // many bytes were left out past the cap, when any were.
    void finish();
    // The last line holding more than blanks (carriage returns dropped),
    // harmless; "" when there is none.  Kept also past the cap.
    const std::string& lastLine() const { return last_; }
    std::size_t leftOut() const { return leftOut_; }

  private:
    void line(std::string_view text, std::string_view end);
    void flush();

    std::string path_;
    std::size_t cap_;
    std::size_t written_ = 0;
    std::size_t leftOut_ = 0;
    std::string partial_;  // a line not yet ended
    std::string pending_;  // whole lines not yet written
    std::string last_;
    std::function<void(const std::string&)> eachLine_;
};

}  // namespace bbshost
