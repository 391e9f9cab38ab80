// The headless demo: plays by itself and prints what happened.
#pragma once

#include <ostream>

#include "app/options.h"

namespace app {

int runDemo(const Options& options, std::ostream& out);

}  // namespace app
