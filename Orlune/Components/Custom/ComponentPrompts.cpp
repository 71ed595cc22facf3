#include "Orlune/Components/Custom/ComponentPrompts.h"

#include "Shared/Foundation/Text.h"

namespace orlune::ComponentPrompts {

namespace {

const QString documents = u"AGENTS.md, sdk/reference.md and sdk/component.schema.json in "_s;

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

} // namespace

QString componentsFolderLocation()
{
    return u"~/Library/Application Support/Orlune/Components (the Components folder)"_s;
}

QString newComponent()
{
    return u"Build me a Orlune component. First read "_s + documents + componentsFolderLocation()
        + u", then ask me what I want it to do."_s;
}

QString edit(const QString &componentID)
{
    return u"Change my Orlune component "_s + quoted(componentID) + u". First read "_s + documents
        + componentsFolderLocation() + u", then ask me what to change."_s;
}

QString fix(const QString &folderName)
{
    return u"Fix my Orlune component "_s + quoted(folderName) + u". Read "_s + documents + componentsFolderLocation()
        + u", run the check AGENTS.md describes on component "_s + quoted(folderName) + u", and fix every error."_s;
}

} // namespace orlune::ComponentPrompts
