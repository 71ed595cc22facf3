#include "Orlune/ComponentsUI/Detail/ComponentDetailModel.h"

#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Orlune/Components/Engine/Catalog/ComponentDefaults.h"
#include "Orlune/Components/Engine/ComponentEngine.h"
#include "Orlune/Components/Engine/Permissions/ComponentPermissions.h"
#include "Orlune/ComponentsUI/Detail/ComponentTunable.h"
#include "Orlune/Settings/Model/SettingsModel.h"
#include "Orlune/Support/UserDefaults.h"

#include <array>

using namespace Qt::StringLiterals;

namespace orlune {

namespace {

/// An on/off option shown as a chip of two wordings, in the order the chip cycles through them.
struct ChoiceChip {
    QString token;
    QString key;
    bool fallback;
    QString firstLabel;
    bool firstValue;
    QString secondLabel;
};

ChoiceChip choiceFor(const QString &token, const QString &componentID)
{
    static const std::array<ChoiceChip, 5> table{{
        {u"{screen}"_s, u"keepAwake.keepScreenOn"_s, true, u"on"_s, true, u"off"_s},
        {u"{sound}"_s, u"agentNotifications.sound"_s, true, u"with sound"_s, true, u"without sound"_s},
        {u"{drive}"_s, u"ejectOnSleep.remount"_s, true, u"come back"_s, true, u"stay ejected"_s},
        {u"{display}"_s, u"passwordAfterClose.externalDisplay"_s, false, u"with no display connected"_s, false,
         u"even with a display connected"_s},
        {u"{timing}"_s, u"passwordAfterClose.immediate"_s, true, u"at once"_s, true, u"after the usual delay"_s},
    }};
    if (token == u"{screen}" && componentID == u"alwaysOnPluggedIn")
        return {token, u"alwaysOnPluggedIn.keepScreenOn"_s, false, u"on"_s, true, u"off"_s};
    return *std::ranges::find(table, token, &ChoiceChip::token);
}

constexpr std::array valueTokens{u"{value}", u"{hours}"};
constexpr std::array choiceTokens{u"{screen}", u"{sound}", u"{drive}", u"{display}", u"{timing}"};

int formatOf(InlineValueFormat style)
{
    return int(style); // the kit's QML enum follows the same order
}

} // namespace

ComponentDetailModel::ComponentDetailModel(Dependencies dependencies) : m_deps(dependencies)
{
    connect(&m_deps.defaults, &UserDefaults::changed, this, [this] {
        ++m_revision;
        emit revisionChanged();
    });
}

QVariantList ComponentDetailModel::chips(const QString &componentID) const
{
    const ComponentDefinition *definition = ComponentCatalog::definition(componentID);
    if (!definition || m_deps.engine.isUnsupported(componentID))
        return {};
    QVariantList chips;
    for (const auto *token : valueTokens) {
        const QString placeholder = QString::fromUtf16(token);
        const auto tunable = ComponentTunable::forToken(placeholder, componentID);
        if (!definition->detail.contains(placeholder) || !tunable)
            continue;
        // Held here: a range over a member of the temporary would outlive it.
        const InlineValueDomain domain = tunable->domain(m_deps.defaults);
        QVariantList values;
        for (std::int64_t v : domain.values())
            values.append(qint64(v));
        chips.append(QVariantMap{{u"token"_s, placeholder},
                                 {u"kind"_s, u"value"_s},
                                 {u"values"_s, values},
                                 {u"format"_s, formatOf(tunable->style)},
                                 {u"value"_s, qint64(tunable->value(m_deps.defaults))},
                                 {u"accessibilityName"_s, tunable->accessibilityQuantity()}});
    }
    for (const auto *token : choiceTokens) {
        const QString placeholder = QString::fromUtf16(token);
        if (!definition->detail.contains(placeholder))
            continue;
        const ChoiceChip choice = choiceFor(placeholder, componentID);
        chips.append(
            QVariantMap{{u"token"_s, placeholder},
                        {u"kind"_s, u"cycle"_s},
                        {u"key"_s, choice.key},
                        {u"options"_s,
                         QVariantList{QVariantMap{{u"label"_s, choice.firstLabel}, {u"value"_s, choice.firstValue}},
                                      QVariantMap{{u"label"_s, choice.secondLabel}, {u"value"_s, !choice.firstValue}}}},
                        {u"selection"_s, m_deps.defaults.boolean(choice.key).value_or(choice.fallback)}});
    }
    return chips;
}

QString ComponentDetailModel::plainSentence(const QString &componentID) const
{
    const ComponentDefinition *definition = ComponentCatalog::definition(componentID);
    return definition ? m_deps.settings.detail(*definition).remove(u"{value}"_s) : QString();
}

void ComponentDetailModel::setValue(const QString &componentID, const QString &token, qint64 value)
{
    if (const auto tunable = ComponentTunable::forToken(token, componentID))
        tunable->setValue(m_deps.defaults, value);
}

void ComponentDetailModel::setChoice(const QString &key, bool value)
{
    m_deps.defaults.set(key, value);
}

QVariantMap ComponentDetailModel::helperNote(const QString &componentID) const
{
    const ComponentDefinition *definition = ComponentCatalog::definition(componentID);
    const platform::Words &words = m_deps.settings.words();
    if (!definition)
        return {};
    if (m_deps.engine.isUnsupported(componentID))
        return {{u"text"_s, u"Unsupported: "_s + words.say(m_deps.engine.capability(componentID).reason) + u'.'},
                {u"symbol"_s, u"exclamationmark.triangle"_s}};
    if (definition->needsHelper && !m_deps.permissions.helperInstalled())
        return {{u"text"_s,
                 words.say(u"Needs the Orlune Helper. Choose Set Up; macOS asks for your administrator "
                           u"password once. No Apple ID is required."_s)},
                {u"symbol"_s, u"lock.shield"_s}};
    return {};
}

QString ComponentDetailModel::enablementReason(const QString &componentID) const
{
    // An unsupported component's note already gives the reason it was refused.
    if (m_deps.settings.isOn(componentID) || m_deps.engine.isUnsupported(componentID))
        return {};
    return m_deps.settings.words().say(m_deps.engine.enablementReason(componentID).value_or(QString()));
}

bool ComponentDetailModel::isModified(const QString &componentID) const
{
    return ComponentDefaults::isModified(componentID, m_deps.defaults);
}

void ComponentDetailModel::restoreDefaults(const QString &componentID)
{
    ComponentDefaults::restore(componentID, m_deps.defaults);
    m_deps.settings.refresh();
}

} // namespace orlune
