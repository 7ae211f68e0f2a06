/*
 * Cuts a drop file's bytes into lines that keep their own line ends, and supplies the field check
 * and the quoting for messages. Joining each line's text and end in order gives the input back
 * byte for byte. Sizes are counted in bytes throughout.
 */
#include "host/door/drop_file_lines.h"

namespace bbshost::door {

std::optional<DropFileError> splitDropFileLines(std::string_view bytes, const std::string& fileName,
                                                DoorSys& file) {
    if (bytes.size() > kMaxDropFileBytes) {
        std::string detail = "(";
        detail += std::to_string(bytes.size());
        detail += " bytes; at most ";
        detail += std::to_string(kMaxDropFileBytes);
        detail += ")";
        return DropFileError{fileName, 0, DropFileProblem::kTooLarge, "", detail};
    }
    // Lines are gathered in a local, so an error part way leaves the caller's file as it was.
    DoorSys read;
    std::size_t start = 0;
    // Empty input gives no lines and no error, and a final line feed adds no empty line. For
    // example "a\r\nb\n\nc" gives the texts "a", "b", "" and "c" with the ends "\r\n", "\n", "\n"
    // and "".
    while (start < bytes.size()) {
        std::size_t feed = bytes.find('\n', start);
        DoorSys::Line line;
        if (feed == std::string_view::npos) {
            line.text = std::string(bytes.substr(start));
            start = bytes.size();
        } else {
            std::size_t end = feed;
            // Without end > start, a line feed at offset 0 would make this read before the first
            // byte. Just one carriage return is taken off; any other stays in the text.
            if (end > start && bytes[end - 1] == '\r') {
                --end;
            }
            line.text = std::string(bytes.substr(start, end - start));
            line.end = std::string(bytes.substr(end, feed + 1 - end));
            start = feed + 1;
        }
        if (line.text.find('\0') != std::string::npos) {
            // The line is not yet in read.lines, so the size plus one is its number counted from
            // 1.
            return DropFileError{fileName, static_cast<int>(read.lines.size()) + 1,
                                 DropFileProblem::kNulByte, "this line", ""};
        }
        read.lines.push_back(std::move(line));
    }
    file = std::move(read);
    return std::nullopt;
}

std::string quotedField(std::string_view text) {
    constexpr std::size_t kShown = 20;
    std::string out = "\"";
    out += text.substr(0, kShown);
    // A text of 20 bytes is shown whole; one of 21 shows its first 20 and the dots.
    if (text.size() > kShown) {
        out += "...";
    }
    out += '"';
    return out;
}

std::optional<DropFileError> checkTextField(std::string_view text, const std::string& fileName,
                                            int line, const char* subject) {
    for (char c : text) {
        // Where char is signed, a byte such as 0xE9 would be negative and count as a control
        // character without this cast.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            return DropFileError{fileName, line, DropFileProblem::kControlCharacter, subject, ""};
        }
    }
    if (text.size() > kMaxTextField) {
        std::string detail = "(";
        detail += std::to_string(text.size());
        detail += " characters)";
        return DropFileError{fileName, line, DropFileProblem::kTooLong, subject, detail};
    }
    return std::nullopt;
}

}  // namespace bbshost::door
