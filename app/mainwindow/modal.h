#pragma once
// How the program's own forms are shown modally. The program runs the dialog's event loop;
// tests replace the way of showing so that they drive the form's handlers directly and
// never wait on a modal window.

#include <functional>

class QDialog;

using ModalShower = std::function<void(QDialog&)>;

// Shows the dialog modally and returns once it has closed (or, under a test's shower, once
// the test has driven it).
void showModal(QDialog& dialog);
// Installs a way of showing and returns the previous one; an empty one restores exec().
ModalShower setModalShower(ModalShower shower);
