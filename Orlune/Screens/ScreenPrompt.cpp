#include "Orlune/Screens/ScreenPrompt.h"

#include "Shared/Foundation/Text.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace orlune::ScreenPrompt {

using namespace Qt::StringLiterals;

namespace {

const QString defaultRequest = u"A useful native screen. Choose a clear purpose."_s;
const QString weatherService = u"https://open-meteo.com/"_s;
const QString forecastRequest =
    u"https://api.open-meteo.com/v1/forecast?latitude=51.51&longitude=-0.13&current=temperature_2m,"
    "apparent_temperature,relative_humidity_2m,weather_code,wind_speed_10m,is_day&hourly=temperature_2m,"
    "weather_code,precipitation_probability&daily=weather_code,temperature_2m_max,temperature_2m_min&timezone=auto"
    "&forecast_days=5"_s;
const QString placeSearchRequest = u"https://geocoding-api.open-meteo.com/v1/search?name=London&count=5&language=en"
                                   "&format=json"_s;

QString templateText()
{
    QFile file(u":/Orlune/Screens/screen-prompt.txt"_s);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The screen prompt is missing from the program's resources");
    return QString::fromUtf8(file.readAll());
}

/// Every slot in one pass, so a value that itself holds a slot's name stays as it is.
QString filled(const QString &text, const QHash<QString, QString> &values)
{
    static const QRegularExpression slot(u"⟦([^⟧]+)⟧"_s);
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : slot.globalMatch(text)) {
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += values.value(match.captured(1), match.captured(0));
        copied = match.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace

Paths paths(const QString &screensFolder, const QUuid &id)
{
    QString folder = screensFolder;
    while (folder.endsWith(u'/') && folder.size() > 1)
        folder.chop(1);
    folder += u'/' + lowerUuidText(id);
    return {folder, folder + u"/screen.json"_s, folder + u"/Screen.cpp"_s, folder + u"/Screen.dylib"_s,
            folder + u"/.Screen.dylib.building"_s};
}

QString className(const QUuid &id)
{
    return u"OrluneScreen_"_s + lowerUuidText(id).remove(u'-').left(10);
}

QString text(const std::optional<CustomScreen> &screen, const std::optional<QUuid> &id, const QString &request,
             const QString &screensFolder)
{
    const QUuid screenID = screen ? screen->id : id.value_or(QUuid::createUuid());
    const Paths where = paths(screensFolder, screenID);
    const QString trimmedRequest = request.trimmed();
    const QHash<QString, QString> values{
        {u"verb"_s, screen ? u"Edit"_s : u"Create"_s},
        {u"request"_s, trimmedRequest.isEmpty() ? defaultRequest : trimmedRequest},
        {u"folder"_s, where.folder},
        {u"json"_s, where.json},
        {u"source"_s, where.source},
        {u"source word"_s, Text::shellQuoted(where.source)},
        {u"library word"_s, Text::shellQuoted(where.library)},
        {u"building word"_s, Text::shellQuoted(where.building)},
        {u"id"_s, lowerUuidText(screenID)},
        {u"class"_s, className(screenID)},
        {u"icons"_s, CustomScreen::icons().join(u", "_s)},
        {u"fonts source"_s, u"Orlune/Kit/Theme/PixelType.cpp"_s},
        {u"pixel controls source"_s, u"Orlune/Kit/Qml"_s},
        {u"settings source"_s,
         u"Orlune/Kit/Theme/Theme.cpp, Orlune/ComponentsUI/Qml/ComponentCard.qml, "
         "Orlune/Kit/Qml/PixelSwitch.qml, Orlune/Settings/Shell/Qml/GeneralPane.qml"_s},
        {u"screen page source"_s, u"Orlune/Screens"_s},
        {u"appearance source"_s, u"Orlune/Kit/Theme/AppAppearance.cpp"_s},
        {u"glass source"_s, u"Orlune/Panel/GlassPolicy.h"_s},
        {u"forecast URL"_s, forecastRequest},
        {u"place search URL"_s, placeSearchRequest},
        {u"service URL"_s, weatherService},
    };
    QString prompt = filled(templateText(), values);
    if (screen)
        prompt += u"\nCurrent screen JSON (preserve its id and class):\n"_s + QString::fromUtf8(screen->encoded());
    return prompt;
}

} // namespace orlune::ScreenPrompt
