#!/usr/bin/env bash
# Installs the built bundle into a temporary home with its own XDG folders, twice, and removes it again.
# Usage: install-tests.sh SOURCE_FOLDER BUNDLE
set -euo pipefail
source_folder=$1 bundle=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export HOME="$root/home with space" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config"
mkdir -p "$HOME/.local/bin" "$XDG_CONFIG_HOME" "$root/dotfiles"
# The user keeps the list among their dotfiles, linked into place.
printf '[Default Applications]\ntext/plain=editor.desktop;\n\n[Added Associations]\ntext/plain=editor.desktop;\n' \
    >"$root/dotfiles/mimeapps.list"
ln -s "$root/dotfiles/mimeapps.list" "$XDG_CONFIG_HOME/mimeapps.list"
cp "$root/dotfiles/mimeapps.list" "$root/mimeapps.before"
ln -s /bin/true "$HOME/.local/bin/someone-elses"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
listing() {
    (cd "$root" && find . -path ./mimeapps.before -prune -o -printf '%p %y %s\n' | sort)
}

"$source_folder/scripts/install" --bundle "$bundle" >/dev/null
first=$(listing)
"$source_folder/scripts/install" --bundle "$bundle" >/dev/null
[ "$(listing)" = "$first" ] || fail "installing again changed: $(diff <(echo "$first") <(listing))"

app="$HOME/.local/opt/Orlune.app"
[ -x "$HOME/.local/bin/orlune" ] && [ "$(readlink -f "$HOME/.local/bin/orlune")" = "$app/Contents/MacOS/Orlune" ] ||
    fail "orlune does not start the installed bundle"
[ -x "$HOME/.local/bin/orlune-component" ] || fail "orlune-component is not installed"
"$HOME/.local/bin/orlune-component" --help >/dev/null 2>&1 || [ $? -lt 126 ] || fail "orlune-component does not run"
[ -s "$XDG_DATA_HOME/icons/hicolor/512x512/apps/orlune.png" ] || fail "the icon is missing"
entry="$XDG_DATA_HOME/applications/orlune.desktop"
grep -qx "Exec=\"$app/Contents/MacOS/Orlune\" %u" "$entry" || fail "the desktop entry does not start the bundle"
grep -qx 'MimeType=x-scheme-handler/orlune;' "$entry" || fail "the desktop entry does not take orlune:// links"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi
[ "$(grep -c '^x-scheme-handler/orlune=orlune.desktop;$' "$XDG_CONFIG_HOME/mimeapps.list")" = 1 ] ||
    fail "orlune:// links are not handed to Orlune once: $(cat "$XDG_CONFIG_HOME/mimeapps.list")"
grep -qx 'text/plain=editor.desktop;' "$XDG_CONFIG_HOME/mimeapps.list" || fail "other handlers were lost"
[ -L "$XDG_CONFIG_HOME/mimeapps.list" ] || fail "the link to the user's mimeapps.list was replaced by a file"

# The copy in the bundle removes it all, as Orlune's own removal runs it.
"$app/Contents/Resources/orlune-install" --uninstall >/dev/null
[ ! -e "$app" ] || fail "the bundle is still there"
[ ! -e "$entry" ] && [ ! -e "$XDG_DATA_HOME/icons/hicolor/512x512/apps/orlune.png" ] || fail "the desktop files remain"
[ ! -e "$HOME/.local/bin/orlune" ] && [ ! -e "$HOME/.local/bin/orlune-component" ] || fail "the commands remain"
[ -L "$HOME/.local/bin/someone-elses" ] || fail "another program's command was removed"
cmp -s "$XDG_CONFIG_HOME/mimeapps.list" "$root/mimeapps.before" ||
    fail "mimeapps.list is not as it was: $(cat "$XDG_CONFIG_HOME/mimeapps.list")"
"$source_folder/scripts/install" --uninstall >/dev/null || fail "removing what is not installed fails"
echo "installed, installed again and removed"
