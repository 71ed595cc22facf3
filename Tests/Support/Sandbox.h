#pragma once

#include <gtest/gtest.h>

namespace orlune::test {

/// Cuts the process off from the buses, display and sound of whoever runs it, and gives every test a new, empty HOME.
void prepareTests(int &argc, char **argv);

} // namespace orlune::test
