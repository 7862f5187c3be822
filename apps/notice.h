// What --version says after the version line, for both programs (released together).
#pragma once

#include <string_view>

namespace tincta {

inline constexpr std::string_view kNotice =
    "Copyright (C) 2026 The Tincta developers.\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace tincta
