/*
 * Reads and writes the numbered properties of a loaded window's controls, appends to edit boxes,
 * hands out native window handles and passes shutdown requests to the platform layer. Each call
 * finds its control through the frame's loaded windows, and a missing window or control is
 * reported as a runtime error. Properties 0 to 7 are handled alike for every kind and fall back to
 * the control's stored state when it has no widget; higher numbers are chosen by the control's
 * kind and need its widget.
 */
#include "services/desktop.h"

#include "frame/controls.h"
#include "frame/frame.h"
#include "frame/looks.h"
#include "frame/runtime_error.h"
#include "frame/window.h"
#include "platform/platform.h"

#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QUrl>

namespace {
// Looks the window up among those the frame has loaded, then the control by name within it; either
// one missing is reported as a runtime error.
FrameWindow::Control& controlOf(WindowId id, const char* name)
{
    FrameWindow* window = Frame::instance().window(id);
    if (!window)
        reportRuntimeError("未载入欲访问窗口组件所在的窗口");
    FrameWindow::Control* control = window->control(name);
    if (!control)
        reportRuntimeError("指定窗口或窗口组件不存在或尚未载入");
    return *control;
}

// A kind's own properties need the control's widget.
QWidget& widgetOf(const FrameWindow::Control& control)
{
    if (!control.widget)
        reportRuntimeError("指定窗口尚未载入");
    return *control.widget;
}

// An edit box is a QLineEdit or, failing that, a QPlainTextEdit; the multi-line text's \n breaks
// are handed out as \r\n, so "a\nb" reads as "a\r\nb".
Text editText(const QWidget& widget)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return Text::fromQString(edit->text());
    const QString lines = static_cast<const QPlainTextEdit&>(widget).toPlainText();
    return Text::fromQString(QString(lines).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

void setEditText(QWidget& widget, const Text& text)
{
    // The change notification the widget raises is ignored; the write raises one of its own.
    const QSignalBlocker quiet(widget);
    if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        edit->setText(text.toQString());
    else
        static_cast<QPlainTextEdit&>(widget).setPlainText(text.toShownString());
}
} // namespace

Value readProperty(WindowId window, const char* name, int property)
{
    const FrameWindow::Control& control = controlOf(window, name);
    const QWidget* widget = control.widget;
    switch (property) {
    case prop::left:
    case prop::top:
    case prop::width:
    case prop::height: {
        const Rect& start = control.definition->rect;
        // Without a widget the rectangle comes from the definition, so the position and size read
        // are those the control starts with.
        const QRect rect =
            widget ? widget->geometry() : QRect(start.left, start.top, start.width, start.height);
        // The first four property numbers are 0 to 3 and index this array directly: width (2)
        // picks rect.width().
        const std::array<int, 4> values{rect.x(), rect.y(), rect.width(), rect.height()};
        return values[std::size_t(property)];
    }
    case prop::tag:
        return control.tag;
    case prop::visible:
        // Unlike isVisible, isHidden does not also require the enclosing window to be shown.
        return widget ? int(!widget->isHidden()) : int(control.visible);
    case prop::disable:
        // WA_ForceDisabled is set only by disabling this widget itself, so a control disabled only
        // through its parent reads 0.
        return widget ? int(widget->testAttribute(Qt::WA_ForceDisabled)) : int(control.disabled);
    case prop::mousePointer:
        return int(control.definition->start.pointer);
    }

    // The kind's own properties follow; one the kind does not have reads as 0.
    switch (control.definition->kind) {
    case Kind::EditBox:
        if (property == prop::text)
            return editText(widgetOf(control));
        break;
    case Kind::Label:
    case Kind::TransLabel:
        if (property == prop::caption)
            return Text::fromQString(static_cast<QLabel&>(widgetOf(control)).text());
        break;
    case Kind::RadioBox:
        if (property == prop::checked)
            return int(static_cast<QRadioButton&>(widgetOf(control)).isChecked());
        break;
    case Kind::Timer:
        if (property == prop::period)
            return static_cast<TimerControl&>(widgetOf(control)).period();
        break;
    case Kind::HtmlViewer:
        if (property == prop::url)
            return Text::fromQString(static_cast<BrowserBox&>(widgetOf(control)).address());
        break;
    case Kind::Button:
    case Kind::GroupBox:
    case Kind::PicBox:
        break;
    }
    return 0;
}

void writeProperty(WindowId window, const char* name, int property, const Value& value)
{
    FrameWindow::Control& control = controlOf(window, name);
    QWidget* widget = control.widget;
    switch (property) {
    case prop::left:
    case prop::top:
    case prop::width:
    case prop::height:
        // Only a loaded widget takes the value; the chosen entry is replaced and the other three
        // keep the widget's current geometry.
        if (widget) {
            QRect rect = widget->geometry();
            std::array<int, 4> values{rect.x(), rect.y(), rect.width(), rect.height()};
            values[std::size_t(property)] = value.number;
            widget->setGeometry(values[0], values[1], values[2], values[3]);
        }
        return;
    case prop::tag:
        control.tag = value.text;
        return;
    case prop::visible:
        // Visibility and disabling are kept on the control too, so reads without a widget give
        // back what was written.
        control.visible = value.number != 0;
        if (widget)
            widget->setVisible(control.visible);
        return;
    case prop::disable:
        control.disabled = value.number != 0;
        if (widget)
            widget->setEnabled(!control.disabled);
        return;
    case prop::mousePointer:
        if (widget) {
            // 0 gives the system pointer, any other number the custom one.
            const QCursor cursor =
                pointerCursor(value.number == 0 ? Pointer::System : Pointer::Custom);
            widget->setCursor(cursor);
            // The text area of a plain text edit is its viewport, whose cursor is set apart from
            // the edit's own.
            if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
                edit->viewport()->setCursor(cursor);
        }
        return;
    }

    QWidget& own = widgetOf(control);
    switch (control.definition->kind) {
    case Kind::EditBox:
        if (property == prop::text) {
            setEditText(own, value.text);
            // Handlers hear of the change once, from this dispatch, after the new text is in
            // place.
            Frame::instance().dispatchEvent(window, own.objectName(), event::textChanged);
        }
        break;
    case Kind::Label:
    case Kind::TransLabel:
        if (property == prop::caption) {
            static_cast<QLabel&>(own).setText(value.text.toQString());
            own.update();
        }
        break;
    case Kind::Timer:
        if (property == prop::period)
            static_cast<TimerControl&>(own).setPeriod(value.number);
        break;
    case Kind::HtmlViewer:
        if (property == prop::url) {
            // Handed to the desktop at once; nothing of the outcome comes back.
            const QString address = value.text.toQString();
            static_cast<BrowserBox&>(own).setAddress(address);
            QDesktopServices::openUrl(QUrl(address));
        }
        break;
    case Kind::RadioBox:
    case Kind::Button:
    case Kind::GroupBox:
    case Kind::PicBox:
        break;
    }
}

void appendText(WindowId window, const char* name, const Text& text)
{
    QWidget& widget = widgetOf(controlOf(window, name));
    if (auto* edit = qobject_cast<QPlainTextEdit*>(&widget)) {
        // The caret moves to the end first, so the insertion lands there whatever the user had
        // placed or selected, and the box scrolls to show it.
        QTextCursor caret(edit->document());
        caret.movePosition(QTextCursor::End);
        edit->setTextCursor(caret);
        edit->ensureCursorVisible();
        // Programmatic output is not something the user can undo.
        edit->setUndoRedoEnabled(false);
        edit->insertPlainText(text.toShownString());
        edit->setUndoRedoEnabled(true);
    } else {
        auto& line = static_cast<QLineEdit&>(widget);
        line.setText(line.text() + text.toQString());
        // end(false) puts the caret after the new text without selecting anything.
        line.end(false);
    }
}

WId windowHandle(WindowId id)
{
    FrameWindow* window = Frame::instance().window(id);
    if (!window)
        reportRuntimeError("指定窗口或窗口组件不存在或尚未载入");
    // winId makes a native window for the widget if it has none yet, so a handle comes back even
    // before the window is shown.
    return window->winId();
}

bool shutDownSystem(int kind, bool force)
{
    // Numbers outside 1 to 5 never reach the system.
    if (kind < 1 || kind > 5)
        return false;
    return platform::requestShutdown(kind, force);
}
