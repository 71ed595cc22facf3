#pragma once

#include <QJsonObject>
#include <QStringList>

/// Decides whether a component.json may be loaded and run. The application and the command-line checker share it, so
/// both say the same words, in the same order: "path: message", lower case, no final period.
namespace orlune::ComponentValidator {

/// How a Mac names the ids that an `apps` value holds. The messages that ask for them say `appIDs`, so that each
/// platform names them in its own words.
inline constexpr QStringView bundleIdentifiers = u"bundle identifiers";

/// Every problem of the manifest; none means that it is valid. Pure, and safe on any thread.
QStringList validate(const QJsonObject &manifest, const QString &folderID,
                     const QString &appIDs = bundleIdentifiers.toString());

/// 2 to 40 lowercase letters, digits and single hyphens, starting with a letter and not ending with a hyphen.
bool isValidID(const QString &id);

/// The kinds of value that hold a whole number, with the range that the manifest may give them.
struct NumericKind {
    QStringView name;
    qint64 floor;
    qint64 ceiling;
};

/// Nothing for a kind that holds no number.
const NumericKind *numericKind(QStringView kind);

/// Whether the text holds a line feed, carriage return, vertical tab, form feed, NEL or a line or paragraph separator.
bool containsLineBreak(const QString &text);

} // namespace orlune::ComponentValidator
