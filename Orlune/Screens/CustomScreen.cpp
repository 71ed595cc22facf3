#include "Orlune/Screens/CustomScreen.h"

#include "Shared/Foundation/Json.h"

#include <QJsonArray>

#include <array>
#include <utility>

namespace orlune {

using namespace Qt::StringLiterals;

namespace {

constexpr std::array kindNames{
    std::pair{CustomScreenBlock::Kind::note, "note"},
    std::pair{CustomScreenBlock::Kind::components, "components"},
    std::pair{CustomScreenBlock::Kind::status, "status"},
};

QString upperUuidText(const QUuid &id)
{
    return lowerUuidText(id).toUpper();
}

std::optional<QUuid> uuidAt(const QJsonObject &object, const QString &key)
{
    const std::optional<QString> text = Json::string(object.value(key));
    return text ? uuidFromText(*text) : std::nullopt;
}

std::optional<CustomScreenBlock> blockFromJson(const QJsonValue &value)
{
    const std::optional<QJsonObject> object = Json::object(value);
    if (!object)
        return std::nullopt;
    const std::optional<QUuid> id = uuidAt(*object, u"id"_s);
    const std::optional<QString> kindText = Json::string(object->value(u"kind"));
    const std::optional<CustomScreenBlock::Kind> kind = kindText ? kindFromName(*kindText) : std::nullopt;
    const std::optional<QString> note = Json::string(object->value(u"note"));
    const std::optional<QStringList> componentIDs = Json::strings(object->value(u"componentIDs"));
    if (!id || !kind || !note || !componentIDs)
        return std::nullopt;
    return CustomScreenBlock{*id, *kind, *note, *componentIDs};
}

std::optional<CustomScreenSection> sectionFromJson(const QJsonValue &value)
{
    const std::optional<QJsonObject> object = Json::object(value);
    if (!object)
        return std::nullopt;
    const std::optional<QUuid> id = uuidAt(*object, u"id"_s);
    const std::optional<QString> title = Json::string(object->value(u"title"));
    const auto blocks = Json::arrayOf<CustomScreenBlock>(object->value(u"blocks"), blockFromJson);
    if (!id || !title || !blocks)
        return std::nullopt;
    return CustomScreenSection{*id, *title, *blocks};
}

/// Absent and null are a native screen; anything else must be a whole compiled part.
std::optional<std::optional<CustomScreenSwift>> swiftFromJson(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::optional<CustomScreenSwift>{};
    const std::optional<QJsonObject> object = Json::object(value);
    if (!object)
        return std::nullopt;
    const std::optional<QString> library = Json::string(object->value(u"library"));
    const std::optional<QString> className = Json::string(object->value(u"class"));
    if (!library || !className)
        return std::nullopt;
    return std::optional{CustomScreenSwift{*library, *className}};
}

} // namespace

std::optional<CustomScreenBlock::Kind> kindFromName(const QString &text)
{
    for (const auto &[kind, name] : kindNames) {
        if (text == QLatin1StringView(name))
            return kind;
    }
    return std::nullopt;
}

QString kindName(CustomScreenBlock::Kind kind)
{
    for (const auto &[each, name] : kindNames) {
        if (each == kind)
            return QString::fromLatin1(name);
    }
    return {};
}

QString lowerUuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

std::optional<QUuid> uuidFromText(const QString &text)
{
    static const QString nullText = QUuid().toString(QUuid::WithoutBraces);
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != nullText)
        return std::nullopt;
    return id;
}

CustomScreenBlock CustomScreenBlock::noteBlock(QString text)
{
    return {QUuid::createUuid(), Kind::note, std::move(text), {}};
}

CustomScreenBlock CustomScreenBlock::componentsBlock(QStringList ids)
{
    return {QUuid::createUuid(), Kind::components, {}, std::move(ids)};
}

CustomScreenBlock CustomScreenBlock::statusBlock()
{
    return {QUuid::createUuid(), Kind::status, {}, {}};
}

const QStringList &CustomScreen::icons()
{
    static const QStringList names{
        u"sparkles"_s, u"briefcase"_s, u"airplane"_s,       u"house"_s,    u"leaf"_s, u"bolt"_s,       u"moon.stars"_s,
        u"sun.max"_s,  u"cloud.sun"_s, u"cup.and.saucer"_s, u"terminal"_s, u"book"_s, u"figure.run"_s,
    };
    return names;
}

CustomScreen CustomScreen::blank()
{
    return {QUuid::createUuid(), {}, {}, icons().first(), {{QUuid::createUuid(), u"My controls"_s, {}}}, {}};
}

std::optional<CustomScreen> CustomScreen::fromJson(const QJsonObject &object)
{
    const std::optional<QUuid> id = uuidAt(object, u"id"_s);
    const std::optional<QString> title = Json::string(object.value(u"title"));
    const std::optional<QString> subtitle = Json::string(object.value(u"subtitle"));
    const std::optional<QString> icon = Json::string(object.value(u"icon"));
    const auto sections = Json::arrayOf<CustomScreenSection>(object.value(u"sections"), sectionFromJson);
    const auto swift = swiftFromJson(object.value(u"swift"));
    if (!id || !title || !subtitle || !icon || !sections || !swift)
        return std::nullopt;
    return CustomScreen{*id, *title, *subtitle, *icon, *sections, *swift};
}

std::optional<CustomScreen> CustomScreen::decode(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = Json::parseObject(bytes);
    return object ? fromJson(*object) : std::nullopt;
}

QJsonObject CustomScreen::toJson() const
{
    QJsonArray sectionArray;
    for (const CustomScreenSection &section : sections) {
        QJsonArray blockArray;
        for (const CustomScreenBlock &block : section.blocks) {
            blockArray.append(QJsonObject{
                {u"id"_s, upperUuidText(block.id)},
                {u"kind"_s, kindName(block.kind)},
                {u"note"_s, block.note},
                {u"componentIDs"_s, QJsonArray::fromStringList(block.componentIDs)},
            });
        }
        sectionArray.append(QJsonObject{
            {u"id"_s, upperUuidText(section.id)},
            {u"title"_s, section.title},
            {u"blocks"_s, blockArray},
        });
    }
    QJsonObject object{
        {u"id"_s, upperUuidText(id)},  {u"title"_s, title}, {u"subtitle"_s, subtitle}, {u"icon"_s, icon},
        {u"sections"_s, sectionArray},
    };
    if (swift)
        object.insert(u"swift"_s, QJsonObject{{u"library"_s, swift->library}, {u"class"_s, swift->className}});
    return object;
}

QByteArray CustomScreen::encoded() const
{
    return Json::indented(toJson());
}

namespace CustomScreenRoute {

QString tab(const QUuid &id)
{
    return prefix + lowerUuidText(id);
}

std::optional<QUuid> id(const QString &tab)
{
    if (!tab.startsWith(prefix))
        return std::nullopt;
    return uuidFromText(tab.mid(prefix.size()));
}

} // namespace CustomScreenRoute

} // namespace orlune
