#pragma once
// What the caller last saw, kept so the log can say why a session ended:
// a module that ends quietly or hangs up writes its reason to the screen
// ("Ringcheck textdata file missing...", "Fossil driver not loaded."), and
// the sysop should not have to ask the caller for it.

#include <string>
#include <string_view>
#include <vector>

namespace bbshost {

class ShownText {
  public:
    // Text as it went to the caller; "\n" ends a line, and so does the
    // 80th column; "\f" clears the screen and forgets everything shown
    // before.  Code page 437 bytes count on the screen but are not kept.
    void text(std::string_view bytes);
    // A cursor move: text after a move to another row is a line of its own,
    // text after a move along the same row joins its line after a blank.
    void moveTo(int column, int row);

    // The last `count` lines that hold a letter or a digit (rules and blank
    // lines say nothing), oldest first, each at most kMaxLineLength bytes.
    std::vector<std::string> lastLines(std::size_t count) const;

    static constexpr std::size_t kMaxLineLength = 100;
    static constexpr int kScreenColumns = 80;

  private:
    void endLine();
    void newLine();

    std::vector<std::string> lines_;  // the most recent few, oldest first
    std::string current_;
    int row_ = 0;  // 0 when not known
    int column_ = 1;
};

}  // namespace bbshost
