#pragma once
// The busy pointer (the hourglass) for the life of the object: every sequence of more than
// a few device exchanges holds one, so that a window that cannot answer while it waits on
// the device says so. Nested ones are fine: the pointer comes back when the outermost ends.
// While a box or a file dialog waits for the user, the desktop shows the ordinary pointer.

class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};
