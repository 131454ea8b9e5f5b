#pragma once

class QDialog;

// What a message box needs of whoever holds the program's windows: while the box is up no
// other window takes input, and afterwards each gets back the enabled state it had.
class ModalHost {
public:
    // Shows the box and returns what its exec() returned.
    virtual int waitFor(QDialog& box) = 0;
    // From now on no event reaches a handler: the run is ending.
    virtual void suppressEvents() = 0;

protected:
    ~ModalHost() = default;
};

// The holder of the program's windows, or null while there is none: a box then waits alone.
ModalHost* modalHost();
void setModalHost(ModalHost* host);
