#pragma once
// What the caller last saw, kept so the log can say why a session ended:
// a module that ends quietly or hangs up writes its reason to the screen
// ("Ringcheck textdata file missing...", "Fossil driver not loaded."), and
// the sysop should not have to ask the caller for it.  Kept as the screen
// holds it, row by row: text written over a row replaces what it covered,
// so a message erased or drawn again is quoted as the caller sees it now.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace bbshost {

class ShownText {
  public:
    // Text as it went to the caller: "\n" ends a line (the bottom row
    // scrolls the rows up), "\r" goes back to the row's start, "\b" one
    // column left, "\f" clears the screen; the 81st column goes on the next
    // row.  Code page 437 bytes take their column but count as blanks.
    void text(std::string_view bytes);
    // A cursor move, kept to the screen.
    void moveTo(int column, int row);

    // The last `count` rows, top to bottom, that hold a letter or a digit
    // (rules and blank rows say nothing), each with its blank runs shown as
    // one blank and without blanks at either end.
    std::vector<std::string> lastLines(std::size_t count) const;

    static constexpr int kScreenColumns = 80;
    // Row 25 is the host's status line, drawn apart from the caller's text.
    static constexpr int kScreenRows = 24;

  private:
    void newLine();
    void put(char c);

    std::array<std::string, kScreenRows> rows_{};  // each kScreenColumns once written
    int row_ = 1;
    int column_ = 1;
};

}  // namespace bbshost
