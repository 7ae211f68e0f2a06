#pragma once
// The host's one way to say no.  Every operation that can fail gives a
// Result by value: the value it made, or a fault.  A fault is one line for
// the sysop (`text`), with the file and line it is about when it is about
// one.  The type is [[nodiscard]]: a fault cannot be dropped unread.
//
//   Result<DialOutLine> line = chooseDialOutLine(...);
//   if (!line) return line.fault();
//   use(*line);
//
// Status (Result<void>) is for operations that make nothing.  A room whose
// faults carry more than text (BoardError's problem, which callers branch
// on) names its own fault type: Result<T, BoardError>.

#include <string>
#include <utility>
#include <variant>

namespace bbshost {

struct Fault {
    Fault() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): a fault is made where it is returned
    Fault(std::string text, std::string file = "", int line = 0)
        : text(std::move(text)), file(std::move(file)), line(line) {}

    std::string text;  // one line, without the file and line
    std::string file;  // as the sysop knows it ("settings.ini"), or empty
    int line = 0;      // 1-based; 0 when the fault is about no one line

    // "settings.ini:12: text", "settings.ini: text", or "text".
    std::string describe() const {
        if (file.empty()) {
            return text;
        }
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
        // about a literal + a temporary string.
        std::string out = file;
        if (line > 0) {
            out += ':';
            out += std::to_string(line);
        }
        out += ": ";
        out += text;
        return out;
    }
};

template <typename T, typename E = Fault>
class [[nodiscard]] Result {
  public:
    Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}
    Result(E fault) : held_(std::in_place_index<1>, std::move(fault)) {}

    bool ok() const { return held_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() & { return std::get<0>(held_); }
    const T& value() const& { return std::get<0>(held_); }
    T&& value() && { return std::get<0>(std::move(held_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only when !ok().
    const E& fault() const { return std::get<1>(held_); }

  private:
    std::variant<T, E> held_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
  public:
    Result() = default;
    Result(E fault) : fault_(std::move(fault)), ok_(false) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const E& fault() const { return fault_; }

  private:
    E fault_{};
    bool ok_ = true;
};

using Status = Result<void>;

}  // namespace bbshost
