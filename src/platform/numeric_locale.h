// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The C library's number locale set to "C", for Hamlib.

namespace tarvik {

// Sets the C library's number locale (LC_NUMERIC) to "C", leaving the others as the user's.
// Hamlib 4.5's network rig saves the locale's name and reads it after changing the locale, freed
// by then, under any number locale but C (a German desktop's de_DE.UTF-8). Every program that
// links Hamlib calls this once its QCoreApplication exists, which sets the user's locale; Qt
// formats numbers with its own QLocale, not with this one.
void useCNumericLocale();

} // namespace tarvik
