#include "module/text_file.h"

namespace ringcheck {

bool TextFile::open(FileAccess& files, const char* name) {
    close();
    const int handle = files.openForReading(name);
    if (handle < 0) {
        return false;
    }
    files_ = &files;
    handle_ = handle;
    atEnd_ = false;
    start_ = filled_ = 0;
    return true;
}

void TextFile::close() {
    if (handle_ >= 0) {
        files_->close(handle_);
    }
    handle_ = -1;
    files_ = nullptr;
}

void TextFile::rewind() {
    start_ = filled_ = 0;
    atEnd_ = !isOpen() || !files_->rewind(handle_);
}

bool TextFile::fill() {
    if (start_ < filled_) {
        return true;
    }
    if (atEnd_ || !isOpen()) {
        atEnd_ = true;
        return false;
    }
    const int got = files_->readSome(handle_, buffer_, static_cast<int>(sizeof buffer_));
    start_ = 0;
    filled_ = got > 0 ? got : 0;
    // An error ends the file just as its real end does.
    if (got <= 0) {
        atEnd_ = true;
        return false;
    }
    return true;
}

int TextFile::nextByte() {
    const int c = peekByte();
    if (c >= 0) {
        ++start_;
    }
    return c;
}

int TextFile::peekByte() {
    if (!fill()) {
        return -1;
    }
    // Ctrl-Z ends the file, as DOS text mode read it: DOS editors left one
    // at the end, and nothing after it is part of the text.
    if (buffer_[start_] == kEndOfFileMark) {
        start_ = filled_;
        atEnd_ = true;
        return -1;
    }
    return static_cast<unsigned char>(buffer_[start_]);
}

int TextFile::readLine(char* line, int maxChars) {
    int count = 0;
    while (count < maxChars) {
        int c = nextByte();
        if (c < 0) {
            break;
        }
        // Text mode: CR LF is one line end.
        if (c == '\r' && peekByte() == '\n') {
            c = nextByte();
        }
        line[count++] = static_cast<char>(c);
        if (c == '\n') {
            break;
        }
    }
    line[count] = '\0';
    return count;
}

}  // namespace ringcheck
