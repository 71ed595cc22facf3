#include "Orlune/App/LoginItem.h"

#include "Orlune/Power/Policies/HomeServerPolicy.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Services/LoginItemService.h"
#include "Platform/Words.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

bool exists(LoginItem::Status status)
{
    return status == LoginItem::Status::enabled || status == LoginItem::Status::requiresApproval;
}

QString label(LoginItem::Status status)
{
    switch (status) {
    case LoginItem::Status::enabled:
        return u"registered and enabled"_s;
    case LoginItem::Status::requiresApproval:
        return u"awaiting approval in System Settings > Login Items"_s;
    case LoginItem::Status::notFound:
        return u"not registered"_s;
    case LoginItem::Status::unknown:
        break;
    }
    return u"status unknown"_s;
}

} // namespace

LoginItem::Status LoginItem::status() const
{
    switch (m_service.status()) {
    case platform::LoginItemService::Status::enabled:
        return Status::enabled;
    case platform::LoginItemService::Status::requiresApproval:
        return Status::requiresApproval;
    case platform::LoginItemService::Status::notRegistered:
        return Status::notFound;
    }
    return Status::unknown;
}

void LoginItem::sync(const QSet<QString> &enabledComponentIDs, const QString &reason)
{
    if (!exists(status()) && registeredByOrlune())
        setRegisteredByOrlune(false);
    if (HomeServerPolicy::shouldRegisterLoginItem(enabledComponentIDs))
        ensureRegistered(reason);
    else if (registeredByOrlune())
        unregister(reason);
}

bool LoginItem::ensureRegistered(const QString &reason)
{
    switch (status()) {
    case Status::requiresApproval:
        logAwaitingApproval(reason);
        return false;
    case Status::enabled:
        logEnabled(reason, false);
        return true;
    case Status::notFound:
    case Status::unknown:
        break;
    }
    if (const Result<> registered = m_service.registerItem(); !registered) {
        Diagnostics::log(u"relaunch agent: registration failed ("_s + reason + u"): "_s + registered.error().message);
        return false;
    }
    const Status now = status();
    if (exists(now))
        setRegisteredByOrlune(true);
    switch (now) {
    case Status::enabled:
        logEnabled(reason, true);
        return true;
    case Status::requiresApproval:
        logAwaitingApproval(reason);
        return false;
    case Status::notFound:
    case Status::unknown:
        break;
    }
    Diagnostics::log(u"relaunch agent: registration did not take effect ("_s + reason + u"); "_s + label(now));
    return false;
}

void LoginItem::unregister(const QString &reason)
{
    if (!exists(status())) {
        setRegisteredByOrlune(false);
        return;
    }
    if (const Result<> removed = m_service.unregisterItem(); !removed) {
        Diagnostics::log(u"relaunch agent: removal failed ("_s + reason + u"): "_s + removed.error().message);
        return;
    }
    setRegisteredByOrlune(false);
    Diagnostics::log(u"relaunch agent: removed ("_s + reason + u")"_s);
}

bool LoginItem::registeredByOrlune() const
{
    return m_defaults.boolean(registeredByOrluneKey).value_or(false);
}

void LoginItem::setRegisteredByOrlune(bool value)
{
    m_defaults.set(registeredByOrluneKey, value);
}

void LoginItem::logEnabled(const QString &reason, bool forced)
{
    if (!forced && m_lastLogged == Status::enabled)
        return;
    m_lastLogged = Status::enabled;
    Diagnostics::log(u"relaunch agent: "_s + label(Status::enabled) + u" ("_s + reason + u")"_s);
}

void LoginItem::logAwaitingApproval(const QString &reason)
{
    if (m_lastLogged == Status::requiresApproval)
        return;
    m_lastLogged = Status::requiresApproval;
    Diagnostics::log(m_words.say(u"relaunch agent: "_s + label(Status::requiresApproval)
                                 + u"; running without relaunch protection ("_s + reason
                                 + u"). macOS asks you once to allow Orlune in Login Items."_s));
}

} // namespace orlune
