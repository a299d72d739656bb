#!/usr/bin/env bash
# Sets up, builds and starts the client. On the first run it also lays out a
# small sample installation in build/bin: a local account-system store with a
# few devices and groups (imported with DataMigrate), local login mode, and
# the list of offered languages. Builds only the client, the import tool, the
# translations, the style and the sample map server (the libraries follow);
# scripts/test.sh builds the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
PELKO_TARGETS="pelkoclient DataMigrate pelkoclient_translations cfgparser_style mapserver-sim" \
    scripts/setup.sh build
bin=build/bin
if [ ! -x "$bin/pelkoclient" ]; then
    echo "The client program (pelkoclient) does not exist yet; the libraries that do exist were built into build/bin."
    exit 0
fi

conf="$bin/data/Brenlow"
mkdir -p "$conf"
if [ ! -f "$conf/pelkoclient.ini" ]; then
    # First run: log in to the local store, no account server needed.
    # Only its user reads it: it will hold the login settings.
    (umask 077 && printf '[Login]\nMode=local\n' >"$conf/pelkoclient.ini")
    echo "First run: local login mode set in $conf/pelkoclient.ini"
fi
if [ ! -f "$conf/pelkoclientlanguages.ini" ]; then
    printf '[General]\nSupportedLanguages=zh_cn, en_us\n' > "$conf/pelkoclientlanguages.ini"
fi
if [ ! -f "$bin/BIZPELKO.db" ] && [ -x "$bin/DataMigrate" ]; then
    # "pause" after the command reads one byte: give it none.
    (cd "$bin" && ./DataMigrate in "$PWD/../../scripts/sample/data.txt" </dev/null >/dev/null) \
        && echo "Sample devices and groups imported into $bin/BIZPELKO.db"
fi

echo "Local login: user ID vqz (filled in), password 097"
exec "$bin/pelkoclient" "$@"
