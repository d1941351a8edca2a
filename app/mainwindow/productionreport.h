#pragma once
// The production report as the main window opens it.

#include "app/maintenance/frmproduction.h"

class MainScreen;

// What the report quotes of the main window.
frmProduction::Shown reportQuotes(MainScreen& window);
