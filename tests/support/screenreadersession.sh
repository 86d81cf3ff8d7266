#!/bin/sh
# Runs a test as it runs beside a screen reader on Linux: inside its own D-Bus session (start it with
# dbus-run-session) with the accessibility bus up, so that Qt switches accessibility on and sends its events.
# Without a bus Qt drops every accessibility event before a test can see it.
set -eu
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON
exec "$@"
