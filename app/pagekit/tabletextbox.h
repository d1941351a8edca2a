#pragma once
// A multi-line text box whose lines are rows of TAB-separated fields (the product
// description, the product table's title line, the valve guidance tables). A run of TABs
// moves to the next column, and each column is as wide as its widest field, so that the rows
// line up in whatever font the desktop gives; the text itself is kept exactly as given.
// Rows never wrap, and the box is read-only.

#include <QTextEdit>

class TableTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit TableTextBox(QWidget* parent = nullptr);

private:
    void lineUpColumns();
    bool liningUp = false;
};
