#include "frame/kinds.h"

#include "frame/controls.h"
#include "frame/looks.h"
#include "frame/runtime_error.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

#include <algorithm>
#include <array>

namespace {
QString fromUtf8(const char* text)
{
    return QString::fromUtf8(text);
}

void setPointer(QWidget& widget, Pointer pointer)
{
    widget.setCursor(pointerCursor(pointer));
    // A several-line box shows its text, and its pointer, on its viewport.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(&widget))
        edit->viewport()->setCursor(pointerCursor(pointer));
}

Value readNothing(const QWidget&, int)
{
    return 0;
}

void writeNothing(QWidget&, int, const Value&, const RaiseEvent&)
{
}

// 编辑框: one line, or several lines wrapped, with a vertical scroll bar. The text is kept with
// "\r\n" line breaks, as the program writes them.

QWidget* buildEditBox(const ControlDefinition& control, int, QWidget* parent,
                      const RaiseEvent& raise)
{
    const Start& start = control.start;
    const QString text = fromUtf8(start.text);
    if (start.multiLine) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        edit->setReadOnly(start.readOnly);
        edit->setTabChangesFocus(true);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Qt's word-boundary wrapping rescans an unbreakable run for every line it fills: a
        // pasted megabyte of digits froze the window for most of a minute per key.
        edit->setWordWrapMode(QTextOption::WrapAnywhere);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                         [edit] { shapeWhenNeeded(*edit, edit->toPlainText()); });
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                         [raise] { raise(event::textChanged); });
        return edit;
    }
    auto* edit =
        start.wholeNumber ? new WholeNumberEdit(parent) : new EditLine(start.framed, parent);
    edit->setText(text);
    edit->setReadOnly(start.readOnly);
    edit->setCursorPosition(0);
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit](const QString& typed) { shapeWhenNeeded(*edit, typed); });
    QObject::connect(edit, &QLineEdit::textChanged, edit, [raise] { raise(event::textChanged); });
    return edit;
}

