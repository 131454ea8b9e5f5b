/*
 * Finds a control of a loaded window by window id and control name, then hands it the read, write
 * or append. A window or control that cannot be found ends the run through reportRuntimeError.
 */
#include "frame/properties.h"

#include "frame/frame.h"
#include "frame/runtime_error.h"

namespace {
// Both failure checks rely on reportRuntimeError never returning (it ends the process), so the
// dereferences that follow never see null.
Control& controlOf(WindowId id, const char* name)
{
    FrameWindow* window = Frame::instance().window(id);
    if (!window)
        reportRuntimeError("未载入欲访问窗口组件所在的窗口");
    Control* control = window->control(name);
    if (!control)
        reportRuntimeError("指定窗口或窗口组件不存在或尚未载入");
    return *control;
}
} // namespace

Value readProperty(WindowId window, const char* name, int property)
{
    return controlOf(window, name).read(property);
}

void writeProperty(WindowId window, const char* name, int property, const Value& value)
{
    controlOf(window, name).write(property, value);
}

void appendText(WindowId window, const char* name, const Text& text)
{
    controlOf(window, name).appendText(text);
}

// Gives the native window id; an unknown window id ends the run with the message used for a
// missing control.
WId windowHandle(WindowId id)
{
    FrameWindow* window = Frame::instance().window(id);
    if (!window)
        reportRuntimeError("指定窗口或窗口组件不存在或尚未载入");
    return window->winId();
}
