/*
 * Collects a note line by line in the terminal's editor and appends it to the messages file as one
 * block. The finished lines and the line being typed are shared with a save step, which runs
 * either from the editor's callback or at the normal end.
 */
#include "host/session/note_entry.h"

#include <vector>

#include "host/files/file_io.h"
#include "host/text/harmless_text.h"

namespace bbshost {

void takeNote(CallerTerminal& terminal, const NoteEntry& note,
              const std::function<void(const std::string&)>& log) {
    std::vector<std::string> lines;
    std::string line;  // the line being typed
    bool saved = false;
    // Gives false when the note could not be written.
    auto save = [&]() {
        // The flag is set before the append, so the note is written at most once whichever path
        // comes first.
        if (saved) {
            return true;
        }
        saved = true;
        // At the normal end the line is already empty; this matters when the editor's callback
        // runs save with a line half typed.
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
        }
        if (lines.empty()) {
            return true;
        }
        const std::string text = formatNote(note.address, note.from, note.date, lines);
        if (!appendToFile(note.messagesPath, text)) {
            log("cannot write a note to " + note.messagesPath + " from " + note.from);
            return false;
        }
        return true;
    };
    terminal.screen().setColor(7);
    terminal.show("\n\nMessage to: " + harmlessForScreen(note.address.to) +
                  "\nSubject:    " + harmlessForScreen(note.address.subject) +
                  "\nType your message; an empty line ends it (at most " +
                  std::to_string(kNoteMaxLines) + " lines).\n");
    std::string wrapped;  // what a full line handed on to the next
    while (static_cast<int>(lines.size()) < kNoteMaxLines) {
        terminal.show("> ");
        // The last line has no next one to wrap into.
        bool last = static_cast<int>(lines.size()) == kNoteMaxLines - 1;
        // The callback drops save's result, but a failed append has still gone to the log.
        terminal.editLine(
            line, kNoteLineLength, [&] { save(); }, &wrapped, !last);
        if (line.empty()) {
            break;
        }
        lines.push_back(line);
        line.clear();
    }
    if (lines.empty()) {
        terminal.show("No text, so no message was saved.\n");
        return;
    }
    // Reached after an empty line as well as after the 50th line.
    terminal.show(save() ? "Thank you, your message has been saved.\n"
                         : "Sorry, your message could not be saved; the sysop has been "
                           "told.\n");
}

}  // namespace bbshost
