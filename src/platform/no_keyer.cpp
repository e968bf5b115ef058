// SPDX-License-Identifier: GPL-3.0-or-later
// The keyer's meta-object code comes with the header, through AUTOMOC.
#include "platform/no_keyer.h"
