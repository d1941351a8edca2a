#pragma once
// Where the running program lives and what it is called: its data files lie in its folder,
// and its own boxes carry its name. Needs Qt Core only, so that programs without windows
// (the emulated device) read the same files.

#include <QString>

namespace platform {

// The folder of the running program, where its data files live. TARVIX_DATA_DIR or
// setProgramFolder() override it (tests point it at a fixture folder).
QString programFolder();
void setProgramFolder(const QString& folder);

// The title of the program's own message boxes (the application name).
QString applicationTitle();

} // namespace platform
