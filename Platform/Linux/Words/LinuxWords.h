#pragma once

#include "Platform/Words.h"

namespace orlune::platform {

/// A Linux desktop's words: "your computer", the file manager, the desktop's settings.
const Words &linuxWords();

} // namespace orlune::platform
