#include "host/lines/no_carrier_watch.h"

namespace bbshost {

namespace {

bool endsLine(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

bool NoCarrierWatch::take(std::string_view bytes, std::string& keys) {
    for (char c : bytes) {
        if (heard_) {
            return true;
        }
        if (lineStart_ && endsLine(c) && matched_ == 0) {
            held_.push_back(c);  // the CR LF a result line starts with
            continue;
        }
        if (lineStart_ && c == kWords[matched_]) {
            held_.push_back(c);
            if (++matched_ == kWords.size()) {
                heard_ = true;
                held_.clear();
                return true;
            }
            continue;
        }
        // Not the modem's words: what was held and this byte are keys.
        keys += held_;
        held_.clear();
        matched_ = 0;
        keys.push_back(c);
        lineStart_ = endsLine(c);
        if (lineStart_) {
            // This CR or LF may itself start the modem's line.
            keys.pop_back();
            held_.push_back(c);
        }
    }
    return heard_;
}

void NoCarrierWatch::release(std::string& keys) {
    keys += held_;
    if (!held_.empty()) {
        lineStart_ = endsLine(held_.back());
    }
    held_.clear();
    matched_ = 0;
}

void NoCarrierWatch::reset() {
    held_.clear();
    matched_ = 0;
    lineStart_ = true;
    heard_ = false;
}

}  // namespace bbshost
