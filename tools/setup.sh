#!/usr/bin/env bash
# Installs what tools/packages.txt lists and is missing, and the locales that
# the tests pin. Safe to run again; does nothing when all is present.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

missing=()
while read -r line; do
  pkg=${line%%#*}; pkg=${pkg//[[:space:]]/}
  [ -n "$pkg" ] || continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done < "$here/packages.txt"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then sudo_cmd=(sudo); else
    if [ ${#missing[@]} -gt 0 ]; then
      echo "setup: missing packages (${missing[*]}) and no root rights to install them" >&2
      exit 1
    fi
  fi
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    "${sudo_cmd[@]}" apt-get update -q || { echo "setup: apt-get update failed" >&2; exit 1; }
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" ||
      { echo "setup: could not install ${missing[*]}" >&2; exit 1; }
  fi
fi

# Tests that format numbers in the user's locale pin en_GB.UTF-8; tests of
# month names read in another language use de_DE.UTF-8; pt_PT.UTF-8 and
# bg_BG.UTF-8 write numbers with a decimal comma and no group symbol.
for name in en_GB de_DE pt_PT bg_BG; do
  if ! locale -a 2>/dev/null | grep -qi "^${name}\.utf-\?8$"; then
    echo "setup: generating the ${name}.UTF-8 locale"
    if [ -f /etc/locale.gen ]; then
      "${sudo_cmd[@]}" sed -i "s/^# *${name}.UTF-8 UTF-8/${name}.UTF-8 UTF-8/" /etc/locale.gen
      grep -q "^${name}.UTF-8 UTF-8" /etc/locale.gen || echo "${name}.UTF-8 UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
      "${sudo_cmd[@]}" locale-gen >/dev/null || { echo "setup: locale-gen failed" >&2; exit 1; }
    else
      "${sudo_cmd[@]}" localedef -i "$name" -f UTF-8 "${name}.UTF-8" || { echo "setup: localedef failed" >&2; exit 1; }
    fi
  fi
done
