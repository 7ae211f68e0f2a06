#include "host/board/flag_set.h"

#include "host/board/users_file.h"
#include "module/flag_list.h"

namespace bbshost {

FlagSet FlagSet::ofModuleList(std::string_view list) {
    std::uint32_t bits = 0;
    const std::string text(list);
    ringcheck::setFlagList(bits, text.c_str());
    return FlagSet(bits);
}

std::string FlagSet::list() const {
    return formatFlagList(bits_);
}

std::string FlagSet::listOrNone() const {
    return empty() ? "none" : list();
}

}  // namespace bbshost
