#include "host/programs/program_output.h"

#include <utility>

#include "host/files/file_io.h"
#include "host/text/harmless_text.h"

namespace bbshost {

namespace {

// A "line" longer than this is written in pieces of this size: what the
// host holds of a program that never ends a line stays bounded.
constexpr std::size_t kLongestLine = 4096;

}  // namespace

ProgramOutput::ProgramOutput(std::string path, std::size_t cap,
                             std::function<void(const std::string&)> eachLine)
    : path_(std::move(path)), cap_(cap), eachLine_(std::move(eachLine)) {}

void ProgramOutput::take(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t feed = bytes.find('\n');
        if (feed == std::string_view::npos) {
            partial_.append(bytes);
            break;
        }
        partial_.append(bytes.substr(0, feed));
        bytes.remove_prefix(feed + 1);
        const bool crlf = !partial_.empty() && partial_.back() == '\r';
        line(partial_, crlf ? "\r\n" : "\n");
        partial_.clear();
    }
    while (partial_.size() >= kLongestLine) {
        line(std::string_view(partial_).substr(0, kLongestLine), "\n");
        partial_.erase(0, kLongestLine);
    }
    flush();
}

void ProgramOutput::finish() {
    if (!partial_.empty()) {
        line(partial_, "\n");
        partial_.clear();
    }
    if (leftOut_ > 0) {
        pending_ += "[bbs-host: " + std::to_string(leftOut_) +
                    " more bytes of this program's output were left out; at most " +
                    std::to_string(cap_) + " bytes a run are kept]\n";
    }
    flush();
}

void ProgramOutput::line(std::string_view text, std::string_view end) {
    // A carriage return inside a line would let a later part overwrite an
    // earlier one on the sysop's terminal: it is dropped.
    std::string plain;
    for (char c : text) {
        if (c != '\r') {
            plain += c;
        }
    }
    std::string shown = harmlessForLog(plain);
    if (shown.find_first_not_of(' ') != std::string::npos) {
        last_ = shown;
    }
    if (eachLine_) {
        eachLine_(shown);
    }
    shown += end;
    if (leftOut_ == 0 && shown.size() <= cap_ - written_) {
        written_ += shown.size();
        pending_ += shown;
    } else {
        leftOut_ += text.size() + end.size();
    }
}

void ProgramOutput::flush() {
    if (!pending_.empty()) {
        // The output is kept as far as it can be: a log that refuses it
        // stops nothing the program did.
        (void)appendToFile(path_, pending_);
        pending_.clear();
    }
}

}  // namespace bbshost
