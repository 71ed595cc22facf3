#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orlune {

/// One block of a native screen: a note, a group of component switches, or the status panel.
struct CustomScreenBlock {
    enum class Kind { note, components, status };

    static CustomScreenBlock noteBlock(QString text = {});
    static CustomScreenBlock componentsBlock(QStringList ids = {});
    static CustomScreenBlock statusBlock();

    bool operator==(const CustomScreenBlock &) const = default;

    QUuid id;
    Kind kind = Kind::note;
    QString note;
    QStringList componentIDs;
};

struct CustomScreenSection {
    bool operator==(const CustomScreenSection &) const = default;

    QUuid id;
    QString title;
    QList<CustomScreenBlock> blocks;
};

/// The compiled part of a screen: a library in the screen's folder and the class it exports. The JSON key stays
/// "swift", which the stored files and the agents that write them rely on.
struct CustomScreenSwift {
    bool operator==(const CustomScreenSwift &) const = default;

    QString library;
    QString className;
};

/// An extra settings tab: native sections of blocks, or a view from a library the user's agent built. A plain value;
/// the store applies the limits.
struct CustomScreen {
    /// The allowed tab icons, in order; the first is the default.
    static const QStringList &icons();

    /// A new native screen with one empty section, the editor's starting point.
    static CustomScreen blank();

    /// Nothing unless every required key is there with its type: nothing is taken from a partly valid file.
    static std::optional<CustomScreen> fromJson(const QJsonObject &object);
    static std::optional<CustomScreen> decode(const QByteArray &bytes);
    QJsonObject toJson() const;
    /// As screen.json is written: indented, keys sorted.
    QByteArray encoded() const;

    bool operator==(const CustomScreen &) const = default;

    QUuid id;
    QString title;
    QString subtitle;
    QString icon;
    QList<CustomScreenSection> sections;
    std::optional<CustomScreenSwift> swift;
};

/// The rejection of a screen, in one sentence for the user.
struct CustomScreenError {
    QString message;
};

/// The settings tabs of screens: "screen:" and the lower-case UUID.
namespace CustomScreenRoute {

inline const QString prefix = QStringLiteral("screen:");

QString tab(const QUuid &id);
/// Nothing for a tab that is no screen tab; the prefix is case-sensitive, the UUID's hex digits are not.
std::optional<QUuid> id(const QString &tab);

} // namespace CustomScreenRoute

/// The raw string stored in "kind".
QString kindName(CustomScreenBlock::Kind kind);
std::optional<CustomScreenBlock::Kind> kindFromName(const QString &text);

/// The 36-character text, lower case, as folders, tabs and prompts use it.
QString lowerUuidText(const QUuid &id);
/// Either case; nothing for any other text, braces included.
std::optional<QUuid> uuidFromText(const QString &text);

} // namespace orlune
