#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail
pkgs=(cmake g++ make qt6-base-dev qt6-charts-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev locales)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q "${missing[@]}"
fi
# A locale with a decimal comma, for the tests of what the windows show and
# the files keep under one; without it those tests skip, saying why. Nothing
# here stops the script: a machine that cannot make the locale still builds
# and tests.
has_de() { locale -a 2>/dev/null | grep -ix 'de_DE\.utf-\?8' >/dev/null; }  # all read: no SIGPIPE under pipefail
if ! has_de; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else SUDO="none"; fi
  fi
  if [ "$SUDO" = none ]; then
    echo "de_DE.UTF-8 is not installed and cannot be made without root or sudo; the decimal-comma tests skip"
  else
    # Debian makes the locales listed in /etc/locale.gen; localedef makes
    # it where locale-gen is missing or works otherwise (Ubuntu).
    if [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null 2>&1; then
      $SUDO sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen || true
      grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen ||
        echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null || true
      $SUDO locale-gen >/dev/null 2>&1 || true
    fi
    if ! has_de && command -v localedef >/dev/null 2>&1; then
      $SUDO localedef -i de_DE -c -f UTF-8 -A /usr/share/locale/locale.alias de_DE.UTF-8 >/dev/null 2>&1 || true
    fi
    has_de || echo "de_DE.UTF-8 could not be made (is the locales package installed?); the decimal-comma tests skip"
  fi
fi
