#pragma once
// The icon of a loader box. The loader's own library needs no widget, so it names the icon
// itself; the window shows it with the desktop's icon of the same name.

namespace loader {

enum class BoxIcon { None, Critical, Exclamation, Information };

} // namespace loader
