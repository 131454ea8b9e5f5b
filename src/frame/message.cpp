#include "frame/message.h"

#include "frame/centring.h"
#include "frame/modal.h"

#include <QMessageBox>

#include <array>
#include <vector>

int showMessage(const Text& text, int buttons, const Text& title)
{
    struct Choice {
        QMessageBox::StandardButton button;
        int code;
    };
    static const std::array<std::vector<Choice>, 6> sets{{
        {{QMessageBox::Ok, 0}},
        {{QMessageBox::Ok, 0}, {QMessageBox::Cancel, 1}},
        {{QMessageBox::Abort, 2}, {QMessageBox::Retry, 3}, {QMessageBox::Ignore, 4}},
        {{QMessageBox::Yes, 5}, {QMessageBox::No, 6}, {QMessageBox::Cancel, 1}},
        {{QMessageBox::Yes, 5}, {QMessageBox::No, 6}},
        {{QMessageBox::Retry, 3}, {QMessageBox::Cancel, 1}},
    }};
    static const std::array<QMessageBox::Icon, 5> icons{QMessageBox::NoIcon, QMessageBox::Critical,
                                                        QMessageBox::Question, QMessageBox::Warning,
                                                        QMessageBox::Information};
    const std::vector<Choice>& choices = sets[std::size_t(buttons & 0xF) % sets.size()];
    const int icon = (buttons >> 4) & 0xF;

    QMessageBox box(icon < int(icons.size()) ? icons[icon] : QMessageBox::NoIcon, title.toQString(),
                    text.toShownString());
    box.setTextFormat(Qt::PlainText);
    // Task-modal: no window of the program takes input while the box is up (a system-modal
    // style bit asks for no more than that on this desktop).
    box.setWindowModality(Qt::ApplicationModal);
    for (const Choice& choice : choices)
        box.addButton(choice.button);
    // Placed by its laid-out size before it first shows: some window managers place a window
    // themselves unless it is created where it belongs.
    box.adjustSize();
    centreOnScreen(box);
    if (ModalHost* host = modalHost())
        host->waitFor(box);
    else
        box.exec();
    for (const Choice& choice : choices) {
        if (box.clickedButton() == box.button(choice.button))
            return choice.code;
    }
    return 0;
}
