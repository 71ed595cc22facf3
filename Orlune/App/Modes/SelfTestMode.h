#pragma once

#include <QCoroTask>
#include <QStringList>

namespace orlune {

struct Application;

/// "--self-test": prints what each built-in component can deliver on this build, and switches nothing.
QCoro::Task<int> runSelfTest(Application &app, QStringList arguments);

} // namespace orlune
