#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# real_sound.sh with PipeWire as the sound server, as most current desktops run it; skipped (77)
# where PipeWire is not installed.
# Usage: real_sound_pipewire.sh BUILD_DIR
TARVIK_SOUND_SERVER=pipewire exec bash "$(dirname "$0")/real_sound.sh" "$@"
