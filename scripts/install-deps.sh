#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Orvo. Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git ca-certificates time
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-qpa-plugins
    qt6-positioning-dev qml6-module-qtpositioning qt6-translations-l10n qt6-image-formats-plugins
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-window
    qml6-module-qtquick-templates qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qtquick-shapes
    qml6-module-qtqml-workerscript qml6-module-qtqml-models
    libqrcodegencpp-dev libcpp-httplib-dev libssl-dev libsodium-dev libsqlite3-dev nlohmann-json3-dev
    libmicrohttpd-dev libpq-dev libicu-dev postgresql wrk
    libzxing-dev libbenchmark-dev fonts-material-design-icons-iconfont
    xvfb xauth libgl1-mesa-dri xdg-utils dbus-daemon dbus-bin at-spi2-core
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The font is fetched with npm at configure time; Debian's own npm serves where the machine has none.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
