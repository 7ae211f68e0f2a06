#include "host/check/text_file_check.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "module/message_display.h"

namespace boardcheck {

namespace {

// Reads the file through the module's own piece reader and keeps count of
// the lines the pieces belong to: a piece ends its line after a line feed,
// or when the read met the end of the file.
class PieceReader {
  public:
    explicit PieceReader(ringcheck::TextFile& file) : file_(file) {}

    // False once nothing is left.  `line` is the 1-based line the piece
    // belongs to; `lineChars` and `pieces` describe that whole line once
    // the piece that ends it has been read (`lineDone`).
    bool next(std::string& piece) {
        line_ = nextLine_;
        char text[ringcheck::kLinePieceChars + 1];
        const int count = ringcheck::readMessagePiece(file_, text);
        piece.assign(text, static_cast<std::size_t>(count));
        const bool endsLine = !piece.empty() && piece.back() == '\n';
        if (piece.empty()) {
            // The end of the file also ends a line that had no line end.
            lineDone_ = piecesInLine_ > 0;
            return false;
        }
        ++piecesInLine_;
        lineChars_ += piece.size() - (endsLine ? 1 : 0);
        lineDone_ = endsLine || hitEnd();
        return true;
    }

    const ringcheck::TextFile& file() const { return file_; }
    bool hitEnd() const { return file_.atEnd(); }
    int line() const { return line_; }
    bool lineDone() const { return lineDone_; }
    std::uint64_t lineChars() const { return lineChars_; }
    int piecesInLine() const { return piecesInLine_; }
    bool firstPieceOfLine() const { return piecesInLine_ == 1; }

    // Moves on to the next line once the caller has looked at this one.
    void startNextLine() {
        if (lineDone_) {
            ++nextLine_;
            lineChars_ = 0;
            piecesInLine_ = 0;
            lineDone_ = false;
        }
    }

