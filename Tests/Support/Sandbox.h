#pragma once

#include <gtest/gtest.h>

#include <QString>

namespace orlune::test {

/// Cuts the process off from the buses, display and sound of whoever runs it, and gives every test a new, empty HOME.
void prepareTests(int &argc, char **argv);

/// Where a test of views keeps its pictures to be looked at: ORLUNE_RENDER_DIR as it was before the process was cut
/// off, or empty, and then no picture is kept.
QString picturesFolder();

} // namespace orlune::test