Value readEditBox(const QWidget& widget, int property)
{
    if (property != prop::text)
        return 0;
    if (auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return Text::fromQString(edit->text());
    const QString lines = static_cast<const QPlainTextEdit&>(widget).toPlainText();
    return Text::fromQString(QString(lines).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

void writeEditBox(QWidget& widget, int property, const Value& value, const RaiseEvent& raise)
{
    if (property != prop::text)
        return;
    {
        // The change the widget reports is not the write's: a write raises its event even when
        // the text stays the same.
        const QSignalBlocker quiet(widget);
        if (auto* edit = qobject_cast<QLineEdit*>(&widget))
            edit->setText(value.text.toQString());
        else
            static_cast<QPlainTextEdit&>(widget).setPlainText(value.text.toShownString());
    }
    raise(event::textChanged);
}

// 标签 and 透明标签: one line of caption, the transparent one without a background.

QWidget* buildLabel(const ControlDefinition& control, int, QWidget* parent, const RaiseEvent&)
{
    return new LabelControl(fromUtf8(control.start.text), control.kind == Kind::TransLabel, parent);
}

Value readLabel(const QWidget& widget, int property)
{
    if (property != prop::caption)
        return 0;
    return Text::fromQString(static_cast<const QLabel&>(widget).text());
}

void writeLabel(QWidget& widget, int property, const Value& value, const RaiseEvent&)
{
    if (property != prop::caption)
        return;
    static_cast<QLabel&>(widget).setText(value.text.toQString());
    widget.update();
}

// 按钮: a push button that never takes Enter for the window.

QWidget* buildButton(const ControlDefinition& control, int, QWidget* parent,
                     const RaiseEvent& raise)
{
    auto* button = new QPushButton(fromUtf8(control.start.text), parent);
    button->setAutoDefault(false);
    QObject::connect(button, &QAbstractButton::clicked, button, [raise] { raise(event::clicked); });
    return button;
}

// 单选框: one of the set that shares its container.

QWidget* buildRadioBox(const ControlDefinition& control, int order, QWidget* parent,
                       const RaiseEvent& raise)
{
    auto* radio = new RadioBox(fromUtf8(control.start.text), order, parent);
    QObject::connect(radio, &QAbstractButton::clicked, radio, [raise] { raise(event::clicked); });
    return radio;
}

Value readRadioBox(const QWidget& widget, int property)
{
    if (property != prop::checked)
        return 0;
    return int(static_cast<const QRadioButton&>(widget).isChecked());
}

// 分组框: a bare frame; a left press on it is its own event, and goes no further.

class LeftPressReport : public QObject {
public:
    LeftPressReport(QWidget& box, RaiseEvent raise) : QObject(&box), m_raise(std::move(raise))
    {
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_raise(event::leftPress);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    RaiseEvent m_raise;
};

QWidget* buildGroupBox(const ControlDefinition&, int, QWidget* parent, const RaiseEvent& raise)
{
    auto* box = new QGroupBox(parent);
    new LeftPressReport(*box, raise);
    return box;
}

// 图片框: the JPEG of a resource, stretched over the box.

QWidget* buildPicBox(const ControlDefinition& control, int, QWidget* parent, const RaiseEvent&)
{
    return new PictureBox(fromUtf8(control.start.picture), parent);
}

// 时钟: raises its periodic event every `period` ms; 0 stops it.

QWidget* buildTimer(const ControlDefinition& control, int, QWidget* parent, const RaiseEvent& raise)
{
    auto* timer = new TimerControl(control.start.period, parent);
    QObject::connect(timer, &TimerControl::periodic, timer, [raise] { raise(event::periodic); });
    return timer;
}

Value readTimer(const QWidget& widget, int property)
{
    if (property != prop::period)
        return 0;
    return static_cast<const TimerControl&>(widget).period();
}

void writeTimer(QWidget& widget, int property, const Value& value, const RaiseEvent&)
{
    if (property == prop::period)
        static_cast<TimerControl&>(widget).setPeriod(value.number);
}

// 超文本浏览框: shows nothing; an address written to it goes to the desktop at once, and
// nothing of the outcome comes back.

QWidget* buildHtmlViewer(const ControlDefinition&, int, QWidget* parent, const RaiseEvent&)
{
    return new BrowserBox(parent);
}

Value readHtmlViewer(const QWidget& widget, int property)
{
    if (property != prop::url)
        return 0;
    return Text::fromQString(static_cast<const BrowserBox&>(widget).address());
}

void writeHtmlViewer(QWidget& widget, int property, const Value& value, const RaiseEvent&)
{
    if (property != prop::url)
        return;
    const QString address = value.text.toQString();
    static_cast<BrowserBox&>(widget).setAddress(address);
    QDesktopServices::openUrl(QUrl(address));
}

// clang-format off
constexpr std::array<ControlKind, 9> kinds{{
    //  kind              build            tab stop raises drawn  own properties read, written
    {Kind::EditBox,    buildEditBox,    true,    true,  true,  readEditBox,    writeEditBox},
    {Kind::Label,      buildLabel,      false,   false, true,  readLabel,      writeLabel},
    {Kind::Button,     buildButton,     true,    true,  true,  readNothing,    writeNothing},
    {Kind::RadioBox,   buildRadioBox,   true,    true,  true,  readRadioBox,   writeNothing},
    {Kind::GroupBox,   buildGroupBox,   false,   true,  true,  readNothing,    writeNothing},
    {Kind::PicBox,     buildPicBox,     false,   false, true,  readNothing,    writeNothing},
    {Kind::TransLabel, buildLabel,      false,   false, true,  readLabel,      writeLabel},
    {Kind::Timer,      buildTimer,      false,   true,  false, readTimer,      writeTimer},
    {Kind::HtmlViewer, buildHtmlViewer, true,    false, true,  readHtmlViewer, writeHtmlViewer},
}};
// clang-format on
// Each row stands at its kind's place, so that a kind finds its row by number.
static_assert(std::all_of(kinds.begin(), kinds.end(), [](const ControlKind& row) {
    return &row == &kinds[std::size_t(row.kind)];
}));

// A kind's own properties need the control's widget.
QWidget& widgetOf(const Control& control)
{
    if (!control.widget)
        reportRuntimeError("指定窗口尚未载入");
    return *control.widget;
}
} // namespace

const ControlKind& controlKind(Kind kind)
{
    return kinds[std::size_t(kind)];
}

void Control::build(int order, QWidget* parent)
{
    const Start& start = definition->start;
    widget = kind().build(*definition, order, parent, raise);
    widget->setObjectName(fromUtf8(definition->name));
    setPointer(*widget, start.pointer);
    applyLooks(*widget, start);
    const Rect& at = definition->rect;
    QRect rect(at.left, at.top, at.width, at.height);
    if (qobject_cast<QLineEdit*>(widget))
        rect.setHeight(std::max(rect.height(), singleLineEditHeight(*widget)));
    widget->setGeometry(rect);
}

Value Control::read(int property) const
{
    switch (property) {
    case prop::left:
    case prop::top:
    case prop::width:
    case prop::height: {
        const Rect& start = definition->rect;
        const QRect rect =
            widget ? widget->geometry() : QRect(start.left, start.top, start.width, start.height);
        const std::array<int, 4> values{rect.x(), rect.y(), rect.width(), rect.height()};
        return values[std::size_t(property)];
    }
    case prop::tag:
        return tag;
    case prop::visible:
        return widget ? int(!widget->isHidden()) : int(visible);
    case prop::disable:
        return widget ? int(widget->testAttribute(Qt::WA_ForceDisabled)) : int(disabled);
    case prop::mousePointer:
        return int(definition->start.pointer);
    }
    return kind().read(widgetOf(*this), property);
}

void Control::write(int property, const Value& value)
{
    switch (property) {
    case prop::left:
    case prop::top:
    case prop::width:
    case prop::height:
        if (widget) {
            const QRect rect = widget->geometry();
            std::array<int, 4> values{rect.x(), rect.y(), rect.width(), rect.height()};
            values[std::size_t(property)] = value.number;
            widget->setGeometry(values[0], values[1], values[2], values[3]);
        }
        return;
    case prop::tag:
        tag = value.text;
        return;
    case prop::visible:
        visible = value.number != 0;
        if (widget)
            widget->setVisible(visible);
        return;
    case prop::disable:
        disabled = value.number != 0;
        if (widget)
            widget->setEnabled(!disabled);
        return;
    case prop::mousePointer:
        if (widget)
            setPointer(*widget, value.number == 0 ? Pointer::System : Pointer::Custom);
        return;
    }
    kind().write(widgetOf(*this), property, value, raise);
}

void Control::retire()
{
    if (auto* timer = qobject_cast<TimerControl*>(widget))
        timer->stop();
    if (widget)
        widget->blockSignals(true);
}

void Control::appendText(const Text& text)
{
    QWidget& own = widgetOf(*this);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(&own)) {
        QTextCursor caret(edit->document());
        caret.movePosition(QTextCursor::End);
        edit->setTextCursor(caret);
        edit->ensureCursorVisible();
        // Programmatic output is not something the user can undo.
        edit->setUndoRedoEnabled(false);
        edit->insertPlainText(text.toShownString());
        edit->setUndoRedoEnabled(true);
    } else {
        auto& line = static_cast<QLineEdit&>(own);
        line.setText(line.text() + text.toQString());
        line.end(false);
    }
}