  private:
    ringcheck::TextFile& file_;
    int line_ = 1;
    int nextLine_ = 1;
    std::uint64_t lineChars_ = 0;
    int piecesInLine_ = 0;
    bool lineDone_ = false;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string keyName(int number) {
    char name[8];
    std::snprintf(name, sizeof name, "MSG%02d", number);
    return name;
}

// The number of the key "MSG" and two digits that `piece` begins with, as
// the lookup compares keys; -1 when it begins with none.
int keyNumberOf(const std::string& piece) {
    if (piece.size() < 5 || !isDigit(piece[3]) || !isDigit(piece[4])) {
        return -1;
    }
    const int number = (piece[3] - '0') * 10 + (piece[4] - '0');
    return ringcheck::beginsWithKey(piece.c_str(), keyName(number).c_str()) ? number : -1;
}

bool shownKey(int number) {
    return number >= kFirstMessage && number <= kLastMessage;
}

// One piece as the display writes it: the first macro replaced, a NUL
// ending the text.
void checkShownPiece(std::string piece, const std::string& fileName, int line, Findings& findings) {
    const bool fullPiece = piece.size() == static_cast<std::size_t>(ringcheck::kLinePieceChars);
    const std::size_t nul = piece.find('\0');
    if (nul != std::string::npos) {
        findings.push_back({fileName, line,
                            "a NUL byte in a shown line: the rest of its piece of 78 "
                            "characters is not shown"});
        piece.resize(nul);
    }
    const ringcheck::Macro macro = ringcheck::findMacro(piece.c_str());
    if (macro.open == nullptr) {
        return;
    }
    const char letter = macro.open[1];
    // A lone "<" right before the line end is the way to keep the cursor
    // on a prompt's line: the display then leaves the line end out.
    if (letter == '\n') {
        return;
    }
    if (letter == '\0') {
        // Only the split loses anything here: a "<" last in the file or
        // right before a NUL (reported above) has nothing behind it to drop.
        if (fullPiece && nul == std::string::npos) {
            findings.push_back({fileName, line,
                                "\"<\" at the end of a piece of 78 characters: the line is cut "
                                "inside its macro, so no value is shown"});
        }
        return;
    }
    if (macro.value == ringcheck::MacroValue::kNothing) {
        findings.push_back({fileName, line,
                            "macro \"<" + harmlessForChecker(std::string(1, letter)) +
                                "\" has an unknown letter: only V, D and N (upper case) are "
                                "replaced, so it shows as nothing"});
    }
    if (macro.close == nullptr) {
        findings.push_back({fileName, line,
                            "macro without \">\": the rest of the line and its line end are "
                            "not shown"});
    }
}

void checkLineLength(const PieceReader& reader, bool keyLine, const std::string& fileName,
                     Findings& findings) {
    if (reader.piecesInLine() < 2) {
        return;
    }
    const std::string length = std::to_string(reader.lineChars());
    if (keyLine) {
        findings.push_back({fileName, reader.line(),
                            "key line of " + length +
                                " characters: the module reads 78 at a time and shows the rest "
                                "as the block's first line"});
    } else if (reader.lineChars() > static_cast<std::uint64_t>(ringcheck::kLinePieceChars)) {
        findings.push_back({fileName, reader.line(),
                            "line of " + length +
                                " characters: the module reads it in pieces of 78, each shown "
                                "and looked up as a line of its own"});
    }
}

}  // namespace

void checkTextFile(ringcheck::TextFile& file, const std::string& fileName, Findings& findings) {
    PieceReader reader(file);
    std::array<int, kLastMessage + 1> firstLine{};
    int keyOnLastLine = -1;  // a key the lookup cannot find: the last line, no line end
    bool inBlock = false;
    int blockKey = 0;
    int blockLine = 0;
    bool runOnReported = false;
    bool lineIsKeyLine = false;
    std::string piece;
    while (reader.next(piece)) {
        const int line = reader.line();
        const int number = keyNumberOf(piece);
        const bool keyPiece = number >= 0 && ringcheck::isKeyLineOf(reader.file(), piece.c_str(),
                                                                    keyName(number).c_str());
        if (number >= 0 && reader.hitEnd()) {
            keyOnLastLine = number;
        }
        if (reader.firstPieceOfLine()) {
            lineIsKeyLine = keyPiece;
        }

        if (inBlock) {
            if (ringcheck::endsMessageBlock(piece.c_str())) {
                inBlock = false;
            } else {
                if (number >= 0 && !runOnReported) {
                    findings.push_back({fileName, line,
                                        "block " + keyName(blockKey) + " (line " +
                                            std::to_string(blockLine) +
                                            ") has no terminator line: it runs on into " +
                                            harmlessForChecker(piece.substr(0, 5)) +
                                            " here, which is shown as ordinary text"});
                    runOnReported = true;
                }
                checkShownPiece(piece, fileName, line, findings);
                if (reader.hitEnd()) {
                    inBlock = false;
                }
            }
        }

        if (keyPiece && shownKey(number)) {
            if (firstLine[number] == 0) {
                firstLine[number] = line;
                inBlock = true;
                blockKey = number;
                blockLine = line;
                runOnReported = false;
            } else {
                findings.push_back({fileName, line,
                                    keyName(number) + " again (first at line " +
                                        std::to_string(firstLine[number]) +
                                        "): the module shows only the first, never this one"});
            }
        }

        if (reader.lineDone()) {
            checkLineLength(reader, lineIsKeyLine, fileName, findings);
        }
        reader.startNextLine();
    }
    if (reader.lineDone()) {
        checkLineLength(reader, lineIsKeyLine, fileName, findings);
    }

    for (int number = kFirstMessage; number <= kLastMessage; ++number) {
        if (firstLine[number] != 0) {
            continue;
        }
        std::string text = keyName(number) +
                           " is missing: nothing is shown where the dialogue "
                           "uses it";
        if (number == keyOnLastLine) {
            text += " (a key on the last line without a line end is not found)";
        }
        findings.push_back({fileName, 0, text});
    }
}

}  // namespace boardcheck
