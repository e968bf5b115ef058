// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The setting "Vor dem Senden vergleichen", kept in the operator's configuration.

namespace tarvik {

// Whether "Parameter nach Tarvik senden" first shows what it changes and asks, and "Daten in
// Tarvik speichern" first says when the boxes hold values not sent. Off unless the operator
// turned it on; kept in his configuration for every window and repeater.
bool compareBeforeSend();
void setCompareBeforeSend(bool on);

} // namespace tarvik
