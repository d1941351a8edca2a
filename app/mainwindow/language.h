#pragma once
// The language of the main window: which controls the caption loop translates by name, and
// how catalogue texts shown in multi-line boxes are laid out.

#include <QString>

// True for the controls whose caption the caption loop leaves alone: those whose texts come
// from elsewhere, and the labels that show values (device values, units, the input-check
// message), which a catalogue text must not replace.
bool captionLeftAlone(const QString& controlName);

// A catalogue text as a multi-line box shows it: cut at every line feed and rebuilt with
// each piece followed by a carriage return and a line feed (empty stays empty).
QString withLineEnds(const QString& text);
