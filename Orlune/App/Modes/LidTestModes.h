#pragma once

#include <QCoroTask>
#include <QStringList>

namespace orlune {

struct Application;

/// "--test-input-tap": whether keys can be listened to here. 0 when they can, 1 when the system refused or did not
/// activate the listener, 2 when Orlune may not watch input at all.
QCoro::Task<int> testInputTap(Application &app, QStringList arguments);

/// "--test-close-sound": plays the chosen close sound once. 0 when it really started playing, 1 otherwise.
QCoro::Task<int> testCloseSound(Application &app, QStringList arguments);

} // namespace orlune
