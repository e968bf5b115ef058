#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# sound_choice.sh with PipeWire as the sound server, as most current desktops run it; skipped (77)
# where PipeWire is not installed.
# Usage: sound_choice_pipewire.sh BUILD_DIR
TARVIK_SOUND_SERVER=pipewire exec bash "$(dirname "$0")/sound_choice.sh" "$@"
