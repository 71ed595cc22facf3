#include "Orlune/Components/Engine/Probes/SSH.h"

namespace orlune::probes {

SSH::SSH(Clock &clock, platform::RemoteLogins &logins) : m_count(clock, [&logins] { return logins.count(); }) { }

} // namespace orlune::probes
