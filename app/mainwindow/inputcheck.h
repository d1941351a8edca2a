#pragma once
// Input checks of the entry boxes: the colours a checked box takes and where a frame shape
// goes around a control are the page kit's (pagecontrols.h), which the pages use too.

#include "app/pagekit/pagecontrols.h"
