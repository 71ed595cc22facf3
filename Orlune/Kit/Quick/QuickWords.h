#pragma once

#include "Platform/Words.h"

#include <QObject>

namespace orlune {

/// The platform's words for the views, as `Words.say("…")`: each text of ours that a view shows, and no text that
/// a user wrote, is said through it.
class QuickWords : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE QString say(const QString &text) const { return words.say(text); }

    platform::Words words;
};

} // namespace orlune
