#pragma once
// A set of the caller's 32 user flags, A to Z and 1 to 6, as the host holds
// them: in a record, in a setting's flag list, in what the door keeps.
// Bit 31 is flag A and bit 0 flag 6, as in the module's UserRecord.

#include <cstdint>
#include <string>
#include <string_view>

namespace bbshost {

class FlagSet {
  public:
    constexpr FlagSet() = default;
    constexpr explicit FlagSet(std::uint32_t bits) : bits_(bits) {}

    // The flags A to Z, the ones a DOOR.SYS line 23 has columns for.
    static constexpr FlagSet letters() { return FlagSet(0xFFFFFFC0u); }
    // Flag A alone.
    static constexpr FlagSet flagA() { return FlagSet(0x80000000u); }
    // The flags a settings list names, as the module reads one: every
    // character by the module's own flag arithmetic (module/flag_list.h),
    // so a character that is no flag character selects what it selects
    // there.  The list is taken as given: cutting it to the module's buffer
    // is the reader's business (host/config/board_config.h).
    static FlagSet ofModuleList(std::string_view list);

    constexpr std::uint32_t bits() const { return bits_; }
    constexpr bool empty() const { return bits_ == 0; }
    // Whether every flag of `wanted` is here; an empty `wanted` is held by
    // every set, as the module's gates test it.
    constexpr bool holdsAll(FlagSet wanted) const { return (bits_ & wanted.bits_) == wanted.bits_; }
    constexpr bool holdsAny(FlagSet some) const { return (bits_ & some.bits_) != 0; }
    constexpr FlagSet operator|(FlagSet other) const { return FlagSet(bits_ | other.bits_); }
    constexpr FlagSet operator&(FlagSet other) const { return FlagSet(bits_ & other.bits_); }
    constexpr FlagSet without(FlagSet other) const { return FlagSet(bits_ & ~other.bits_); }
    constexpr bool operator==(const FlagSet&) const = default;

    // "ABV1", A to Z then 1 to 6; empty for no flag.
    std::string list() const;
    // The list, or "none".
    std::string listOrNone() const;

  private:
    std::uint32_t bits_ = 0;
};

}  // namespace bbshost
