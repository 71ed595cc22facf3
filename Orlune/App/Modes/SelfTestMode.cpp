#include "Orlune/App/Modes/SelfTestMode.h"

#include "Orlune/App/Application.h"
#include "Orlune/Components/Engine/BuiltInComponents.h"
#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Shared/Foundation/Console.h"

namespace orlune {

QCoro::Task<int> runSelfTest(Application &app, QStringList)
{
    Console::print(app.components->engine->runSelfTest());
    co_return 0;
}

} // namespace orlune
