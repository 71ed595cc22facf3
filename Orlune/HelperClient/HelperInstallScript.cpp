#include "Orlune/HelperClient/HelperInstallScript.h"

#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

constexpr auto script = R"script(#!/bin/sh
# Installs or removes Orlune's privileged helper. Run as the administrator.
#   install HELPER STAGING ROOT DEFINITION ACTIVATION
#   uninstall ROOT DEFINITION ACTIVATION REMOVE-DATA
set -eu
umask 022

# Replaces a file in one rename, so that an interruption leaves the old one or the new one, never neither.
put() {
    cp "$1" "$2.new"
    chmod "$3" "$2.new"
    mv -f "$2.new" "$2"
}

case "$1" in
install)
    helper=$2 staging=$3 root=$4 definition=$5 activation=$6
    tools="$root/Library/PrivilegedHelperTools"
    mkdir -p "$tools" "$root/Library/Application Support/orlune.helper" "$(dirname "$definition")"
    chmod 0755 "$tools"
    put "$helper" "$tools/OrluneHelper" 0755
    put "$staging/peer" "$tools/orlune.helper.peer" 0644
    put "$staging/definition" "$definition" 0644
    if [ "$activation" = systemd ]; then
        put "$staging/socket" "${definition%.service}.socket" 0644
        systemctl daemon-reload
        # The socket starts the helper for its first client; a running one stops, to read the new peer file when
        # it starts again. An earlier installation enabled the service itself.
        systemctl disable orlune-helper.service 2>/dev/null || true
        systemctl stop orlune-helper.service || true
        systemctl enable orlune-helper.socket
        systemctl restart orlune-helper.socket
    fi
    ;;
uninstall)
    root=$2 definition=$3 activation=$4 data=$5
    if [ "$activation" = systemd ]; then
        systemctl disable --now orlune-helper.socket orlune-helper.service || true
        rm -f "${definition%.service}.socket"
    fi
    rm -f "$definition" "$root/Library/PrivilegedHelperTools/OrluneHelper" \
        "$root/Library/PrivilegedHelperTools/orlune.helper.peer" \
        "$root/Library/PrivilegedHelperTools/orlune.helper.socket"
    if [ "$activation" = systemd ]; then
        systemctl daemon-reload || true
    fi
    if [ "$data" = yes ]; then
        rm -rf "$root/Library/Application Support/orlune.helper"
    fi
    ;;
*)
    echo "usage: $0 install|uninstall ..." >&2
    exit 2
    ;;
esac
)script";

QString activation(platform::ServiceManager::DefinitionFormat format)
{
    return format == platform::ServiceManager::DefinitionFormat::systemdUnit ? u"systemd"_s : u"launchd"_s;
}

} // namespace

QString HelperInstallScript::systemdExecutable(const QString &path)
{
    // systemd splits the line at blanks and expands "%" specifiers, even in the program's own path.
    QString quoted = path;
    quoted.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s).replace(u'%', u"%%"_s);
    return u'"' + quoted + u'"';
}

QString HelperInstallScript::text()
{
    return QString::fromUtf8(script);
}

QByteArray HelperInstallScript::daemonDefinition(platform::ServiceManager::DefinitionFormat format,
                                                 const QString &helperPath)
{
    if (format == platform::ServiceManager::DefinitionFormat::systemdUnit) {
        // Started by its socket, so it has no [Install] of its own.
        return (u"[Unit]\n"
                "Description=Orlune privileged helper\n"
                "\n"
                "[Service]\n"
                "ExecStart="_s
                + systemdExecutable(helperPath)
                + u"\n"
                  "Restart=on-failure\n"
                  "RestartSec=2\n"
                  // It refuses to start without a usable peer file, and starting it again would not mend that.
                  "RestartPreventExitStatus=78\n"
                  // Whatever the system's default: the helper takes connections up to a quarter of these.
                  "LimitNOFILE=1024\n"_s)
            .toUtf8();
    }
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "\t<key>Label</key>\n"
            "\t<string>orlune.helper</string>\n"
            "\t<key>ProgramArguments</key>\n"
            "\t<array>\n"
            "\t\t<string>"_s
            + helperPath.toHtmlEscaped()
            + u"</string>\n"
              "\t</array>\n"
              "\t<key>KeepAlive</key>\n"
              "\t<true/>\n"
              "</dict>\n"
              "</plist>\n"_s)
        .toUtf8();
}

QByteArray HelperInstallScript::socketDefinition(const QString &socketPath, unsigned user)
{
    QString path = socketPath;
    path.replace(u'%', u"%%"_s);
    return (u"[Unit]\n"
            "Description=Orlune privileged helper's socket\n"
            "\n"
            "[Socket]\n"
            "ListenStream="_s
            + path
            + u"\n"
              "SocketUser="_s
            + QString::number(user)
            + u"\n"
              "SocketMode=0600\n"
              "DirectoryMode=0755\n"
              "\n"
              "[Install]\n"
              "WantedBy=sockets.target\n"_s)
        .toUtf8();
}

QStringList HelperInstallScript::installArguments(const QString &helperSource, const QString &staging,
                                                  const QString &root, const QString &definitionPath,
                                                  platform::ServiceManager::DefinitionFormat format)
{
    return {u"-c"_s, text(),         u"orlune-helper-install"_s, u"install"_s, helperSource, staging,
            root,    definitionPath, activation(format)};
}

QStringList HelperInstallScript::uninstallArguments(const QString &root, const QString &definitionPath,
                                                    platform::ServiceManager::DefinitionFormat format, bool removeData)
{
    return {u"-c"_s, text(),         u"orlune-helper-install"_s, u"uninstall"_s,
            root,    definitionPath, activation(format),         removeData ? u"yes"_s : u"no"_s};
}

} // namespace orlune
