#pragma once
// The number rules moved to a library of their own that needs Qt Core only; this name keeps
// the main window's files compiling until they include the new one.
#include "app/numbers/numbers.h"
