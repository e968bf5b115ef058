// The interface's signal needs the meta-object code that AUTOMOC makes for this header.
#include "platform/keyer.h"
